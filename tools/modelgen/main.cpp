// modelgen: makes the game's glTF models from readable recipes.
//
//   modelgen RECIPE_DIR OUT_DIR      every *.json recipe in RECIPE_DIR, one or more .glb each
//   modelgen RECIPE.json OUT_DIR     one recipe
//
// A recipe is a JSON object:
//   "palette":  named paints, [r, g, b] or [r, g, b, a] (0..1), or {"color": [...],
//               "emissive": [r, g, b]} for parts that glow;
//   "variants": optional, output name -> palette entries to change (a soldier of each side);
//               without it the output is named after the recipe file;
//   "nodes":    the node tree: {"name", "at": [x, y, z], "rotate": [x, y, z] (degrees),
//               "parts": [...], "children": [...]}.
// A part is {"shape": "box" | "cylinder" | "sphere" | "ring", "paint": name, "at", "rotate",
// "scale", and the shape's sizes}: box "size" [x, y, z], "top" [x, z] (a frustum or wedge),
// "topShift" (z), "bevel"; cylinder "radius", "radiusTop", "length", "axis" ("x", "y", "z"),
// "segments"; sphere "radius", "segments"; ring "inner", "outer", "segments".
// Parts of one node are merged into one mesh, its paints as vertex colours, one primitive for
// the paints that share a glow and a way of blending. Each node also gets up to two coarser
// meshes (see Detail below), each named in the extras of the one before it as
// {"coarse": mesh index} and carrying its own error in metres as {"error": e}.
//
// Output: binary glTF 2.0 (.glb), one file per model, node names as in the recipe, metres,
// +Y up, +Z the model's front. The same recipe always gives the same bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "Shapes.h"

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;
using namespace modelgen;

namespace {

// Carries the place of the fault in front of the message; main catches it as a std::exception and
// prints it.
struct RecipeError : std::runtime_error {
    RecipeError(const std::string& where, const std::string& what)
        : std::runtime_error(where + ": " + what) {}
};

// Reads optional values out of a recipe and names the exact spot when one has the wrong type.
// Callers pass `ptr`, the path of the object being read, and extend it as they go down the tree.
struct Reader {
    std::string file;
    // Gives for example "a.json: /nodes/0/at"; an empty path means the whole document and shows as
    // "/".
    std::string At(const std::string& ptr) const { return file + ": " + (ptr.empty() ? "/" : ptr); }

    // Only a missing key gives the fallback. A key that is present with another type, null
    // included, is an error.
    float Number(const json& j, const std::string& key, float fallback,
                 const std::string& ptr) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number()) throw RecipeError(At(ptr + "/" + key), "expected a number");
        return it->get<float>();
    }
    // Follows the same rule as Number: a missing key gives the fallback, but a list must have
    // exactly N entries. A bad entry is reported with its index, such as "/nodes/0/at/2".
    template <int N>
    glm::vec<N, float> Vector(const json& j, const std::string& key, glm::vec<N, float> fallback,
                              const std::string& ptr) const {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_array() || it->size() != N)
            throw RecipeError(At(ptr + "/" + key), "expected " + std::to_string(N) + " numbers");
        glm::vec<N, float> v;
        for (int i = 0; i < N; ++i) {
            if (!(*it)[i].is_number())
                throw RecipeError(At(ptr + "/" + key + "/" + std::to_string(i)),
                                  "expected a number");
            v[i] = (*it)[i].get<float>();
        }
        return v;
    }
};

// Accepts both forms of a paint. `colour` points at the value itself for the short form, or at its
// "color" entry for the object form, so one check and one loop serve both.
Paint ReadPaint(const json& j, const Reader& r, const std::string& ptr) {
    Paint p;
    const json* colour = &j;
    if (j.is_object()) {
        auto it = j.find("color");
        if (it == j.end()) throw RecipeError(r.At(ptr), "a paint needs a color");
        colour = &*it;
        p.emissive = r.Vector<3>(j, "emissive", glm::vec3(0), ptr);
    }
    if (!colour->is_array() || (colour->size() != 3 && colour->size() != 4))
        throw RecipeError(r.At(ptr), "expected [r, g, b] or [r, g, b, a]");
    // With three numbers the loop leaves the fourth component at Paint's default of 1, which is
    // opaque.
    for (size_t i = 0; i < colour->size(); ++i) {
        if (!(*colour)[i].is_number()) throw RecipeError(r.At(ptr), "expected numbers");
        p.color[static_cast<int>(i)] = (*colour)[i].get<float>();
    }
    return p;
}

