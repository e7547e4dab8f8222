/*
 * Draws the 3D world with instancing. Init builds the shaders and uploads the primitive meshes;
 * model meshes are uploaded when a renderer first shows them. For each frame Draw derives the fog,
 * the light and the shadow box, then Collect sorts the visible parts into per-mesh buckets for
 * opaque, blended and shadow drawing. The shadow map is filled first, then come the ground, the
 * opaque meshes, the blended ones and the effects. Mesh slots are indices shared by the mesh list
 * and the three bucket lists, so a slot must keep its place while the pass lives.
 */
#include "platform/render/gl/GlScenePass.h"

#include "platform/render/gl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveGeometry.h"
#include "platform/render/RenderList.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

namespace {

constexpr float kGroundHalf = 400;  // metres from the eye to the ground plane's edge
const Vector3 kDefaultGround{0.42f, 0.55f, 0.33f};

// The vertex layout every mesh shares; instance attributes follow at kInstanceLocation.
struct GpuVertex {
    // Upload takes the offsets from these fields and binds them to locations 0 to 3, so a new
    // field needs an attribute there and an input in the shaders.
    Vector3 position;
    Vector3 normal;
    Vector4 color;
    Vector3 emission;
};
constexpr int kInstanceLocation = 4;  // 4..7 the model matrix, 8 tint, 9 glow

// Shared by the lit and the depth programs: the instance's model matrix.
const char* kInstanceInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aEmission;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iGlow;
)";

// Normals go through the inverse transpose of the model matrix, which keeps them perpendicular to
// their surface under uneven scaling. The fourth component of the glow is no colour: it tells the
// fragment shader how far to skip the lighting.
const char* kLitVertexBody = R"(
uniform mat4 uViewProj;
uniform mat4 uLight;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out float vUnlit;
out vec3 vWorld;
out vec4 vLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vColor = aColor * iTint;
    vEmission = aEmission * iTint.rgb + iGlow.rgb;
    vUnlit = iGlow.a;
    vWorld = world.xyz;
    vLight = uLight * world;
    gl_Position = uViewProj * world;
}
)";

// The sun's shadow test, one tap: the hardware's filter softens the edge over a texel, and the
// map's texel is about a screen pixel (see ShadowMapSize). Outside the map is lit. Four taps a
// pixel cost about a fifth of a software driver's frame for edges no softer to the eye.
const char* kShadowFunction = R"(
uniform highp sampler2DShadow uShadow;
float SunShadow(vec4 light, float slope) {
    vec3 p = light.xyz / light.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0006 + 0.0015 * slope;
    return texture(uShadow, vec3(p.xy, p.z - bias));
}
)";

// Surfaces turned away from the sun skip the shadow lookup, since they get no sunlight anyway. The
// slope passed is 1 - diffuse, so the depth bias grows from 0.0006 on a surface facing the sun to
// nearly 0.0021 at a grazing angle. Fog is mixed in last, over unlit and glowing surfaces too, and
// leaves the alpha alone.
const char* kLitFragmentBody = R"(
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in float vUnlit;
in vec3 vWorld;
in vec4 vLight;
out vec4 fragColor;
uniform vec3 uSun;       // the way the rays travel
uniform vec3 uSunColor;
uniform vec3 uSky;       // ambient from above
uniform vec3 uEarth;     // ambient from below
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;  // metres: start, end
void main() {
    vec3 n = normalize(vNormal);
    float facing = dot(n, -uSun);
    float diffuse = max(facing, 0.0);
    float shade = diffuse > 0.0 ? SunShadow(vLight, 1.0 - diffuse) : 0.0;
    vec3 ambient = mix(uEarth, uSky, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + uSunColor * diffuse * shade);
    vec3 c = mix(lit, vColor.rgb, vUnlit) + vEmission;
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(vWorld - uEye));
    fragColor = vec4(mix(c, uFog, fog), vColor.a);
}
)";

// Takes the same instance inputs as the lit program, so DrawBuckets can serve both without knowing
// which one is in use.
const char* kDepthVertexBody = R"(
uniform mat4 uLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uLight * (model * vec4(aPosition, 1.0));
}
)";

