#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/StaticBatch.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// A one-triangle model: its first corner at the node's origin, opaque or see-through.
std::unique_ptr<Model> Triangle(float alpha) {
    auto m = std::make_unique<Model>();
    Model::Mesh mesh;
    for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)})
        mesh.vertices.push_back(Model::Vertex{p, {0, 1, 0}, {1, 1, 1, alpha}, {0, 0, 0}});
    mesh.indices = {0, 1, 2};
    mesh.seeThrough = alpha < 1;
    m->meshes.push_back(mesh);
    Model::Node n;
    n.name = "Tri";
    n.mesh = 0;
    m->nodes.push_back(n);
    m->Finish();
    return m;
}

struct Props {
    TestWorld w;
    std::unique_ptr<Model> solid = Triangle(1), glass = Triangle(0.5f);
    GameObject* root = nullptr;

    Props() {
        root = w.Make("Props", nullptr, false);
        root->transform().SetPosition({100, 0, 0});
    }
    MeshRenderer* Prop(const Model* model, Vector3 at, bool casts = true) {
        GameObject* o = w.Make("Prop", root);
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalScale({2, 2, 2});
        auto* r = o->AddComponent<MeshRenderer>();
        r->model = model;
        r->castShadows = casts;
        return r;
    }
    StaticBatch* Merge() {
        auto* b = root->AddComponent<StaticBatch>();
        root->SetActive(true);
        return b;
    }
    int Drawn() {
        RenderList list;
        list.Gather(w.engine);
        return static_cast<int>(list.meshes.size());
    }
};

}  // namespace

// Props of any number merge into one renderer per kind of surface; the rest draw themselves.
TEST(StaticBatch, PropsMergeIntoOneRendererPerKindOfSurface) {
    Props p;
    for (int i = 0; i < 30; ++i) p.Prop(p.solid.get(), {float(i), 0, 0});
    p.Prop(p.glass.get(), {0, 0, 5});
    p.Prop(p.solid.get(), {0, 0, 9}, false);
    MeshRenderer* self = p.Prop(p.solid.get(), {0, 0, 12});
    self->ignoreScale = true;  // sized for its collider only: left to draw itself
    StaticBatch* b = p.Merge();
    EXPECT_EQ(b->MergedCount(), 32);
    ASSERT_TRUE(b->Casting());
    ASSERT_TRUE(b->NonCasting());
    EXPECT_FALSE(b->NonCasting()->castShadows);
    // The casting model: the 30 solid props in one mesh and the glass one in another.
    const Model& casting = *b->Casting()->model;
    ASSERT_EQ(casting.meshes.size(), 2u);
    EXPECT_EQ(casting.meshes[0].vertices.size(), 90u);
    EXPECT_TRUE(casting.meshes[1].seeThrough);
    EXPECT_EQ(b->NonCasting()->model->meshes.size(), 1u);
    // Two merged renderers and the one left alone are all that is drawn.
    EXPECT_EQ(p.Drawn(), 3);
}

// A merged vertex stands where the prop drew it, in the batch object's space: the prop's
// place and scale baked in, the batch's own place left to its transform.
TEST(StaticBatch, AMergedPropStandsWhereItWasDrawn) {
    Props p;
    p.Prop(p.solid.get(), {3, 0, 4});
    StaticBatch* b = p.Merge();
    const auto& v = b->Casting()->model->meshes[0].vertices;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].position, Vector3(3, 0, 4));
    EXPECT_EQ(v[1].position, Vector3(5, 0, 4));
    EXPECT_EQ(v[2].position, Vector3(3, 0, 6));
    EXPECT_EQ(v[0].normal, Vector3(0, 1, 0));
}
