#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/render/gl/GlShader.h"

namespace platform {

class MeshRenderer;
class RenderList;

// Draws the 3D world through one view: the ground, every mesh lit by the sun (flat Lambert
// with a sky/ground ambient), planar shadows on the ground, then see-through meshes and the
// effects (lines, trails, particles) blended on top.
class GlScenePass {
public:
    GlScenePass() = default;
    ~GlScenePass();
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    bool Init(std::string* error);
    void Draw(const RenderList& list, const CameraView& view, Vector2 screen, Vector4 sky,
              double now);

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
    };
    struct EffectVertex {
        Vector3 position;
        Vector4 color;
        Vector2 disc;  // -1..1 across a particle, 0 on lines and trails
    };
    void DrawMesh(const MeshRenderer& m, const glm::mat4& model);
    void BuildEffects(const RenderList& list, const CameraView& view, double now);
    void Strip(const Vector3& a, const Vector3& b, float widthA, float widthB, Vector4 colorA,
               Vector4 colorB, const Vector3& eye);

    std::array<Mesh, kPrimitiveMeshCount> meshes{};
    Mesh ground;
    GlShader lit, groundShader, effects;
    int uLitViewProj = -1, uLitModel = -1, uLitNormal = -1, uLitColor = -1, uLitEmission = -1,
        uLitUnlit = -1, uLitSun = -1, uLitSunColor = -1, uLitSky = -1, uLitEarth = -1;
    int uGroundViewProj = -1, uGroundSunColor = -1, uGroundSun = -1, uGroundSky = -1,
        uGroundEye = -1, uGroundColor = -1, uGroundFog = -1;
    int uEffectsViewProj = -1;
    unsigned effectVao = 0, effectVbo = 0;
    size_t effectCapacity = 0;
    std::vector<EffectVertex> effectVertices;
    std::vector<const MeshRenderer*> seeThrough;
};

}  // namespace platform
