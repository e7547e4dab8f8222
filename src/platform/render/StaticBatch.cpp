/*
 * Bakes child renderers' meshes into at most four, split by shadow casting and by see-through.
 * Awake sorts each part into one of them, Append rewrites its vertices in this object's space, and
 * Finished packs each pair into a model. This component owns the models, and up to two renderers
 * added to its object point at them.
 */
#include "platform/render/StaticBatch.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

namespace {

// An opaque and a see-through mesh, each a node at the origin of the model.
std::unique_ptr<Model> Finished(Model::Mesh opaque, Model::Mesh seeThrough) {
    // An empty mesh gets no node, and with both empty the result is null, which tells Awake to add
    // no renderer.
    auto m = std::make_unique<Model>();
    for (Model::Mesh* mesh : {&opaque, &seeThrough}) {
        if (mesh->indices.empty()) continue;
        Model::Node n;
        n.name = mesh->seeThrough ? "SeeThrough" : "Opaque";
        // Taken before the push, so it is the index the mesh is about to get.
        n.mesh = static_cast<int>(m->meshes.size());
        m->nodes.push_back(n);
        m->meshes.push_back(std::move(*mesh));
    }
    if (m->meshes.empty()) return nullptr;
    m->Finish();
    return m;
}

void Append(Model::Mesh& into, const Model::Mesh& from, const glm::mat4& place, Vector4 tint,
            Vector3 glow) {
    const auto first = static_cast<uint32_t>(into.vertices.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
    const glm::mat3 turn = glm::inverseTranspose(glm::mat3(place));
    for (const Model::Vertex& v : from.vertices) {
        Model::Vertex out;
        out.position = Vector3(place * glm::vec4(v.position, 1));
        const Vector3 n = turn * v.normal;
        const float len = glm::length(n);
        out.normal = len > 0 ? n / len : v.normal;
        // As the lit pass would draw the prop: colour times tint, emission tinted plus glow.
        out.color = v.color * tint;
        out.emission = v.emission * Vector3(tint) + glow;
        into.vertices.push_back(out);
    }
    // Indices shift past the vertices already there: with 24 in place, source index 3 becomes 27.
    for (uint32_t i : from.indices) into.indices.push_back(first + i);
}

}  // namespace

void StaticBatch::Awake() {
    std::vector<MeshRenderer*> found;
    // Collected before this adds its own renderers, so those are never merged.
    gameObject()->GetComponentsInChildren(found);
    // Takes out this object's own placement, which applies again when the merged models are drawn
    // from it.
    const glm::mat4 toLocal = glm::inverse(transform()->localToWorldMatrix());
    Model::Mesh parts[2][2];  // [casts shadows][see-through]
    parts[0][1].seeThrough = parts[1][1].seeThrough = true;
    for (MeshRenderer* r : found) {
        if (r->gameObject() == gameObject() || !r->enabled() || !r->model || r->Unlit() ||
            r->ignoreScale)
            continue;
        const glm::mat4 place = toLocal * r->transform()->localToWorldMatrix();
        const Vector4 tint = r->BaseColor();
        for (const Model::Part& part : r->ModelParts()) {
            const Model::Mesh& mesh = r->model->meshes[part.mesh];
            // A tint alpha below 0.999 sends even an opaque mesh to the see-through side.
            const bool see = tint.w < 0.999f || mesh.seeThrough;
            Append(parts[r->castShadows ? 1 : 0][see ? 1 : 0], mesh, place * part.transform, tint,
                   r->Emission());
        }
        // Left on, the prop would be drawn twice.
        r->SetEnabled(false);
        ++mergedCount;
    }
    castingModel = Finished(std::move(parts[1][0]), std::move(parts[1][1]));
    nonCastingModel = Finished(std::move(parts[0][0]), std::move(parts[0][1]));
    if (castingModel) {
        casting = gameObject()->AddComponent<MeshRenderer>();
        // A plain pointer into castingModel, which must stay alive as long as the renderer uses
        // it.
        casting->model = castingModel.get();
    }
    if (nonCastingModel) {
        nonCasting = gameObject()->AddComponent<MeshRenderer>();
        nonCasting->model = nonCastingModel.get();
        nonCasting->castShadows = false;
    }
}

}  // namespace platform
