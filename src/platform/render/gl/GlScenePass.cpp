#include "platform/render/gl/GlScenePass.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveGeometry.h"
#include "platform/render/RenderList.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

namespace {

// The ground sits a little below y = 0 so a level's own floor at 0 always wins the depth
// test; shadows lie just above 0.
constexpr float kGroundY = -0.05f;
constexpr float kShadowY = 0.02f;
constexpr float kGroundHalf = 600;  // metres
const Vector3 kGroundColor{0.42f, 0.55f, 0.33f};
const Vector4 kShadowColor{0, 0, 0, 0.32f};

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
void main() {
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

const char* kLitFragment = R"(
in vec3 vNormal;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uUnlit;
uniform vec3 uSun;       // the way the rays travel
uniform vec3 uSunColor;
uniform vec3 uSky;       // ambient from above
uniform vec3 uEarth;     // ambient from below
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uSun), 0.0);
    vec3 ambient = mix(uEarth, uSky, n.y * 0.5 + 0.5);
    vec3 lit = uColor.rgb * (ambient + uSunColor * diffuse);
    fragColor = vec4(mix(lit, uColor.rgb, uUnlit) + uEmission, uColor.w);
}
)";

const char* kGroundVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vWorld = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Four-metre tiles in two shades with thin lines between them, so movement reads on an
// empty field, fading into the sky colour far away.
const char* kGroundFragment = R"(
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uColor;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uEye;
uniform vec3 uFog;
void main() {
    vec2 cell = vWorld.xz / 4.0;
    vec2 f = abs(fract(cell - 0.5) - 0.5) / max(fwidth(cell), vec2(1e-4));
    float line = 1.0 - min(min(f.x, f.y), 1.0);
    vec2 tile = floor(cell);
    float checker = mod(tile.x + tile.y, 2.0);
    vec3 base = uColor * (0.96 + 0.06 * checker) * (1.0 - 0.10 * line);
    vec3 lit = base * (uSky * 0.9 + uSunColor * max(-uSun.y, 0.0));
    float d = length(vWorld.xz - uEye.xz);
    fragColor = vec4(mix(lit, uFog, smoothstep(80.0, 400.0, d)), 1.0);
}
)";

const char* kEffectsVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aDisc;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vDisc;
void main() {
    vColor = aColor;
    vDisc = aDisc;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kEffectsFragment = R"(
in vec4 vColor;
in vec2 vDisc;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, length(vDisc));
    fragColor = vec4(vColor.rgb, vColor.w * edge);
}
)";

void Upload(unsigned& vao, unsigned& vbo, unsigned& ibo, const PrimitiveGeometry& g) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, g.vertices.size() * sizeof(PrimitiveGeometry::Vertex),
                 g.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, g.indices.size() * sizeof(uint16_t), g.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(PrimitiveGeometry::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PrimitiveGeometry::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(PrimitiveGeometry::Vertex, normal)));
    glBindVertexArray(0);
}

// Flattens a shape onto the plane y = h along parallel rays travelling `sun`.
glm::mat4 ShadowMatrix(const Vector3& sun, float h) {
    const float kx = sun.x / sun.y, kz = sun.z / sun.y;
    glm::mat4 m(1.0f);
    m[1] = glm::vec4(-kx, 0, -kz, 0);
    m[3] = glm::vec4(kx * h, h, kz * h, 1);
    return m;
}

}  // namespace

GlScenePass::~GlScenePass() {
    for (Mesh& m : meshes) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    if (ground.vao) glDeleteVertexArrays(1, &ground.vao);
    if (ground.vbo) glDeleteBuffers(1, &ground.vbo);
    if (ground.ibo) glDeleteBuffers(1, &ground.ibo);
    if (effectVao) glDeleteVertexArrays(1, &effectVao);
    if (effectVbo) glDeleteBuffers(1, &effectVbo);
}

