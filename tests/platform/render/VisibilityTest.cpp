/*
 * Exercises the choices a renderer makes about what to draw: whether a sphere touches the view,
 * whether a coarser mesh will do, and whether back faces may be skipped. The first tests feed
 * hand-computed distances to Frustum, DetailChoice and LargestScale. The next ones load models,
 * first the shipped assets and then small glTF files that ThreeMeshes writes to the temp folder,
 * and follow each mesh's `coarse` index to the next mesh of its chain. The last builds meshes in
 * memory with AddBox and FromShape, damages some of them, and asks IsClosedSolid for a verdict.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/render/PrimitiveGeometry.h"
#include "platform/render/Visibility.h"

using namespace platform;

namespace {

// The eye at z = -10 looking along +Z at the origin, 60 degrees high, a square screen,
// clipping at 1 and 100 m (so the far plane is at z = 90).
glm::mat4 EyeViewProj() {
    CameraView v = CameraView::LookingAt({0, 0, -10}, {0, 0, 0});
    v.nearClip = 1;
    v.farClip = 100;
    // The view matrix acts first, taking world points to eye space, and the projection acts on the
    // result. Swapping the factors would give planes that match none of the distances below.
    return v.ProjectionMatrix(1) * v.ViewMatrix();
}

// The near plane is at z = -9, so the sphere at -9.5 with radius 0.2 ends at -9.3, still outside.
// The side planes slant by 30 degrees, so a centre at x = 14, z = 10 (20 m from the eye) is (14 -
// 11.55) * cos 30 = 2.1 m outside: radius 1 misses and radius 3 reaches in. By the same sum the
// centre at y = -12 is only 0.4 m out, which radius 1 covers.
TEST(Frustum, KeepsWhatTouchesTheViewAndDropsWhatIsWhollyOutside) {
    const Frustum f(EyeViewProj());
    struct Case {
        Vector3 center;
        float radius;
        bool seen;
        const char* what;
    } cases[] = {
        {{0, 0, 0}, 0.5f, true, "ahead"},
        {{0, 0, -20}, 1, false, "behind the eye"},
        {{0, 0, -9.5f}, 0.2f, false, "between the eye and the near plane"},
        {{0, 0, 85}, 1, true, "just short of the far plane"},
        {{0, 0, 120}, 5, false, "past the far plane"},
        // At 10 m ahead the view is tan(30) * 20 = 11.5 m from the axis to a side.
        {{14, 0, 10}, 1, false, "right of the view"},
        {{-14, 0, 10}, 1, false, "left of the view"},
        {{0, 14, 10}, 1, false, "above the view"},
        {{14, 0, 10}, 3, true, "a big sphere reaching in from the right"},
        {{0, -12, 10}, 1, true, "straddling the bottom edge"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.Sees(c.center, c.radius), c.seen) << c.what;
}

TEST(Frustum, AnOrthographicBoxKeepsItsSidesWhateverTheDistance) {
    // A box 20 m wide, 1 to 50 m ahead of an eye at the origin looking down -Z (glm's).
    const Frustum f(glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f));
    // The sides stay at x = 10 at both depths. From x = 10.5 a radius of 0.1 ends at 10.4,
    // outside, while 0.6 reaches 9.9, inside. In the last check the sphere's nearest point is z =
    // -54, beyond the far plane at -50.
    EXPECT_TRUE(f.Sees({9.5f, 0, -45}, 0.1f));
    EXPECT_FALSE(f.Sees({10.5f, 0, -45}, 0.1f));
    EXPECT_TRUE(f.Sees({10.5f, 0, -2}, 0.6f));
    EXPECT_FALSE(f.Sees({0, 0, -55}, 1));
}

TEST(DetailChoice, HidesAnErrorOnlyWhileItIsUnderAFewPixels) {
    // 60 degrees over 960 pixels: 960 / (2 tan 30) = 831 pixels across a metre at one metre.
    const DetailChoice d({0, 0, 0}, 60, 960);
    const float perMetre = 960 / (2 * std::tan(glm::radians(30.0f)));
    const float error = 0.1f;
    // At distance d the error covers error * perMetre / d pixels, here about 83 / d, and solving
    // for kErrorPixels gives the switching distance. Deriving it from the constant keeps the test
    // valid if the constant changes. At 0.9 of that distance the error looks 1.11 times the limit,
    // at 1.1 only 0.91 times.
    const float edge = error * perMetre / DetailChoice::kErrorPixels;  // where it is that size
    EXPECT_FALSE(d.Hides({0, 0, edge * 0.9f}, error));
    EXPECT_TRUE(d.Hides({0, 0, edge * 1.1f}, error));
    // Any way from the eye, and a screen twice as tall keeps detail twice as far.
    EXPECT_TRUE(d.Hides({edge * 1.1f, 0, 0}, error));
    // 1920 pixels double the switching distance to 2 * edge, so 1.1 * edge now lies inside it and
    // the detail must stay.
    EXPECT_FALSE(DetailChoice({0, 0, 0}, 60, 1920).Hides({0, 0, edge * 1.1f}, error));
    EXPECT_TRUE(d.Hides({0, 0, 1}, 0)) << "no error is never seen";
    // With no distance to divide by, the apparent size has no limit, so the finer mesh has to be
    // kept.
    EXPECT_FALSE(d.Hides({0, 0, 0}, error)) << "at the eye";
}

TEST(LargestScale, IsTheLongestAxisOfTheTransform) {
    // Scaling happens before the rotation, so the matrix columns have lengths 0.5, 3 and 2
    // whatever the angle. The translation of 50 below sits in the fourth column and must not count
    // as scale.
    const glm::mat4 m =
        glm::scale(glm::rotate(glm::mat4(1), 0.7f, Vector3(0, 1, 0)), Vector3(0.5f, 3, 2));
    EXPECT_NEAR(LargestScale(m), 3, 1e-5f);
    EXPECT_NEAR(LargestScale(glm::translate(glm::mat4(1), Vector3(50, 0, 0))), 1, 1e-6f);
}

// The shipped models: each coarser mesh is a real saving, its error grows down the chain, and
// every bound holds its mesh.
TEST(ModelDetail, ShippedModelsHaveCoarserMeshesWithFewerTrianglesAndTrueBounds) {
    int chains = 0;
    for (const auto& e : std::filesystem::directory_iterator(TANK_ASSETS_DIR "/models")) {
        if (e.path().extension() != ".glb") continue;
        const auto model = Model::Load(e.path(), e.path().filename().string());
        for (const Model::Mesh& m : model->meshes) {
            // The slack is relative for large meshes plus a tiny absolute part, which still leaves
            // room for rounding when the radius is close to zero.
            for (const Model::Vertex& v : m.vertices)
                ASSERT_LE(glm::length(v.position - m.center), m.radius * 1.0001f + 1e-6f)
                    << e.path();
            // A negative index ends the chain. Since the loop visits every mesh, checking one link
            // at a time covers chains of any length.
            if (m.coarse < 0) continue;
            ++chains;
            const Model::Mesh& c = model->meshes[m.coarse];
            EXPECT_LT(c.indices.size(), m.indices.size()) << e.path();
            EXPECT_FALSE(c.indices.empty()) << e.path();
            EXPECT_GE(c.error, m.error) << e.path();
            // The coarser shape stands where the finer one does.
            EXPECT_LE(glm::length(c.center - m.center), m.radius) << e.path();
        }
    }
    // Without this the test would pass with nothing compared, for example if the models lost their
    // coarser meshes.
    EXPECT_GT(chains, 0);
}

// A text glTF with three one-triangle meshes, the first with `extras`.
std::filesystem::path ThreeMeshes(const std::string& extras) {
    // Three float corners (36 bytes), base64 of (0,0,0) (1,0,0) (0,0,1).
    const std::string buffer = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/";
    // The mesh object is left open on purpose: its closing brace comes after the extras that are
    // appended to each copy below.
    const std::string prim = R"({"primitives": [{"attributes": {"POSITION": 0}}])";
    const std::string text = R"({"asset": {"version": "2.0"},
 "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
                             buffer +
                             R"("}],
 "bufferViews": [{"buffer": 0, "byteLength": 36}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                "min": [0, 0, 0], "max": [1, 0, 1]}],
 "meshes": [)" + prim + R"(, "extras": )" +
                             extras + "}, " + prim +
                             R"(, "extras": {"coarse": 2, "error": 0.02}}, )" + prim +
                             R"(, "extras": {"error": 0.3}}],
 "nodes": [{"name": "Tri", "mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
    // Hashing the extras gives different cases different file names, so one case does not load
    // another's leftovers.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("tank_model_detail_" + std::to_string(std::hash<std::string>{}(extras)) + ".gltf");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller loads it.
    std::ofstream(path) << text;
    return path;
}

TEST(ModelDetail, TheChainIsReadFromTheExtrasAndABadLinkNamesItsPath) {
    {
        const auto path = ThreeMeshes(R"({"coarse": 1})");
        const auto model = Model::Load(path, "models/three.gltf");
        ASSERT_EQ(model->meshes.size(), 3u);
        EXPECT_EQ(model->meshes[0].coarse, 1);
        EXPECT_EQ(model->meshes[1].coarse, 2);
        EXPECT_EQ(model->meshes[2].coarse, -1);
        EXPECT_FLOAT_EQ(model->meshes[0].error, 0);
        EXPECT_FLOAT_EQ(model->meshes[2].error, 0.3f);
        // The corners span a box centred at (0.5, 0, 0.5), and each lies sqrt(0.25 + 0.25) = 0.707
        // from that centre.
        EXPECT_NEAR(model->meshes[0].radius, std::sqrt(0.5f), 1e-5f);
        std::filesystem::remove(path);
    }
    // Meshes 1 and 2 are valid in each case, so the reported path has to point at mesh 0. Valid
    // indices run from 0 to 2, and -1 is refused when written out, although it is the loaded value
    // for a mesh with no link.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"coarse": 0})", "/meshes/0/extras/coarse"},  // itself: a loop
        {R"({"coarse": 3})", "/meshes/0/extras/coarse"},  // no such mesh
        {R"({"coarse": -1})", "/meshes/0/extras/coarse"},
        {R"({"coarse": "one"})", "/meshes/0/extras/coarse"},
        {R"({"error": -0.5})", "/meshes/0/extras/error"},
        {R"({"error": "far"})", "/meshes/0/extras/error"},
    };
    for (const auto& [extras, where] : bad) {
        const auto path = ThreeMeshes(extras);
        try {
            Model::Load(path, "models/three.gltf");
            ADD_FAILURE() << extras << " was taken";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
        }
        std::filesystem::remove(path);
    }
}

}  // namespace

namespace {

// Fills only vertices and indices; the bounds, error and link keep whatever a default Mesh has.
Model::Mesh FromShape(PrimitiveMesh shape) {
    const PrimitiveGeometry g = PrimitiveGeometry::Make(shape);
    Model::Mesh m;
    for (const auto& v : g.vertices)
        m.vertices.push_back(Model::Vertex{v.position, v.normal, {1, 1, 1, 1}, {0, 0, 0}});
    m.indices.assign(g.indices.begin(), g.indices.end());
    return m;
}

// A box from `lo` to `hi`, eight shared corners, counter-clockwise seen from outside.
void AddBox(Model::Mesh& m, Vector3 lo, Vector3 hi) {
    // Taken before the corners are added, so a second box refers to its own corners: its indices
    // start at 8.
    const auto first = static_cast<uint32_t>(m.vertices.size());
    // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(
            Model::Vertex{{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z},
                          {0, 1, 0},
                          {1, 1, 1, 1},
                          {0, 0, 0}});
    const uint32_t faces[][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    // Splits each quad along the diagonal from its first to its third corner: {0, 2, 3, 1} gives
    // triangles 0 2 3 and 0 3 1.
    for (const auto& f : faces)
        for (uint32_t k : {f[0], f[1], f[2], f[0], f[2], f[3]}) m.indices.push_back(first + k);
}

TEST(IsClosedSolid, OnlyClosedMeshesWoundOutwardsMayLoseTheirBackFaces) {
    Model::Mesh box;
    AddBox(box, {-1, -1, -1}, {1, 1, 1});
    Model::Mesh insideOut = box;
    // Swapping two corners of a triangle reverses its winding. Done to all of them, the box stays
    // closed but faces inwards; done to one, below, that triangle disagrees with its neighbours
    // along their shared edges.
    for (size_t t = 0; t < insideOut.indices.size(); t += 3)
        std::swap(insideOut.indices[t + 1], insideOut.indices[t + 2]);
    Model::Mesh oneFlipped = box;
    std::swap(oneFlipped.indices[1], oneFlipped.indices[2]);
    Model::Mesh lidless = box;
    // Six indices are one quad, here the last one AddBox wrote, the side at x = hi.x.
    lidless.indices.resize(lidless.indices.size() - 6);
    Model::Mesh twoBoxes = box;  // overlapping solids, as a hull and its turret ring are built
    AddBox(twoBoxes, {0.5f, 0.5f, 0.5f}, {2, 2, 2});
    Model::Mesh badIndex = box;
    badIndex.indices[0] = 99;

    struct Case {
        const char* what;
        // Brace initialisation of this aggregate extends the life of the temporaries from
        // FromShape to that of the array. Giving Case a constructor would leave these references
        // dangling.
        const Model::Mesh& mesh;
        bool solid;
    } cases[] = {
        {"a box", box, true},
        {"two overlapping boxes", twoBoxes, true},
        {"a box wound inwards", insideOut, false},
        {"a box with one triangle turned", oneFlipped, false},
        {"a box without its lid", lidless, false},
        {"an index past the vertices", badIndex, false},
        {"the built-in cube (corners split by face)", FromShape(PrimitiveMesh::Cube), true},
        {"the built-in sphere", FromShape(PrimitiveMesh::Sphere), true},
        {"the built-in capsule", FromShape(PrimitiveMesh::Capsule), true},
        {"the built-in cylinder", FromShape(PrimitiveMesh::Cylinder), true},
        {"the built-in cone", FromShape(PrimitiveMesh::Cone), true},
        {"the built-in plane, seen from one side only", FromShape(PrimitiveMesh::Plane), false},
    };
    // The built-in cube repeats a corner for each face, so its edges meet by position and not by
    // index. Comparing indices alone would call it open.
    for (const Case& c : cases) EXPECT_EQ(IsClosedSolid(c.mesh), c.solid) << c.what;
}

}  // namespace