// The colour goes nowhere, because the shadow framebuffer has no colour buffer; depth is written
// by the rasterizer.
const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The plane slides along with the eye in x and z, so its edge stays equally far away. The tiles
// are computed from the resulting world position, not from the plane's own corners, so the pattern
// stays put on the ground while the plane moves.
const char* kGroundVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uLight;
uniform vec3 uEye;
out vec3 vWorld;
out vec4 vLight;
void main() {
    vec3 world = vec3(aPosition.x + uEye.x, 0.0, aPosition.z + uEye.z);
    vWorld = world;
    vLight = uLight * vec4(world, 1.0);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Tiles in two shades with soft seams, so movement reads on an open field; lit and shadowed
// like everything else and fading into the fog.
const char* kGroundFragmentBody = R"(
in vec3 vWorld;
in vec4 vLight;
out vec4 fragColor;
uniform vec3 uColor;
uniform vec2 uTile;      // metres per tile, contrast of the two shades
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;
void main() {
    vec2 cell = vWorld.xz / uTile.x;
    vec2 f = abs(fract(cell - 0.5) - 0.5) / max(fwidth(cell), vec2(1e-4));
    float seam = 1.0 - min(min(f.x, f.y), 1.0);
    vec2 tile = floor(cell);
    float checker = mod(tile.x + tile.y, 2.0);
    // A slow large-scale variation breaks the grid up.
    float mottle = sin(vWorld.x * 0.05) * sin(vWorld.z * 0.043) * 0.5 + 0.5;
    vec3 base = uColor * (1.0 - uTile.y + 2.0 * uTile.y * checker) * (1.0 - 0.06 * seam)
              * (0.94 + 0.12 * mottle);
    float diffuse = max(-uSun.y, 0.0);
    float shade = SunShadow(vLight, 0.0);
    vec3 lit = base * (uSky * 0.8 + uSunColor * diffuse * (0.25 + 0.55 * shade));
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(vWorld - uEye));
    fragColor = vec4(mix(lit, uFog, fog), 1.0);
}
)";

// Positions arrive in world space, already turned towards the eye by BuildEffects, so there is no
// model matrix.
const char* kEffectsVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aDisc;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vDisc;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vDisc = aDisc;
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The disc coordinate rounds off a particle's square: alpha is full up to 0.55 of the radius and
// gone at 1, so the corners, at about 1.41, vanish. Strips pass (0, 0) at each corner, which keeps
// them at full alpha across their width.
const char* kEffectsFragment = R"(
in vec4 vColor;
in vec2 vDisc;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uFog;
uniform vec2 uFogRange;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vDisc));
    float fog = smoothstep(uFogRange.x, uFogRange.y, length(vWorld - uEye));
    fragColor = vec4(mix(vColor.rgb, uFog, fog), vColor.w * edge);
}
)";

std::string Join(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

// An orthographic box seen along the view's +Z (the same handedness as CameraView).
glm::mat4 Ortho(float half, float nearZ, float farZ) {
    glm::mat4 m(0.0f);
    m[0][0] = 1 / half;
    m[1][1] = 1 / half;
    // Maps nearZ to -1 and farZ to 1, as OpenGL's clip space wants: with 1 and 320, z = 1 gives (2
    // - 321) / 319 = -1 and z = 320 gives (640 - 321) / 319 = 1.
    m[2][2] = 2 / (farZ - nearZ);
    m[3][2] = -(farZ + nearZ) / (farZ - nearZ);
    m[3][3] = 1;
    return m;
}

// Points the six instance vectors at a byte offset in the buffer now bound to GL_ARRAY_BUFFER, and
// stores that in the bound vertex array, so both must be bound beforehand. The stride is 64 bytes
// of matrix plus two vectors of 16, 96 in all, and must equal the size of an Instance, because
// DrawBuckets counts its offsets in Instances.
void SetInstancePointers(size_t offset) {
    const GLsizei stride = sizeof(glm::mat4) + 2 * sizeof(Vector4);
    for (int c = 0; c < 6; ++c) {
        const size_t at = offset + static_cast<size_t>(c) * sizeof(Vector4);
        glVertexAttribPointer(kInstanceLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(at));
    }
}

}  // namespace

// Resetting the slot to an empty Mesh makes a second call harmless: DropRetired frees slots that
// the destructor walks over again.
void GlScenePass::Free(Mesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = Mesh{};
}

// The GL context that owns these objects must still be current here.
GlScenePass::~GlScenePass() {
    for (Mesh& m : meshes) Free(m);
    Free(ground);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    if (effectVao) glDeleteVertexArrays(1, &effectVao);
    if (effectVbo) glDeleteBuffers(1, &effectVbo);
}