bool GlScenePass::Init(std::string* error) {
    if (!lit.Build("mesh", kLitVertex, kLitFragment, error)) return false;
    if (!groundShader.Build("ground", kGroundVertex, kGroundFragment, error)) return false;
    if (!effects.Build("effects", kEffectsVertex, kEffectsFragment, error)) return false;
    uLitViewProj = lit.Uniform("uViewProj");
    uLitModel = lit.Uniform("uModel");
    uLitNormal = lit.Uniform("uNormal");
    uLitColor = lit.Uniform("uColor");
    uLitEmission = lit.Uniform("uEmission");
    uLitUnlit = lit.Uniform("uUnlit");
    uLitSun = lit.Uniform("uSun");
    uLitSunColor = lit.Uniform("uSunColor");
    uLitSky = lit.Uniform("uSky");
    uLitEarth = lit.Uniform("uEarth");
    uGroundViewProj = groundShader.Uniform("uViewProj");
    uGroundColor = groundShader.Uniform("uColor");
    uGroundSun = groundShader.Uniform("uSun");
    uGroundSunColor = groundShader.Uniform("uSunColor");
    uGroundSky = groundShader.Uniform("uSky");
    uGroundEye = groundShader.Uniform("uEye");
    uGroundFog = groundShader.Uniform("uFog");
    uEffectsViewProj = effects.Uniform("uViewProj");

    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
        PrimitiveGeometry g = PrimitiveGeometry::Make(static_cast<PrimitiveMesh>(i));
        Upload(meshes[i].vao, meshes[i].vbo, meshes[i].ibo, g);
        meshes[i].count = static_cast<int>(g.indices.size());
    }
    PrimitiveGeometry plane = PrimitiveGeometry::Make(PrimitiveMesh::Plane);
    for (auto& v : plane.vertices)
        v.position = v.position * (2 * kGroundHalf) + Vector3(0, kGroundY, 0);
    Upload(ground.vao, ground.vbo, ground.ibo, plane);
    ground.count = static_cast<int>(plane.indices.size());

    glGenVertexArrays(1, &effectVao);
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
    seeThrough.reserve(64);
    return true;
}

void GlScenePass::DrawMesh(const MeshRenderer& m, const glm::mat4& model) {
    const Mesh& mesh = meshes[static_cast<int>(m.mesh)];
    const glm::mat3 normal = glm::inverseTranspose(glm::mat3(model));
    glUniformMatrix4fv(uLitModel, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(uLitNormal, 1, GL_FALSE, glm::value_ptr(normal));
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr);
}