// The matrix is built as move * turn * scale, so a point is scaled first, then turned, then moved.
// With scale 2, a turn of 90 degrees about y and a move of (5, 0, 0), the point (1, 0, 0) goes to
// (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
glm::mat4 Placement(const json& j, const Reader& r, const std::string& ptr) {
    const glm::vec3 at = r.Vector<3>(j, "at", glm::vec3(0), ptr);
    const glm::vec3 turn = glm::radians(r.Vector<3>(j, "rotate", glm::vec3(0), ptr));
    const glm::vec3 scale = r.Vector<3>(j, "scale", glm::vec3(1), ptr);
    glm::mat4 m = glm::translate(glm::mat4(1), at);
    // glm builds the quaternion from the three angles so that the turn about x applies first, then
    // y, then z.
    m *= glm::mat4_cast(glm::quat(turn));
    return glm::scale(m, scale);
}

struct OutNode {
    std::string name;
    glm::vec3 at{0};
    glm::quat turn{1, 0, 0, 0};
    MeshBuilder mesh;
    // Drawn once the node is small on screen, and for its shadow; each with how far, in
    // metres, its surface may stand from the full mesh's.
    MeshBuilder coarse, far;
    float coarseError = 0, farError = 0;
    std::vector<int> children;
};

// How much of a recipe a mesh keeps. Besides its full mesh a node gets two coarser ones, each
// with the error it makes: how far, in metres, its surface may stand from the full one's. The
// renderer draws the coarsest whose error is under a few pixels on screen, and shadows from the
// coarsest of all.
//  - Coarse: boxes lose their bevels, round shapes keep at most kCoarseSegments sides (rings
//    kCoarseRingSegments), parts under kCoarseSmallest of the node's largest part (hubs,
//    buckles, lamps) are left out.
//  - Far: one box around the node, in the paint of its largest part.
enum class Detail { Full, Coarse };
constexpr int kCoarseSegments = 4;
constexpr int kCoarseRingSegments = 16;
constexpr float kCoarseSmallest = 1.0f / 10;
constexpr float kPi = 3.14159265358979f;

// How far a regular polygon of `sides` around a circle of `radius` falls inside the circle.
float PolygonGap(float radius, int sides) {
    return radius * (1 - std::cos(kPi / static_cast<float>(std::max(sides, 3))));
}

// The largest size of a part in metres, its scale applied: what decides whether the coarse
// mesh keeps it.
float Extent(const json& part, const Reader& r, const std::string& ptr) {
    const glm::vec3 scale = glm::abs(r.Vector<3>(part, "scale", glm::vec3(1), ptr));
    const float grow = std::max({scale.x, scale.y, scale.z});
    const std::string shape = part.value("shape", "");
    if (shape == "box") {
        const glm::vec3 size = r.Vector<3>(part, "size", glm::vec3(1), ptr);
        return std::max({size.x, size.y, size.z}) * grow;
    }
    if (shape == "cylinder") {
        const float radius = r.Number(part, "radius", 0.5f, ptr);
        return std::max({2 * radius, 2 * r.Number(part, "radiusTop", radius, ptr),
                         r.Number(part, "length", 1, ptr)}) *
               grow;
    }
    if (shape == "sphere") return 2 * r.Number(part, "radius", 0.5f, ptr) * grow;
    if (shape == "ring") return 2 * r.Number(part, "outer", 1, ptr) * grow;
    return 0;  // ReadPart names the fault
}