// Stops at the first program that fails to build, leaving its reason in error. The uniform
// locations are looked up once, after the builds, and reused by Draw in each frame.
bool GlScenePass::Init(std::string* error) {
    static const std::string litV = Join({kInstanceInputs, kLitVertexBody});
    static const std::string litF = Join({kShadowFunction, kLitFragmentBody});
    static const std::string depthV = Join({kInstanceInputs, kDepthVertexBody});
    static const std::string groundF = Join({kShadowFunction, kGroundFragmentBody});
    if (!lit.Build("mesh", litV.c_str(), litF.c_str(), error)) return false;
    if (!depth.Build("depth", depthV.c_str(), kDepthFragment, error)) return false;
    if (!groundShader.Build("ground", kGroundVertex, groundF.c_str(), error)) return false;
    if (!effects.Build("effects", kEffectsVertex, kEffectsFragment, error)) return false;
    uLitViewProj = lit.Uniform("uViewProj");
    uLitLight = lit.Uniform("uLight");
    uLitShadow = lit.Uniform("uShadow");
    uLitSun = lit.Uniform("uSun");
    uLitSunColor = lit.Uniform("uSunColor");
    uLitSky = lit.Uniform("uSky");
    uLitEarth = lit.Uniform("uEarth");
    uLitEye = lit.Uniform("uEye");
    uLitFog = lit.Uniform("uFog");
    uLitFogRange = lit.Uniform("uFogRange");
    uDepthLight = depth.Uniform("uLight");
    uGroundViewProj = groundShader.Uniform("uViewProj");
    uGroundLight = groundShader.Uniform("uLight");
    uGroundShadow = groundShader.Uniform("uShadow");
    uGroundColor = groundShader.Uniform("uColor");
    uGroundTile = groundShader.Uniform("uTile");
    uGroundSun = groundShader.Uniform("uSun");
    uGroundSunColor = groundShader.Uniform("uSunColor");
    uGroundSky = groundShader.Uniform("uSky");
    uGroundEye = groundShader.Uniform("uEye");
    uGroundFog = groundShader.Uniform("uFog");
    uGroundFogRange = groundShader.Uniform("uFogRange");
    uEffectsViewProj = effects.Uniform("uViewProj");
    uEffectsEye = effects.Uniform("uEye");
    uEffectsFog = effects.Uniform("uFog");
    uEffectsFogRange = effects.Uniform("uFogRange");

    // Made before the first Upload, which ties the instance attributes of each vertex array to
    // this buffer.
    glGenBuffers(1, &instanceVbo);
    meshes.reserve(64);
    // The primitives take the first slots in the order of their enum, so that Collect can use a
    // renderer's primitive value directly as a mesh index. Uploading anything before this loop
    // would shift them all.
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        const PrimitiveGeometry g = PrimitiveGeometry::Make(static_cast<PrimitiveMesh>(i));
        Model::Mesh m;
        for (const auto& v : g.vertices)
            m.vertices.push_back(Model::Vertex{v.position, v.normal, {1, 1, 1, 1}, {0, 0, 0}});
        m.indices.assign(g.indices.begin(), g.indices.end());
        m.FitBounds();
        meshes.push_back(Upload(m));
    }
    {
        Model::Mesh plane;
        const float h = kGroundHalf;
        const Vector3 up{0, 1, 0};
        for (Vector3 p :
             {Vector3(-h, 0, -h), Vector3(h, 0, -h), Vector3(h, 0, h), Vector3(-h, 0, h)})
            plane.vertices.push_back(Model::Vertex{p, up, {1, 1, 1, 1}, {0, 0, 0}});
        plane.indices = {0, 1, 2, 0, 2, 3};
        // Kept apart from the mesh list, since it is drawn alone with its own shader and never
        // goes through the buckets.
        ground = Upload(plane);
    }

    glGenVertexArrays(1, &effectVao);
    // The vertex array remembers the layout and the buffer, so Draw needs to bind the buffer again
    // just for refilling it. Giving the buffer a new store later leaves these pointers valid.
    glBindVertexArray(effectVao);
    glGenBuffers(1, &effectVbo);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    const GLsizei stride = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, disc)));
    glBindVertexArray(0);
    effectVertices.reserve(4096);
    return true;
}

// Copies a mesh into its own vertex and index buffers and records the layout in a vertex array.
// The coarser level is not set here, because its slot depends on where the whole model lands;
// MeshOf fills it in.
GlScenePass::Mesh GlScenePass::Upload(const Model::Mesh& m) {
    Mesh out;
    out.center = m.center;
    out.radius = m.radius;
    out.error = m.error;
    std::vector<GpuVertex> vertices;
    vertices.reserve(m.vertices.size());
    for (const auto& v : m.vertices)
        vertices.push_back(GpuVertex{v.position, v.normal, v.color, v.emission});
    glGenVertexArrays(1, &out.vao);
    glBindVertexArray(out.vao);
    glGenBuffers(1, &out.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(GpuVertex), vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &out.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * sizeof(uint32_t), m.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, emission)));
    // The instance attributes read from another buffer than the vertices, so that one is bound
    // before their pointers are set. A divisor of 1 advances them once per instance instead of
    // once per vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (int c = 0; c < 6; ++c) {
        glEnableVertexAttribArray(kInstanceLocation + c);
        glVertexAttribDivisor(kInstanceLocation + c, 1);
    }
    SetInstancePointers(0);
    // Unbound before anything else binds an index buffer, which would otherwise replace the one
    // recorded in this vertex array.
    glBindVertexArray(0);
    out.count = static_cast<int>(m.indices.size());
    out.seeThrough = m.seeThrough;
    // Tested once at upload, as sorting the corners and edges is far too slow for a frame;
    // DrawBuckets reads the answer to decide on culling.
    out.solid = IsClosedSolid(m);
    return out;
}

