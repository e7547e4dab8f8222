#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/Math.h"
#include "platform/data/Reflection.h"

namespace platform {

// A mesh model read from a glTF 2.0 file (.gltf, buffers embedded or beside it, or .glb):
// its node tree with names, and per node one mesh with every primitive merged into one
// vertex list. A primitive's material is baked into its vertices: the colour is the
// material's base colour times the vertex colour (COLOR_0), the emission is the material's
// emissive factor. A mesh may name a coarser mesh of itself in its extras ({"coarse": index}
// of a later mesh), and a coarse mesh its error ({"error": metres}), as the model tool writes
// them. Textures are not read. Loaded by path like any data asset and shared
// read-only; the renderer uploads each mesh once.
//
// Units are metres, +Y up, +Z the model's front (glTF's own convention).
class Model : public DataAsset {
public:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector4 color;     // linear RGBA 0..1
        Vector3 emission;  // linear RGB 0..1, added after lighting
    };
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<uint32_t> indices;  // triangles
        bool seeThrough = false;        // some colour has alpha below 1
        // The index in meshes of a coarser mesh of the same shape, drawn once this one is
        // small on screen and for shadows; -1 when there is none. A coarse mesh may have one
        // of its own; each comes later in the list than the mesh it stands for.
        int coarse = -1;
        // How far, in metres, this mesh's surface may stand from the finest mesh of its chain
        // (0 for the finest).
        float error = 0;
        // A sphere around every vertex, in the mesh's own frame (FitBounds fills it).
        Vector3 center{0, 0, 0};
        float radius = 0;

        void FitBounds();
    };
    struct Node {
        std::string name;
        int parent = -1;
        int mesh = -1;  // index into meshes, -1 for a node with no mesh of its own
        glm::mat4 local{1.0f};
        glm::mat4 world{1.0f};  // from the model's origin
        std::vector<int> children;
    };
    // One mesh to draw and where it stands relative to whoever draws it.
    struct Part {
        int mesh;
        glm::mat4 transform;
    };

    Model();
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    std::vector<Mesh> meshes;
    std::vector<Node> nodes;

    // Names this model for as long as the process runs: a renderer keeps its uploaded meshes
    // by it, since a model made at run time may be freed and another made at its address.
    uint64_t Serial() const { return serial; }
    // Serials of freed models, kept by one renderer and filled by the models it uploaded as
    // they are freed; the renderer frees their meshes and empties it. Models are freed on the
    // thread that draws them.
    using RetiredList = std::vector<uint64_t>;
    // Puts this model's serial on `list` when the model is freed, unless the list is gone by
    // then; a renderer calls it once, when it uploads the model. Every renderer that holds the
    // model hears of it, and no other.
    void TellWhenFreed(const std::shared_ptr<RetiredList>& list) const;

    // The node named `name` (the first in file order), or -1.
    int FindNode(std::string_view name) const;
    // Every node mesh of the model at its place from the model's origin.
    const std::vector<Part>& WholeParts() const { return whole; }
    // The node's own mesh at the origin of the node (its children are left to the objects
    // that stand for them); empty for a node without a mesh or an index out of range.
    const std::vector<Part>& NodeParts(int node) const;

    // Reads a glTF file. Throws LoadError naming `assetPath` and the JSON path of the fault
    // (an accessor of the wrong type, an index past a buffer, a node cycle); loads nothing then.
    static std::unique_ptr<Model> Load(const std::filesystem::path& file,
                                       const std::string& assetPath);

    // Fills world matrices, the part lists and the meshes' bounds from nodes and meshes; Load
    // calls it, and so does code that builds a model by hand (tests, a level's merged props).
    void Finish();

private:
    uint64_t serial;
    // The renderers' lists to tell when freed (see TellWhenFreed).
    mutable std::vector<std::weak_ptr<RetiredList>> holders;
    std::vector<Part> whole;
    std::vector<std::vector<Part>> own;
};

}  // namespace platform