// Adds a part to `out` at `detail`; returns the error the coarse form makes, in the part's
// own metres (its scale not applied), 0 for the full form.
float ReadPart(const json& part, const std::map<std::string, Paint>& palette, const Reader& r,
               const std::string& ptr, Detail detail, MeshBuilder& out) {
    if (!part.is_object()) throw RecipeError(r.At(ptr), "a part is an object");
    const std::string shape = part.value("shape", "");
    const std::string paintName = part.value("paint", "");
    auto pit = palette.find(paintName);
    if (pit == palette.end())
        throw RecipeError(r.At(ptr + "/paint"), "no paint '" + paintName + "' in the palette");
    const Paint& paint = pit->second;
    const bool coarse = detail == Detail::Coarse;
    float error = 0;
    // The sides a round shape is drawn with, and the error of dropping to them.
    auto sides = [&](float fallback, int most, float radius) {
        const int n = static_cast<int>(r.Number(part, "segments", fallback, ptr));
        if (!coarse || n <= most) return n;
        error = std::max(error, PolygonGap(radius, most) - PolygonGap(radius, n));
        return most;
    };
    glm::mat4 place = Placement(part, r, ptr);
    if (shape == "box") {
        const glm::vec3 size = r.Vector<3>(part, "size", glm::vec3(1), ptr);
        const glm::vec2 top = r.Vector<2>(part, "top", glm::vec2(size.x, size.z), ptr);
        const float bevel = r.Number(part, "bevel", 0, ptr);
        if (coarse) error = bevel * 0.7071f;  // a sharp edge stands that far off the chamfer
        out.Box(paint, place, size, top, r.Number(part, "topShift", 0, ptr), coarse ? 0 : bevel);
    } else if (shape == "cylinder") {
        const std::string axis = part.value("axis", "y");
        if (axis == "x")
            place *= glm::mat4_cast(glm::quat(glm::vec3(0, 0, glm::radians(90.0f))));
        else if (axis == "z")
            place *= glm::mat4_cast(glm::quat(glm::vec3(glm::radians(90.0f), 0, 0)));
        else if (axis != "y")
            throw RecipeError(r.At(ptr + "/axis"), "expected x, y or z");
        const float radius = r.Number(part, "radius", 0.5f, ptr);
        const float radiusTop = r.Number(part, "radiusTop", radius, ptr);
        out.Cylinder(paint, place, radius, radiusTop, r.Number(part, "length", 1, ptr),
                     sides(12, kCoarseSegments, std::max(radius, radiusTop)));
    } else if (shape == "sphere") {
        const float radius = r.Number(part, "radius", 0.5f, ptr);
        out.Sphere(paint, place, radius, sides(10, kCoarseSegments, radius));
    } else if (shape == "ring") {
        const float outer = r.Number(part, "outer", 1, ptr);
        out.Ring(paint, place, r.Number(part, "inner", 0, ptr), outer,
                 sides(32, kCoarseRingSegments, outer));
    } else {
        throw RecipeError(r.At(ptr + "/shape"), "expected box, cylinder, sphere or ring");
    }
    return error;
}

// One box around every vertex of `mesh`, in `paint`; returns the error: how far the mesh's
// surface may lie inside the box, or a corner of the box stand off the mesh (a flat ring's
// square, a sphere's cube).
float FarBox(const MeshBuilder& mesh, const Paint& paint, MeshBuilder& out) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& [p, s] : mesh.Surfaces())
        for (const auto& v : s.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
    float error = 0;
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
        float nearest = 1e9f;
        for (const auto& [p, s] : mesh.Surfaces())
            for (const auto& v : s.positions) nearest = std::min(nearest, glm::length(v - corner));
        error = std::max(error, nearest);
    }
    for (const auto& [p, s] : mesh.Surfaces())
        for (const auto& v : s.positions)
            error = std::max(error, std::min({v.x - lo.x, hi.x - v.x, v.y - lo.y, hi.y - v.y,
                                              v.z - lo.z, hi.z - v.z}));
    const glm::vec3 size = hi - lo;
    out.Box(paint, glm::translate(glm::mat4(1), (lo + hi) * 0.5f), size, {size.x, size.z}, 0, 0);
    return error;
}

int ReadNode(const json& j, const std::map<std::string, Paint>& palette, const Reader& r,
             const std::string& ptr, std::vector<OutNode>& nodes) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        throw RecipeError(r.At(ptr), "a node is an object with a name");
    const int index = static_cast<int>(nodes.size());
    nodes.emplace_back();
    OutNode& node = nodes[index];
    node.name = j["name"].get<std::string>();
    node.at = r.Vector<3>(j, "at", glm::vec3(0), ptr);
    node.turn = glm::quat(glm::radians(r.Vector<3>(j, "rotate", glm::vec3(0), ptr)));
    if (auto parts = j.find("parts"); parts != j.end()) {
        if (!parts->is_array()) throw RecipeError(r.At(ptr + "/parts"), "expected a list");
        std::vector<float> extents;
        size_t largest = 0;
        for (size_t i = 0; i < parts->size(); ++i) {
            const std::string at = ptr + "/parts/" + std::to_string(i);
            ReadPart((*parts)[i], palette, r, at, Detail::Full, node.mesh);
            extents.push_back(Extent((*parts)[i], r, at));
            if (extents[i] > extents[largest]) largest = i;
        }
        for (size_t i = 0; i < parts->size(); ++i) {
            const std::string at = ptr + "/parts/" + std::to_string(i);
            if (extents[i] < extents[largest] * kCoarseSmallest) {
                node.coarseError = std::max(node.coarseError, extents[i]);
                continue;
            }
            const glm::vec3 scale = glm::abs(r.Vector<3>((*parts)[i], "scale", glm::vec3(1), at));
            node.coarseError =
                std::max(node.coarseError,
                         ReadPart((*parts)[i], palette, r, at, Detail::Coarse, node.coarse) *
                             std::max({scale.x, scale.y, scale.z}));
        }
        if (!parts->empty())
            node.farError = std::max(
                node.coarseError,
                FarBox(node.mesh, palette.at((*parts)[largest].value("paint", "")), node.far));
    }
    if (auto kids = j.find("children"); kids != j.end()) {
        if (!kids->is_array()) throw RecipeError(r.At(ptr + "/children"), "expected a list");
        for (size_t i = 0; i < kids->size(); ++i) {
            const int c =
                ReadNode((*kids)[i], palette, r, ptr + "/children/" + std::to_string(i), nodes);
            nodes[index].children.push_back(c);
        }
    }
    return index;
}