// Doubles from the smallest size until the map is at least as long as the screen's longer side or
// has reached the largest size. Going in doublings means that most small changes of the window
// keep the map as it is.
int GlScenePass::ShadowMapSize(Vector2 screen) {
    const float longer = std::max(screen.x, screen.y);
    int size = kSmallestShadowMap;
    while (size < longer && size < kLargestShadowMap) size *= 2;
    return size;
}

bool GlScenePass::EnsureShadowMap(int size) {
    // An unchanged size returns the earlier result, a failure included, so a size the driver
    // refused is not tried again in each frame.
    if (shadowFbo && size == shadowSize) return shadowReady;
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowSize = size;
    // Made in the middle of a frame when the window's size changes: the frame's target stays.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison has to be on for a sampler2DShadow to work: a lookup then returns how much of the
    // point is lit, and linear filtering blends the neighbouring comparisons instead of the
    // depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth alone, so colour drawing and reading are switched off; OpenGL 3.3
    // would otherwise find it incomplete for want of a colour attachment.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowReady = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindTexture(GL_TEXTURE_2D, 0);
    return shadowReady;
}

// Returns the slot of the model's first mesh, uploading all its meshes in a row on first use, so
// that part.mesh can simply be added to it. The list of meshes may grow here, so no reference into
// it may be held across a call.
int GlScenePass::MeshOf(const Model* model) {
    auto it = modelMeshes.find(model->Serial());
    if (it != modelMeshes.end()) return it->second.first;
    const int first = static_cast<int>(meshes.size());
    for (const Model::Mesh& m : model->meshes) {
        meshes.push_back(Upload(m));
        // A model counts its coarser levels within itself, the pass in slots: with first = 10, a
        // coarse of 2 becomes 12.
        if (m.coarse >= 0) meshes.back().coarse = first + m.coarse;
    }
    modelMeshes.emplace(model->Serial(),
                        std::make_pair(first, static_cast<int>(model->meshes.size())));
    // The model is given the list that DropRetired empties at the start of each Collect, which is
    // how its GL buffers get released after it is gone.
    model->TellWhenFreed(retiredModels);
    // Add indexes the buckets by mesh slot, so all three lists must grow before the new slots are
    // used.
    opaque.resize(meshes.size());
    casters.resize(meshes.size());
    blended.resize(meshes.size());
    return first;
}

void GlScenePass::Add(std::vector<Bucket>& buckets, std::vector<int>& listed, int mesh,
                      const Instance& instance) {
    Bucket& b = buckets[mesh];
    // The flag puts a mesh in the list once, however many instances it gets, so drawing walks the
    // used meshes and not all slots.
    if (!b.listed) {
        b.listed = true;
        listed.push_back(mesh);
    }
    b.items.push_back(instance);
    // A negative determinant, as from a scale of (-1, 1, 1), reverses the winding, and culling
    // would then remove the near faces. The instances of a bucket share one draw call, so a single
    // mirrored one turns culling off for all of them.
    if (meshes[mesh].solid && !b.mirrored && glm::determinant(glm::mat3(instance.model)) < 0)
        b.mirrored = true;
}

// Models made at run time (a level's merged props) go with their scene; their slots stay
// empty so that the other meshes keep their places.
void GlScenePass::DropRetired() {
    retired.clear();
    // The swap takes the reported serials and leaves the shared list empty but with storage to
    // reuse.
    retired.swap(*retiredModels);
    for (uint64_t serial : retired) {
        auto it = modelMeshes.find(serial);
        if (it == modelMeshes.end()) continue;
        for (int i = 0; i < it->second.second; ++i) Free(meshes[it->second.first + i]);
        modelMeshes.erase(it);
    }
}