void GlScenePass::Draw(const RenderList& list, const CameraView& view, Vector2 screen, Vector4 sky,
                       double now) {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
    const glm::mat4 viewProj = view.ProjectionMatrix(aspect) * view.ViewMatrix();

    Vector3 sun = Light::DefaultDirection();
    Vector3 sunColor{1, 0.96f, 0.9f};
    if (const Light* l = Light::main()) {
        sun = l->Direction();
        sunColor = l->color * l->intensity;
    }
    const Vector3 skyAmbient = Vector3(sky) * 0.55f + Vector3(0.1f);
    const Vector3 earthAmbient = kGroundColor * 0.45f;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    groundShader.Use();
    glUniformMatrix4fv(uGroundViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uGroundColor, 1, glm::value_ptr(kGroundColor));
    glUniform3fv(uGroundSun, 1, glm::value_ptr(sun));
    glUniform3fv(uGroundSunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(uGroundSky, 1, glm::value_ptr(skyAmbient));
    glUniform3fv(uGroundEye, 1, glm::value_ptr(view.position));
    glUniform3fv(uGroundFog, 1, glm::value_ptr(Vector3(sky)));
    glBindVertexArray(ground.vao);
    glDrawElements(GL_TRIANGLES, ground.count, GL_UNSIGNED_SHORT, nullptr);

    lit.Use();
    glUniformMatrix4fv(uLitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uLitSun, 1, glm::value_ptr(sun));
    glUniform3fv(uLitSunColor, 1, glm::value_ptr(sunColor));
    glUniform3fv(uLitSky, 1, glm::value_ptr(skyAmbient));
    glUniform3fv(uLitEarth, 1, glm::value_ptr(earthAmbient));

    seeThrough.clear();
    for (const MeshRenderer* m : list.meshes) {
        const Vector4 c = m->BaseColor();
        if (c.w < 0.999f) {
            seeThrough.push_back(m);
            continue;
        }
        glUniform4fv(uLitColor, 1, glm::value_ptr(c));
        glUniform3fv(uLitEmission, 1, glm::value_ptr(m->Emission()));
        glUniform1f(uLitUnlit, m->Unlit() ? 1.0f : 0.0f);
        DrawMesh(*m, m->transform()->localToWorldMatrix());
    }

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);

    // Shadows: each ground pixel darkens once however many shapes cover it (the stencil
    // counts), and only when the sun is well above the horizon.
    if (sun.y < -0.2f) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        const glm::mat4 flatten = ShadowMatrix(sun, kShadowY);
        glUniform4fv(uLitColor, 1, glm::value_ptr(kShadowColor));
        glUniform3f(uLitEmission, 0, 0, 0);
        glUniform1f(uLitUnlit, 1);
        for (const MeshRenderer* m : list.meshes)
            if (m->castShadows) DrawMesh(*m, flatten * m->transform()->localToWorldMatrix());
        glDisable(GL_STENCIL_TEST);
    }

    for (const MeshRenderer* m : seeThrough) {
        glUniform4fv(uLitColor, 1, glm::value_ptr(m->BaseColor()));
        glUniform3fv(uLitEmission, 1, glm::value_ptr(m->Emission()));
        glUniform1f(uLitUnlit, m->Unlit() ? 1.0f : 0.0f);
        DrawMesh(*m, m->transform()->localToWorldMatrix());
    }

    BuildEffects(list, view, now);
    if (!effectVertices.empty()) {
        effects.Use();
        glUniformMatrix4fv(uEffectsViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glBindVertexArray(effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        const size_t bytes = effectVertices.size() * sizeof(EffectVertex);
        if (bytes > effectCapacity) {
            effectCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, effectCapacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, effectVertices.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices.size()));
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlScenePass::Strip(const Vector3& a, const Vector3& b, float wa, float wb, Vector4 ca,
                        Vector4 cb, const Vector3& eye) {
    const Vector3 along = b - a;
    Vector3 side = glm::cross(along, eye - (a + b) * 0.5f);
    const float len = glm::length(side);
    if (len < 1e-6f) return;
    side /= len;
    const Vector3 a0 = a - side * (wa * 0.5f), a1 = a + side * (wa * 0.5f);
    const Vector3 b0 = b - side * (wb * 0.5f), b1 = b + side * (wb * 0.5f);
    const Vector2 z{0, 0};
    effectVertices.insert(effectVertices.end(), {EffectVertex{a0, ca, z}, EffectVertex{b0, cb, z},
                                                 EffectVertex{b1, cb, z}, EffectVertex{a0, ca, z},
                                                 EffectVertex{b1, cb, z}, EffectVertex{a1, ca, z}});
}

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
        for (size_t i = 0; i < n; ++i) {
            const Vector3 a = points[i].position;
            const Vector3 b = i + 1 < n ? points[i + 1].position : head;
            const float sa = t->AgeShare(points[i], now);
            const float sb = i + 1 < n ? t->AgeShare(points[i + 1], now) : 0.0f;
            Strip(a, b, t->width * (1 - sa), t->width * (1 - sb), t->ColorAt(sa), t->ColorAt(sb),
                  eye);
        }
    }

    const glm::quat r = glm::normalize(view.rotation);
    const Vector3 right = r * kRight, up = r * kUp;
    for (const ParticleSystem* ps : list.particles) {
        const float life = ps->startLifetime > 0 ? ps->startLifetime : 1;
        const float half = ps->startSize * 0.5f;
        for (const auto& p : ps->Particles()) {
            Vector4 c = ps->color;
            c.w *= 1 - Clamp01(p.age / life);
            const Vector3 rx = right * half, uy = up * half;
            const EffectVertex v0{p.position - rx - uy, c, {-1, -1}};
            const EffectVertex v1{p.position + rx - uy, c, {1, -1}};
            const EffectVertex v2{p.position + rx + uy, c, {1, 1}};
            const EffectVertex v3{p.position - rx + uy, c, {-1, 1}};
            effectVertices.insert(effectVertices.end(), {v0, v1, v2, v0, v2, v3});
        }
    }
}

}  // namespace platform