// Copies the raw bytes of `count` elements to the end of the buffer, then pads with zeros to a
// multiple of four so that the next block starts aligned. The caller must note the buffer's size
// beforehand, as that is the block's offset.
template <class T>
void Append(std::vector<unsigned char>& buf, const T* data, size_t count) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + sizeof(T) * count);
    while (buf.size() % 4) buf.push_back(0);
}

size_t Triangles(const MeshBuilder& mesh) {
    size_t n = 0;
    for (const auto& [paint, s] : mesh.Surfaces()) n += s.indices.size() / 3;
    return n;
}

// A float as the shortest decimal that reads back as the same float, so the JSON carries no
// digits of the double it widens to.
double Short(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    for (int digits = 1; digits < 9; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        if (std::strtof(shorter, nullptr) == v) return std::strtod(shorter, nullptr);
    }
    return std::strtod(text, nullptr);
}

// The model's JSON and its one binary buffer.
struct Gltf {
    ordered_json json;
    std::vector<unsigned char> bin;
};

Gltf Build(const std::vector<OutNode>& nodes, const std::vector<int>& roots) {
    ordered_json g;
    g["asset"] = {{"version", "2.0"}, {"generator", "tankgame modelgen"}};
    g["scene"] = 0;
    g["scenes"] = ordered_json::array({{{"nodes", roots}}});
    ordered_json jn = ordered_json::array(), meshes = ordered_json::array(),
                 materials = ordered_json::array(), accessors = ordered_json::array();
    std::map<Paint, int> materialOf;
    // Two buffer views for the whole file: every vertex interleaved (position, normal,
    // colour), then every index; accessors find their rows by offset.
    struct Row {
        glm::vec3 position, normal;
        glm::vec4 color;
    };
    std::vector<Row> rows;
    std::vector<uint32_t> allIndices;
    // One primitive for every paint that shares a glow and a way of blending, with the paint's
    // colour in the vertices (COLOR_0) and a white material: fewer, larger primitives load
    // faster than one per paint.
    auto mesh = [&](const std::string& name, const MeshBuilder& builder) {
        struct Group {
            std::vector<Row> rows;
            std::vector<uint32_t> indices;
        };
        std::map<Paint, Group> groups;  // by the material's paint: white, its glow, its alpha
        for (const auto& [paint, s] : builder.Surfaces()) {
            Paint key;
            key.emissive = paint.emissive;
            key.color.w = paint.color.w < 1 ? 0.5f : 1.0f;
            Group& g = groups[key];
            const auto first = static_cast<uint32_t>(g.rows.size());
            for (size_t i = 0; i < s.positions.size(); ++i)
                g.rows.push_back(Row{s.positions[i], s.normals[i], paint.color});
            for (uint32_t i : s.indices) g.indices.push_back(first + i);
        }
        ordered_json prims = ordered_json::array();
        for (const auto& [key, s] : groups) {
            if (!materialOf.count(key)) {
                ordered_json m;
                m["pbrMetallicRoughness"] = {{"baseColorFactor", {1.0, 1.0, 1.0, 1.0}},
                                             {"metallicFactor", 0.0},
                                             {"roughnessFactor", 0.9}};
                if (key.emissive != glm::vec3(0))
                    m["emissiveFactor"] = {Short(key.emissive.x), Short(key.emissive.y),
                                           Short(key.emissive.z)};
                if (key.color.w < 1) m["alphaMode"] = "BLEND";
                materialOf[key] = static_cast<int>(materials.size());
                materials.push_back(m);
            }
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const Row& r : s.rows) {
                lo = glm::min(lo, r.position);
                hi = glm::max(hi, r.position);
            }
            const size_t row = rows.size() * sizeof(Row);
            rows.insert(rows.end(), s.rows.begin(), s.rows.end());
            const size_t index = allIndices.size() * sizeof(uint32_t);
            allIndices.insert(allIndices.end(), s.indices.begin(), s.indices.end());
            const int first = static_cast<int>(accessors.size());
            accessors.push_back({{"bufferView", 0},
                                 {"byteOffset", row + offsetof(Row, position)},
                                 {"componentType", 5126},
                                 {"count", s.rows.size()},
                                 {"type", "VEC3"},
                                 {"min", {Short(lo.x), Short(lo.y), Short(lo.z)}},
                                 {"max", {Short(hi.x), Short(hi.y), Short(hi.z)}}});
            accessors.push_back({{"bufferView", 0},
                                 {"byteOffset", row + offsetof(Row, normal)},
                                 {"componentType", 5126},
                                 {"count", s.rows.size()},
                                 {"type", "VEC3"}});
            accessors.push_back({{"bufferView", 0},
                                 {"byteOffset", row + offsetof(Row, color)},
                                 {"componentType", 5126},
                                 {"count", s.rows.size()},
                                 {"type", "VEC4"}});
            accessors.push_back({{"bufferView", 1},
                                 {"byteOffset", index},
                                 {"componentType", 5125},
                                 {"count", s.indices.size()},
                                 {"type", "SCALAR"}});
            prims.push_back({{"attributes",
                              {{"POSITION", first}, {"NORMAL", first + 1}, {"COLOR_0", first + 2}}},
                             {"indices", first + 3},
                             {"material", materialOf[key]}});
        }
        meshes.push_back({{"name", name}, {"primitives", prims}});
        return static_cast<int>(meshes.size() - 1);
    };
    for (const OutNode& n : nodes) {
        ordered_json o;
        o["name"] = n.name;
        if (n.at != glm::vec3(0)) o["translation"] = {Short(n.at.x), Short(n.at.y), Short(n.at.z)};
        if (n.turn != glm::quat(1, 0, 0, 0))
            o["rotation"] = {Short(n.turn.x), Short(n.turn.y), Short(n.turn.z), Short(n.turn.w)};
        if (!n.children.empty()) o["children"] = n.children;
        if (!n.mesh.empty()) {
            const int fine = mesh(n.name, n.mesh);
            // Each coarser mesh hangs from the extras of the one before it, so a viewer that
            // knows nothing of them shows the model as made. A level that saves no triangles
            // is left out.
            int last = fine;
            size_t triangles = Triangles(n.mesh);
            const std::pair<const MeshBuilder*, float> levels[] = {{&n.coarse, n.coarseError},
                                                                   {&n.far, n.farError}};
            const char* suffix[] = {" coarse", " far"};
            for (int l = 0; l < 2; ++l) {
                const auto& [builder, error] = levels[l];
                if (builder->empty() || Triangles(*builder) >= triangles) continue;
                const int made = mesh(n.name + suffix[l], *builder);
                meshes[last]["extras"]["coarse"] = made;
                meshes[made]["extras"] = {{"error", Short(error)}};
                last = made;
                triangles = Triangles(*builder);
            }
            o["mesh"] = fine;
        }
        jn.push_back(o);
    }
    g["nodes"] = jn;
    std::vector<unsigned char> buf;
    if (!meshes.empty()) {
        Append(buf, rows.data(), rows.size());
        const size_t indexStart = buf.size();
        Append(buf, allIndices.data(), allIndices.size());
        g["meshes"] = meshes;
        g["materials"] = materials;
        g["accessors"] = accessors;
        g["bufferViews"] =
            ordered_json::array({{{"buffer", 0},
                                  {"byteLength", rows.size() * sizeof(Row)},
                                  {"byteStride", sizeof(Row)},
                                  {"target", 34962}},
                                 {{"buffer", 0},
                                  {"byteOffset", indexStart},
                                  {"byteLength", allIndices.size() * sizeof(uint32_t)},
                                  {"target", 34963}}});
        g["buffers"] = ordered_json::array({{{"byteLength", buf.size()}}});
    }
    return Gltf{g, buf};
}

