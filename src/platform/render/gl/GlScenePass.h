#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/Visibility.h"
#include "platform/render/gl/GlFrameProfile.h"
#include "platform/render/gl/GlShader.h"

namespace platform {

class MeshRenderer;
class RenderList;

// What the last drawn frame cost: GL draw calls, triangles and the CPU time spent gathering
// and submitting the 3D pass (not the GPU's time, which the driver hides).
struct ScenePassStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    double cpuMilliseconds = 0;     // the whole pass, the driver's work inside GL calls included
    double gatherMilliseconds = 0;  // the pass's own work: instances and effect vertices built
};

// Draws the 3D world through one view, in this order:
//  1. the sun's shadow map: every caster's depth from the sun, in a square around where the
//     camera looks;
//  2. the ground (one endless plane at y = 0, the only ground there is) and every opaque mesh,
//     lit by the sun (shadowed by the map) and a sky/earth hemisphere, fading into the fog;
//  3. see-through meshes and the effects (lines, trails, particles), blended on top.
// What neither the eye's frustum nor the sun's shadow box holds is left out of that pass; a
// mesh small on screen is drawn from a coarser mesh of its model, and its shadow from one
// coarser still (see Visibility.h).
// Meshes are drawn instanced: every mesh (a built-in shape or a model's node mesh) is one draw
// call per pass however many objects show it, with each object's transform, tint and glow as
// instance data. Draw calls therefore grow with the distinct meshes on screen, not the units.
class GlScenePass {
public:
    GlScenePass() = default;
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    bool Init(std::string* error);
    void Draw(const RenderList& list, const CameraView& view, Vector2 screen, Vector4 sky,
              double now);

    const ScenePassStats& Stats() const { return stats; }
    // How many models have meshes on the GPU in this pass; a freed model's go at the next Draw.
    int ModelsHeld() const { return static_cast<int>(modelMeshes.size()); }

    // The sun's shadow map's side in texels for a screen: the power of two that covers the
    // screen's longer side, 1024 to 2048. A map's texel then covers about as much ground as a
    // screen pixel at any window size, and a small window does not clear and fill a map four
    // times the size it can show.
    static constexpr int kSmallestShadowMap = 1024, kLargestShadowMap = 2048;
    static int ShadowMapSize(Vector2 screen);
    // Marks the pass's steps in `profile` (null: none).
    void SetProfile(GlFrameProfile* p) { profile = p; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;  // indices
        bool seeThrough = false;
        bool solid = false;       // IsClosedSolid: its back faces are culled
        int coarse = -1;          // the next coarser GPU mesh, -1 at the end of the chain
        float error = 0;          // metres from the finest mesh of the chain
        Vector3 center{0, 0, 0};  // bounds in the mesh's own frame
        float radius = 0;
    };
    // One drawn copy of a mesh: std140-free plain floats, uploaded as instance attributes.
    struct Instance {
        glm::mat4 model;
        Vector4 tint;
        Vector4 glow;  // rgb emission added, a = 1 for unlit
    };
    struct Bucket {
        std::vector<Instance> items;
        bool listed = false;
        bool mirrored = false;  // some instance turns the mesh inside out (a negative scale)
    };
    struct EffectVertex {
        Vector3 position;
        Vector4 color;
        Vector2 disc;  // -1..1 across a particle, 0 on lines and trails
    };

    Mesh Upload(const Model::Mesh& mesh);
    static void Free(Mesh& mesh);
    int MeshOf(const Model* model);  // first GPU mesh of the model's meshes, uploaded once
    // Sorts the renderers into the passes' buckets: what the eye's frustum sees into the
    // opaque or blended lists, what the sun's box holds into the casters, each at the coarsest
    // level of detail whose error is not seen (DetailChoice).
    void Collect(const RenderList& list, const Frustum& eye, const DetailChoice& detail,
                 const Frustum* sun);
    void AddPart(int mesh, const glm::mat4& model, Vector4 tint, Vector4 glow, bool castShadows,
                 const Frustum& eye, const DetailChoice& detail, const Frustum* sun);
    void Add(std::vector<Bucket>& buckets, std::vector<int>& listed, int mesh,
             const Instance& instance);
    // `cull`: skip the back faces of solid meshes (see IsClosedSolid).
    void DrawBuckets(std::vector<Bucket>& buckets, const std::vector<int>& listed, bool cull);
    // The map at `size` texels, made again when the size changes; false when the driver
    // cannot draw into it (no shadows then).
    bool EnsureShadowMap(int size);
    void BuildEffects(const RenderList& list, const CameraView& view, double now);
    void Strip(const Vector3& a, const Vector3& b, float widthA, float widthB, Vector4 colorA,
               Vector4 colorB, const Vector3& eye);

    std::vector<Mesh> meshes;  // the built-in shapes first, then model meshes as first seen
    // By the model's serial: first GPU mesh and count.
    std::unordered_map<uint64_t, std::pair<int, int>> modelMeshes;
    // Filled by the models this pass uploaded as they are freed (Model::TellWhenFreed).
    std::shared_ptr<Model::RetiredList> retiredModels = std::make_shared<Model::RetiredList>();
    std::vector<uint64_t> retired;  // what DropRetired took from it, kept for its capacity
    void DropRetired();
    Mesh ground;
    GlShader lit, depth, groundShader, effects;
    int uLitViewProj = -1, uLitLight = -1, uLitShadow = -1, uLitSun = -1, uLitSunColor = -1,
        uLitSky = -1, uLitEarth = -1, uLitEye = -1, uLitFog = -1, uLitFogRange = -1;
    int uDepthLight = -1;
    int uGroundViewProj = -1, uGroundLight = -1, uGroundShadow = -1, uGroundSun = -1,
        uGroundSunColor = -1, uGroundSky = -1, uGroundEye = -1, uGroundColor = -1, uGroundFog = -1,
        uGroundFogRange = -1, uGroundTile = -1;
    int uEffectsViewProj = -1, uEffectsEye = -1, uEffectsFog = -1, uEffectsFogRange = -1;

    unsigned instanceVbo = 0;
    size_t instanceCapacity = 0;  // bytes
    unsigned shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    bool shadowReady = false;

    std::vector<Bucket> opaque, casters, blended;
    std::vector<int> opaqueListed, castersListed, blendedListed;
    std::vector<Instance> uploadScratch;

    unsigned effectVao = 0, effectVbo = 0;
    size_t effectCapacity = 0;
    std::vector<EffectVertex> effectVertices;
    ScenePassStats stats;
    GlFrameProfile* profile = nullptr;
    void Mark(GlFrameProfile::Step step) {
        if (profile) profile->Mark(step);
    }
};

}  // namespace platform