// Sorts one mesh instance into the buckets. The eye and the sun are tested separately, because an
// object outside the view can still throw its shadow into it, and each picks its own level of
// detail.
void GlScenePass::AddPart(int mesh, const glm::mat4& model, Vector4 tint, Vector4 glow,
                          bool castShadows, const Frustum& eye, const DetailChoice& detail,
                          const Frustum* sun) {
    const Mesh& m = meshes[mesh];
    const Vector3 center = Vector3(model * Vector4(m.center, 1));
    const float scale = LargestScale(model);
    // The bounding sphere must still enclose the mesh after uneven scaling, so the largest axis
    // counts: a radius of 0.5 under a scale of (1, 3, 1) becomes 1.5.
    const float radius = m.radius * scale;
    const Instance inst{model, tint, glow};
    const bool see = tint.w < 0.999f || m.seeThrough;
    // The coarsest level of the chain whose error stays under `pixels`.
    auto level = [&](float pixels) {
        // Walks down the chain while the next level's error stays hidden, and stops at the first
        // one that would show. An error of 0.05 m with 1000 pixels per metre at one metre is 50
        // pixels there, so with a limit of 3 the level is taken beyond about 16.7 m, and with the
        // shadow's limit of 6 beyond about 8.3 m.
        int drawn = mesh;
        while (meshes[drawn].coarse >= 0 &&
               detail.Hides(center, meshes[meshes[drawn].coarse].error * scale, pixels))
            drawn = meshes[drawn].coarse;
        return drawn;
    };
    if (eye.Sees(center, radius))
        Add(see ? blended : opaque, see ? blendedListed : opaqueListed,
            level(DetailChoice::kErrorPixels), inst);
    // See-through parts cast no shadow, as the map can hold only full shadow or none; a null sun
    // means that no shadow map is drawn in this frame.
    if (castShadows && !see && sun && sun->Sees(center, radius))
        Add(casters, castersListed, level(DetailChoice::kShadowErrorPixels), inst);
}

void GlScenePass::Collect(const RenderList& list, const Frustum& eye, const DetailChoice& detail,
                          const Frustum* sun) {
    // Runs before any renderer is looked at, so slots of freed models are emptied before the new
    // lists are filled.
    DropRetired();
    // Init adds meshes without growing the buckets, so the first frame catches up here; later
    // growth happens in MeshOf.
    if (opaque.size() < meshes.size()) {
        opaque.resize(meshes.size());
        casters.resize(meshes.size());
        blended.resize(meshes.size());
    }
    for (auto* set : {&opaque, &casters, &blended})
        for (Bucket& b : *set) {
            // Clearing keeps each bucket's storage, so a steady scene soon stops allocating.
            b.items.clear();
            b.listed = false;
            b.mirrored = false;
        }
    opaqueListed.clear();
    castersListed.clear();
    blendedListed.clear();

    for (const MeshRenderer* r : list.meshes) {
        glm::mat4 world = r->transform()->localToWorldMatrix();
        if (r->ignoreScale) {
            const Vector3 s = r->transform()->localScale();
            // Multiplying by the inverse scale on the right cancels the object's own scale and
            // leaves its ancestors' in place. With a zero on any axis there is no inverse, and the
            // matrix stays as it is.
            if (s.x != 0 && s.y != 0 && s.z != 0) world = glm::scale(world, 1.0f / s);
        }
        const Vector4 tint = r->BaseColor();
        const Vector4 glow(r->Emission(), r->Unlit() ? 1.0f : 0.0f);
        if (!r->model) {
            AddPart(static_cast<int>(r->mesh), world, tint, glow, r->castShadows, eye, detail, sun);
            continue;
        }
        const int first = MeshOf(r->model);
        for (const Model::Part& part : r->ModelParts())
            AddPart(first + part.mesh, world * part.transform, tint, glow, r->castShadows, eye,
                    detail, sun);
    }
}