void Word(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The binary container: a 12-byte header, the JSON chunk padded with spaces and the buffer's
// chunk padded with zeros, each to four bytes (little-endian throughout).
std::string Glb(const Gltf& g) {
    std::string text = g.json.dump();
    while (text.size() % 4) text += ' ';
    std::string bin(g.bin.begin(), g.bin.end());
    while (bin.size() % 4) bin += '\0';
    const bool hasBin = !bin.empty();
    std::string out;
    Word(out, 0x46546C67);  // "glTF"
    Word(out, 2);
    Word(out, static_cast<uint32_t>(12 + 8 + text.size() + (hasBin ? 8 + bin.size() : 0)));
    Word(out, static_cast<uint32_t>(text.size()));
    Word(out, 0x4E4F534A);  // "JSON"
    out += text;
    if (hasBin) {
        Word(out, static_cast<uint32_t>(bin.size()));
        Word(out, 0x004E4942);  // "BIN"
        out += bin;
    }
    return out;
}

int Make(const fs::path& recipe, const fs::path& outDir) {
    Reader r{recipe.filename().string()};
    std::ifstream in(recipe);
    if (!in) throw RecipeError(r.At(""), "cannot read the file");
    json j;
    try {
        j = json::parse(in);
    } catch (const json::parse_error& e) {
        throw RecipeError(r.At(""), std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) throw RecipeError(r.At(""), "a recipe is an object");
    std::map<std::string, Paint> base;
    if (auto pal = j.find("palette"); pal != j.end()) {
        if (!pal->is_object()) throw RecipeError(r.At("/palette"), "expected an object");
        for (auto it = pal->begin(); it != pal->end(); ++it)
            base[it.key()] = ReadPaint(it.value(), r, "/palette/" + it.key());
    }
    std::map<std::string, std::map<std::string, Paint>> outputs;
    if (auto var = j.find("variants"); var != j.end()) {
        if (!var->is_object()) throw RecipeError(r.At("/variants"), "expected an object");
        for (auto it = var->begin(); it != var->end(); ++it) {
            auto palette = base;
            for (auto p = it.value().begin(); p != it.value().end(); ++p) {
                const std::string ptr = "/variants/" + it.key() + "/" + p.key();
                if (!palette.count(p.key()))
                    throw RecipeError(r.At(ptr), "not a paint of the palette");
                palette[p.key()] = ReadPaint(p.value(), r, ptr);
            }
            outputs[it.key()] = palette;
        }
    } else {
        outputs[recipe.stem().string()] = base;
    }
    auto list = j.find("nodes");
    if (list == j.end() || !list->is_array() || list->empty())
        throw RecipeError(r.At("/nodes"), "a recipe needs a list of nodes");
    int written = 0;
    for (const auto& [name, palette] : outputs) {
        std::vector<OutNode> nodes;
        std::vector<int> roots;
        for (size_t i = 0; i < list->size(); ++i)
            roots.push_back(ReadNode((*list)[i], palette, r, "/nodes/" + std::to_string(i), nodes));
        const fs::path out = outDir / (name + ".glb");
        const std::string text = Glb(Build(nodes, roots));
        const fs::path tmp = out.string() + ".tmp";
        {
            std::ofstream o(tmp, std::ios::binary);
            o << text;
            if (!o) throw RecipeError(out.string(), "cannot write");
        }
        fs::rename(tmp, out);
        std::printf("modelgen: %s\n", out.string().c_str());
        ++written;
    }
    return written;
}

}  // namespace

// Returns 0 on success, 1 when a recipe or the file system fails and 2 on wrong usage. The first
// error ends the run, and models finished before it stay on disk.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modelgen RECIPE_DIR|RECIPE.json OUT_DIR\n");
        return 2;
    }
    const fs::path source = argv[1], outDir = argv[2];
    try {
        fs::create_directories(outDir);
        std::vector<fs::path> recipes;
        // Only the folder itself is searched, not its subfolders. A single file is taken whatever
        // its extension.
        if (fs::is_directory(source)) {
            for (const auto& e : fs::directory_iterator(source))
                if (e.path().extension() == ".json") recipes.push_back(e.path());
        } else {
            recipes.push_back(source);
        }
        // Directory iteration has no fixed order, so sorting keeps the order of work, and the
        // recipe that fails first, the same everywhere.
        std::sort(recipes.begin(), recipes.end());
        int written = 0;
        for (const auto& r : recipes) written += Make(r, outDir);
        std::printf("modelgen: %d models from %zu recipes\n", written, recipes.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "modelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