// Draws each listed mesh with one instanced call. The instances of all buckets go into one buffer,
// back to back in the order of the list, and offset follows that order; the upload and the draw
// loop must therefore walk the list alike. The caller sets the program and the blend and depth
// state beforehand.
void GlScenePass::DrawBuckets(std::vector<Bucket>& buckets, const std::vector<int>& listed,
                              bool cull) {
    if (listed.empty()) return;
    size_t total = 0;
    for (int m : listed) total += buckets[m].items.size();
    uploadScratch.clear();
    for (int m : listed)
        uploadScratch.insert(uploadScratch.end(), buckets[m].items.begin(), buckets[m].items.end());
    const size_t bytes = total * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (bytes > instanceCapacity) {
        // Twice the need leaves room to grow: 1000 instances of 96 bytes reserve 192000 bytes,
        // enough for up to 2000 before the next enlargement.
        instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    } else {
        // A fresh store each pass, so the driver never waits for the last pass to finish.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, uploadScratch.data());
    size_t offset = 0;
    // Tracks the GL state so that it changes only between meshes that differ; this assumes culling
    // is off on entry, which the last line of the method restores.
    bool culling = false;
    for (int m : listed) {
        const Mesh& mesh = meshes[m];
        const auto n = static_cast<GLsizei>(buckets[m].items.size());
        const bool cullThis = cull && mesh.solid && !buckets[m].mirrored;
        if (cullThis != culling) {
            if (cullThis)
                glEnable(GL_CULL_FACE);
            else
                glDisable(GL_CULL_FACE);
            culling = cullThis;
        }
        glBindVertexArray(mesh.vao);
        // OpenGL 3.3 and ES 3.0 have no base instance for a draw, so the pointers are moved to
        // this bucket's first instance instead. They stay in the vertex array, so they must be set
        // again before each draw.
        SetInstancePointers(offset * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, n);
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(mesh.count / 3) * n;
        offset += n;
    }
    if (culling) glDisable(GL_CULL_FACE);
}

// Draws the world into the framebuffer bound by the caller, which must have cleared it and set the
// viewport. The framebuffer and the viewport are put back after the shadow pass; at the end
// blending is off, depth writes are on and the front face is counter-clockwise again.
void GlScenePass::Draw(const RenderList& list, const CameraView& view, Vector2 screen, Vector4 sky,
                       double now) {
    const auto started = std::chrono::steady_clock::now();
    stats = ScenePassStats{};
    // The views look along their +Z, left-handed, so a triangle counter-clockwise seen from
    // outside its mesh comes out clockwise on the screen and in the shadow map alike.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    const Atmosphere* air = Atmosphere::main();
    const float fogEnd = air ? air->fogEnd : 220.0f;
    const Vector2 fogRange{air ? air->fogStart : 70.0f, fogEnd};
    // A fog colour with no alpha counts as unset, and the fog then takes the sky's colour, so
    // distant things melt into the background.
    const Vector3 fog = air && air->fogColor.w > 0 ? Vector3(air->fogColor) : Vector3(sky);
    const Vector3 groundColor = air ? air->groundColor : kDefaultGround;

    // The depth range fits what can be seen: nothing past the fog's end is drawn, and the
    // near plane stays as far out as the camera allows, so the depth buffer's precision
    // covers the level and no two close surfaces fight.
    CameraView eyeView = view;
    // Without an Atmosphere the fog ends at 220 m, so a far plane of 1000 m comes in to 240; a
    // near plane of 0.1 m moves out to 0.3.
    eyeView.farClip = std::min(view.farClip, fogEnd + 20);
    eyeView.nearClip = std::max(view.nearClip, 0.3f);
    const glm::mat4 viewProj = eyeView.ProjectionMatrix(aspect) * eyeView.ViewMatrix();

    Vector3 sun = Light::DefaultDirection();
    Vector3 sunColor{1, 0.96f, 0.9f};
    if (const Light* l = Light::main()) {
        sun = l->Direction();
        sunColor = l->color * l->intensity;
    }
    const Vector3 skyAmbient = Vector3(sky) * 0.45f + Vector3(0.12f);
    const Vector3 earthAmbient = groundColor * 0.5f + Vector3(0.05f);

    // The shadow map covers a square around the point the camera looks at, snapped to whole
    // texels so edges do not crawl as the camera moves.
    const Vector3 forward = glm::normalize(view.rotation) * Vector3(0, 0, 1);
    Vector3 focus = view.position + forward * 30.0f;
    // Looking down, the focus is where the line of sight meets the ground: from 10 m up with
    // forward.y = -0.5 that is 20 m along the view. A nearly level view would meet it very far
    // away or not at all, so it keeps the point 30 m ahead.
    if (forward.y < -0.05f) focus = view.position + forward * (-view.position.y / forward.y);
    focus.y = 0;
    // Half the side of the shadow square: 20 m to the focus give 30, and the clamp holds it
    // between 25 for sharp edges close by and 110 so that the texels do not grow too coarse.
    const float reach = std::clamp(glm::length(view.position - focus) * 1.1f + 8, 25.0f, 110.0f);
    const bool sunUp = sun.y < -0.1f;
    // Made even with the sun down: the lit shaders sample it all the same.
    const bool mapReady = EnsureShadowMap(ShadowMapSize(screen));
    const bool shadows = sunUp && mapReady;
    glm::mat4 lightViewProj(1.0f);
    if (shadows) {
        // The snapping grid is taken from a view aimed at the origin, which depends on the sun
        // alone. Measured in a view that follows the camera, the focus would sit at the same spot
        // each time and the rounding would do nothing.
        const CameraView aim = CameraView::LookingAt(-sun * 150.0f, Vector3(0));
        const glm::mat4 turn = aim.ViewMatrix();
        // One texel in metres: with a reach of 30, a map 2048 wide would have texels of 60 / 2048,
        // about 0.03 m.
        const float texel = 2 * reach / static_cast<float>(shadowSize);
        glm::vec4 p = turn * glm::vec4(focus, 1);
        p.x = std::round(p.x / texel) * texel;
        p.y = std::round(p.y / texel) * texel;
        const Vector3 snapped = Vector3(glm::inverse(turn) * p);
        // The sun's eye stands 150 m back from the focus, and the depth range of 1 to 320 reaches
        // past it, so tall casters in front and ground behind both fit.
        const CameraView sunView = CameraView::LookingAt(snapped - sun * 150.0f, snapped);
        lightViewProj = Ortho(reach, 1, 320) * sunView.ViewMatrix();
    }
    const Frustum sunBox(lightViewProj);
    const auto gatherStarted = std::chrono::steady_clock::now();
    // Culling uses the clipped projection, so objects wholly beyond the fog never reach a bucket.
    Collect(list, Frustum(viewProj), DetailChoice(view.position, view.fieldOfView, screen.y),
            shadows ? &sunBox : nullptr);
    stats.gatherMilliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gatherStarted)
            .count();
    Mark(GlFrameProfile::kGather);
    if (shadows) {
        GLint target = 0;
        // The target may be the multisampled buffer or the window, so whichever is bound is
        // remembered and put back.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDisable(GL_BLEND);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the casters slightly away from the sun in the map, on top of the shader's own
        // bias, so that lit surfaces do not shadow themselves in stripes.
        glPolygonOffset(1.5f, 3.0f);
        depth.Use();
        glUniformMatrix4fv(uDepthLight, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        DrawBuckets(casters, castersListed, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        Mark(GlFrameProfile::kShadow);
    } else {
        // No sun above the horizon: a map that is all far, so nothing is shadowed.
        lightViewProj = glm::mat4(0.0f);
        // Takes each point to (0, 0, -2), which the shader turns into a depth of -0.5. That is in
        // front of anything the map can hold, so the test finds it lit even if shadows from an
        // earlier frame are still there.
        lightViewProj[3] = glm::vec4(0, 0, -2, 1);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);

    groundShader.Use();
    glUniformMatrix4fv(uGroundViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(uGroundLight, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(uGroundShadow, 0);
    glUniform3fv(uGroundColor, 1, glm::value_ptr(groundColor));
    // The shader divides by the tile size, so it is kept at 0.1 m or more.
    glUniform2f(uGroundTile, air ? std::max(air->tileSize, 0.1f) : 4.0f,
                air ? air->tileContrast : 0.06f);
    glUniform3fv(uGroundSun, 1, glm::value_ptr(sun));
    glUniform3fv(uGroundSunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(uGroundSky, 1, glm::value_ptr(skyAmbient));
    glUniform3fv(uGroundEye, 1, glm::value_ptr(view.position));
    glUniform3fv(uGroundFog, 1, glm::value_ptr(fog));
    glUniform2fv(uGroundFogRange, 1, glm::value_ptr(fogRange));
    glBindVertexArray(ground.vao);
    glDrawElements(GL_TRIANGLES, ground.count, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += 2;
    Mark(GlFrameProfile::kGround);

    lit.Use();
    glUniformMatrix4fv(uLitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(uLitLight, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(uLitShadow, 0);
    glUniform3fv(uLitSun, 1, glm::value_ptr(sun));
    glUniform3fv(uLitSunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(uLitSky, 1, glm::value_ptr(skyAmbient));
    glUniform3fv(uLitEarth, 1, glm::value_ptr(earthAmbient));
    glUniform3fv(uLitEye, 1, glm::value_ptr(view.position));
    glUniform3fv(uLitFog, 1, glm::value_ptr(fog));
    glUniform2fv(uLitFogRange, 1, glm::value_ptr(fogRange));
    // Drawn before anything blended, so that the depth buffer already hides see-through parts
    // lying behind solid ones.
    DrawBuckets(opaque, opaqueListed, true);
    Mark(GlFrameProfile::kOpaque);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still tested against depth but do not write it, so one of them
    // cannot cut out another drawn after it.
    glDepthMask(GL_FALSE);
    // See-through meshes show their far side through the near one.
    DrawBuckets(blended, blendedListed, false);

    const auto effectsStarted = std::chrono::steady_clock::now();
    BuildEffects(list, view, now);
    // Added to the time of Collect, so the figure covers both the sorting of meshes and the
    // building of effects.
    stats.gatherMilliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - effectsStarted)
            .count();
    if (!effectVertices.empty()) {
        effects.Use();
        glUniformMatrix4fv(uEffectsViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniform3fv(uEffectsEye, 1, glm::value_ptr(view.position));
        glUniform3fv(uEffectsFog, 1, glm::value_ptr(fog));
        glUniform2fv(uEffectsFogRange, 1, glm::value_ptr(fogRange));
        glBindVertexArray(effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        const size_t bytes = effectVertices.size() * sizeof(EffectVertex);
        if (bytes > effectCapacity) {
            effectCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, effectCapacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, effectVertices.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int64_t>(effectVertices.size() / 3);
    }
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth writes must be back on before returning: GlRenderer clears the window's depth right
    // after this pass, and glClear obeys the mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CCW);
    Mark(GlFrameProfile::kBlended);
    stats.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
}

// Adds a segment as two triangles turned to the eye: the side vector is at right angles to both
// the segment and the direction to the eye, so the strip shows its full width. Width and colour
// run from one end to the other.
void GlScenePass::Strip(const Vector3& a, const Vector3& b, float wa, float wb, Vector4 ca,
                        Vector4 cb, const Vector3& eye) {
    const Vector3 along = b - a;
    Vector3 side = glm::cross(along, eye - (a + b) * 0.5f);
    const float len = glm::length(side);
    // The cross product vanishes when the segment has no length or points straight at the eye;
    // there is no side to widen it to, and dividing would give no valid direction.
    if (len < 1e-6f) return;
    side /= len;
    const Vector3 a0 = a - side * (wa * 0.5f), a1 = a + side * (wa * 0.5f);
    const Vector3 b0 = b - side * (wb * 0.5f), b1 = b + side * (wb * 0.5f);
    const Vector2 z{0, 0};
    effectVertices.insert(effectVertices.end(), {EffectVertex{a0, ca, z}, EffectVertex{b0, cb, z},
                                                 EffectVertex{b1, cb, z}, EffectVertex{a0, ca, z},
                                                 EffectVertex{b1, cb, z}, EffectVertex{a1, ca, z}});
}

// Rebuilds all lines, trails and particles as plain triangles in world space, so that a single
// draw call shows them. They are added in that order and not sorted by distance.
void GlScenePass::BuildEffects(const RenderList& list, const CameraView& view, double now) {
    effectVertices.clear();
    const Vector3 eye = view.position;
    for (const LineRenderer* l : list.lines)
        for (size_t i = 1; i < l->positions.size(); ++i)
            Strip(l->positions[i - 1], l->positions[i], l->width, l->width, l->color, l->color,
                  eye);

    for (const TrailRenderer* t : list.trails) {
        const auto& points = t->Points();
        if (points.empty()) continue;
        // Oldest to newest, ending at the object itself.
        const Vector3 head = t->transform()->position();
        const size_t n = points.size();
        // Joins each point to the next and the last one to the object, whose age share counts as
        // 0. A share of 0.25 leaves three quarters of the width, so the trail narrows towards its
        // old end; a single point still gives one strip.
        for (size_t i = 0; i < n; ++i) {
            const Vector3 a = points[i].position;
            const Vector3 b = i + 1 < n ? points[i + 1].position : head;
            const float sa = t->AgeShare(points[i], now);
            const float sb = i + 1 < n ? t->AgeShare(points[i + 1], now) : 0.0f;
            Strip(a, b, t->width * (1 - sa), t->width * (1 - sb), t->ColorAt(sa), t->ColorAt(sb),
                  eye);
        }
    }

    // The camera's own right and up axes span the particles' squares, so these lie parallel to the
    // screen.
    const glm::quat r = glm::normalize(view.rotation);
    const Vector3 right = r * kRight, up = r * kUp;
    for (const ParticleSystem* ps : list.particles) {
        // A lifetime of zero or less counts as 1, which keeps the division for the age valid.
        const float life = ps->startLifetime > 0 ? ps->startLifetime : 1;
        const float half = ps->startSize * 0.5f;
        for (const auto& p : ps->Particles()) {
            const float age = Clamp01(p.age / life);
            // A negative red in the end colour means that there is none, and the particle keeps
            // its start colour. Alpha falls with age in both cases: at a quarter of its life a
            // particle has three quarters of it left.
            Vector4 c = ps->endColor.x < 0 ? ps->color : glm::mix(ps->color, ps->endColor, age);
            c.w *= 1 - age;
            // Particles swell a little as they age, so smoke and fire billow out.
            const float s = half * (1 + ps->sizeGrowth * age);
            const Vector3 rx = right * s, uy = up * s;
            // The disc stands for a ball of radius s: drawn through its centre, a glow lying on
            // the ground has its lower half behind the ground and shows a hard horizontal cut.
            // It is drawn at the ball's near side instead (at most halfway to the eye).
            const Vector3 toEye = eye - p.position;
            const float dist = glm::length(toEye);
            // With s = 0.5, a particle 4 m away moves 0.5 m towards the eye, while one 0.6 m away
            // moves only 0.3 m, so it never passes the eye. Almost at the eye the direction is
            // undefined and the particle stays where it is.
            const Vector3 at =
                dist > 1e-4f ? p.position + toEye * (std::min(s, dist * 0.5f) / dist) : p.position;
            // The disc coordinates run from -1 to 1 across the square, from which the fragment
            // shader cuts the round shape.
            const EffectVertex v0{at - rx - uy, c, {-1, -1}};
            const EffectVertex v1{at + rx - uy, c, {1, -1}};
            const EffectVertex v2{at + rx + uy, c, {1, 1}};
            const EffectVertex v3{at - rx + uy, c, {-1, 1}};
            effectVertices.insert(effectVertices.end(), {v0, v1, v2, v0, v2, v3});
        }
    }
}

}  // namespace platform
