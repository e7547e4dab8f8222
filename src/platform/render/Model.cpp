#include "platform/render/Model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/storage/JsonText.h"
#include "platform/storage/PrintableText.h"
#include "platform/storage/TextFile.h"

namespace platform {

namespace {

// Makes one step of a JSON pointer, so calls can be chained: Ptr("meshes", 2) + Ptr("primitives",
// 0) gives "/meshes/2/primitives/0".
std::string Ptr(std::string_view what, size_t i) {
    return "/" + std::string(what) + "/" + std::to_string(i);
}

// Where accessor rows lie in their buffer: from `start`, `count` rows `stride` apart, each
// `element` bytes. Counts and offsets come from the file, so every sum is checked before it is
// made: the rows must lie inside the accessor's buffer view, and the view inside its buffer.
bool RowsFit(const tinygltf::BufferView& view, size_t accessorOffset, size_t count, size_t stride,
             size_t element, size_t bufferSize) {
    if (view.byteOffset > bufferSize || view.byteLength > bufferSize - view.byteOffset)
        return false;
    if (count == 0) return true;
    if (accessorOffset > view.byteLength || element > view.byteLength - accessorOffset)
        return false;
    return (count - 1) <= (view.byteLength - accessorOffset - element) / stride;
}

// Accessor `index`, or throws naming `where`.
const tinygltf::Accessor& AccessorAt(const tinygltf::Model& m, int index, const std::string& file,
                                     const std::string& where) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size()))
        throw LoadError(file, where, "no accessor " + std::to_string(index));
    return m.accessors[index];
}

// The first row of accessor `index` (`a`) in its buffer and the step to the next, once its
// buffer view and buffer exist and all `a.count` rows of `element` bytes lie inside both.
struct AccessorRows {
    const unsigned char* first;
    size_t stride;
};
AccessorRows LocateRows(const tinygltf::Model& m, const tinygltf::Accessor& a, int index,
                        size_t element, const std::string& file) {
    const std::string at = Ptr("accessors", index);
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw LoadError(file, at + "/bufferView", "missing buffer view");
    const auto& view = m.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size()))
        throw LoadError(file, Ptr("bufferViews", a.bufferView) + "/buffer", "missing buffer");
    const auto& data = m.buffers[view.buffer].data;
    const size_t stride = view.byteStride ? view.byteStride : element;
    if (!RowsFit(view, a.byteOffset, a.count, stride, element, data.size()))
        throw LoadError(file, at + "/count", "reaches past the end of its buffer");
    return {data.data() + view.byteOffset + a.byteOffset, stride};
}

// Reads accessor `index` into `out` as its rows of up to four floats (normalised integers scaled
// to 0..1; missing components 0, w 1), or throws naming `where`. `out` is the caller's, reused
// from primitive to primitive.
void ReadFloats(const tinygltf::Model& m, int index, int minComponents, const std::string& file,
                const std::string& where, std::vector<glm::vec4>& out) {
    const auto& a = AccessorAt(m, index, file, where);
    const std::string at = Ptr("accessors", index);
    const int components = tinygltf::GetNumComponentsInType(a.type);
    if (components < minComponents || components > 4)
        throw LoadError(
            file, at + "/type",
            "expected a vector of " + std::to_string(minComponents) + " to 4 components");
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (size <= 0) throw LoadError(file, at + "/componentType", "unknown component type");
    const AccessorRows rows = LocateRows(m, a, index, static_cast<size_t>(size) * components, file);
    out.assign(a.count, glm::vec4(0, 0, 0, 1));
    if (a.count == 0) return;
    // One loop per component type, so the rows are not asked their type one number at a time.
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            if (components == 3)  // positions and normals: a copy of known size per row
                for (size_t i = 0; i < a.count; ++i)
                    std::memcpy(glm::value_ptr(out[i]), rows.first + rows.stride * i, 12);
            else
                for (size_t i = 0; i < a.count; ++i)
                    std::memcpy(glm::value_ptr(out[i]), rows.first + rows.stride * i,
                                4 * static_cast<size_t>(components));
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            for (size_t i = 0; i < a.count; ++i) {
                const unsigned char* p = rows.first + rows.stride * i;
                for (int c = 0; c < components; ++c) out[i][c] = p[c] / 255.0f;
            }
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            for (size_t i = 0; i < a.count; ++i) {
                const unsigned char* p = rows.first + rows.stride * i;
                for (int c = 0; c < components; ++c) {
                    uint16_t v;
                    std::memcpy(&v, p + 2 * c, 2);
                    out[i][c] = v / 65535.0f;
                }
            }
            break;
        default:
            throw LoadError(file, at + "/componentType",
                            "expected floats or normalised unsigned integers");
    }
}

void ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, const std::string& file,
                 const std::string& where, std::vector<uint32_t>& out) {
    const auto& a = AccessorAt(m, index, file, where);
    const std::string at = Ptr("accessors", index);
    if (a.type != TINYGLTF_TYPE_SCALAR)
        throw LoadError(file, at + "/type", "expected SCALAR indices");
    const int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    if (size != 1 && size != 2 && size != 4)
        throw LoadError(file, at + "/componentType", "expected unsigned integer indices");
    const AccessorRows rows = LocateRows(m, a, index, static_cast<size_t>(size), file);
    if (a.count % 3 != 0) throw LoadError(file, at + "/count", "not a whole number of triangles");
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = rows.first + rows.stride * i;
        uint32_t v = 0;
        if (size == 1)
            v = *p;
        else if (size == 2) {
            uint16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else
            std::memcpy(&v, p, 4);
        if (v >= vertexCount)
            throw LoadError(file, at, "index " + std::to_string(v) + " past the last vertex");
        out[i] = v;
    }
}

glm::mat4 LocalMatrix(const tinygltf::Node& n) {
    // A node gives either a full matrix or separate parts. glTF stores the matrix by columns, as
    // glm does, so the 16 numbers copy straight across.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
        return m;
    }
    // Builds translation * rotation * scale, so a vertex is scaled first and moved last. A missing
    // part leaves the identity in its place.
    glm::mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF orders a quaternion x, y, z, w while this constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

}  // namespace

// Names may repeat in a glTF file; the lowest index wins.
int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts the -1 of FindNode() and answers with a shared empty list, so a caller can pass the
// result on unchecked. The lists exist only after Finish().
const std::vector<Model::Part>& Model::NodeParts(int node) const {
    static const std::vector<Part> kNone;
    if (node < 0 || node >= static_cast<int>(own.size())) return kNone;
    return own[node];
}

namespace {
uint64_t nextSerial = 1;
}  // namespace

Model::Model() : serial(nextSerial++) {}

Model::~Model() {
    for (const auto& holder : holders)
        if (auto list = holder.lock()) list->push_back(serial);
}

void Model::TellWhenFreed(const std::shared_ptr<RetiredList>& list) const {
    // Lists of renderers gone since go first, so a model kept across many renderers (one per
    // test, say) holds no more entries than there are renderers alive.
    std::erase_if(holders, [](const std::weak_ptr<RetiredList>& h) { return h.expired(); });
    holders.push_back(list);
}

void Model::Mesh::FitBounds() {
    if (vertices.empty()) {
        center = Vector3(0);
        radius = 0;
        return;
    }
    Vector3 lo = vertices[0].position, hi = lo;
    for (const Vertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    center = (lo + hi) * 0.5f;
    float reach = 0;
    for (const Vertex& v : vertices)
        reach = std::max(reach, glm::dot(v.position - center, v.position - center));
    radius = std::sqrt(reach);
}

void Model::Finish() {
    for (Mesh& m : meshes) m.FitBounds();
    whole.clear();
    own.assign(nodes.size(), {});
    // Parents come before their children once the tree is walked from its roots.
    std::vector<int> order;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent < 0) order.push_back(static_cast<int>(i));
    for (size_t k = 0; k < order.size(); ++k)
        for (int c : nodes[order[k]].children) order.push_back(c);
    for (int i : order) {
        Node& n = nodes[i];
        n.world = n.parent < 0 ? n.local : nodes[n.parent].world * n.local;
        if (n.mesh < 0) continue;
        whole.push_back(Part{n.mesh, n.world});
        own[i].push_back(Part{n.mesh, glm::mat4(1.0f)});
    }
}

namespace {

// What the glTF reader may touch besides the model's own file: buffers and images named by a
// URI, read whole through the same bounded reader as every other file, and only from inside
// the assets folder (no "../", no link leading out, no folder, FIFO or device).
struct ModelFiles {
    std::filesystem::path root;  // the assets folder, resolved

    bool Inside(const std::string& path, std::filesystem::path* resolved) const {
        std::error_code ec;
        const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
        if (ec) return false;
        const auto [end, _] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
        if (end != root.end()) return false;
        if (resolved) *resolved = p;
        return true;
    }

    static bool Exists(const std::string& path, void* self) {
        std::filesystem::path p;
        std::error_code ec;
        return static_cast<ModelFiles*>(self)->Inside(path, &p) &&
               std::filesystem::is_regular_file(p, ec);
    }
    // Paths are used as written: nothing is expanded from the environment or the shell.
    static std::string Expand(const std::string& path, void*) { return path; }
    static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                     void* self) {
        std::filesystem::path p;
        if (!static_cast<ModelFiles*>(self)->Inside(path, &p)) {
            if (err) *err += "a URI leads outside the assets folder\n";
            return false;
        }
        std::string text, why;
        if (ReadTextFile(p, kMaxAssetFileBytes, text, why) != TextFileStatus::Read) {
            if (err)
                *err +=
                    "cannot read a file a URI names (" + (why.empty() ? "missing" : why) + ")\n";
            return false;
        }
        out->assign(text.begin(), text.end());
        return true;
    }
    static bool Write(std::string* err, const std::string&, const std::vector<unsigned char>&,
                      void*) {
        if (err) *err += "models are never written\n";
        return false;
    }
};

// Models are drawn in their materials' colours: images are neither decoded nor kept.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    return true;
}

// The JSON part of a model under the nesting limit every other file has, before the glTF
// reader builds anything from it. A .glb's chunk lengths are checked here too. Empty when it
// is fit to read.
std::string CheckModelText(const std::string& bytes, bool binary) {
    std::string_view json = bytes;
    if (binary) {
        // 12 bytes of file header, then the JSON chunk's length and type, then the chunk.
        auto word = [&](size_t at) {
            uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        if (bytes.size() < 20 || bytes.compare(0, 4, "glTF") != 0) return "not a binary glTF file";
        const uint32_t length = word(8), jsonLength = word(12);
        if (length > bytes.size() || length < 20 || jsonLength > length - 20 ||
            word(16) != 0x4E4F534Au)  // "JSON"
            return "its chunk lengths reach past the end of the file";
        const size_t after = 20 + size_t(jsonLength);
        if (after < length && (length - after < 8 || word(after) > length - after - 8))
            return "its chunk lengths reach past the end of the file";
        json = json.substr(20, jsonLength);
    }
    // Only the nesting is checked here: the glTF reader parses the text next and refuses what
    // is not JSON itself, so a second full parse would only repeat its work.
    std::string why;
    return JsonDepthWithinLimit(json, why) ? std::string() : why;
}

}  // namespace

std::unique_ptr<Model> Model::Load(const std::filesystem::path& file,
                                   const std::string& assetPath) {
    const bool binary = file.extension() == ".glb";
    std::string bytes, why;
    if (ReadTextFile(file, kMaxAssetFileBytes, bytes, why) != TextFileStatus::Read)
        throw LoadError(assetPath, "", "cannot read it (" + (why.empty() ? "missing" : why) + ")");
    if (std::string bad = CheckModelText(bytes, binary); !bad.empty())
        throw LoadError(assetPath, "", "not a readable glTF file: " + bad);

    // The assets folder is the file's path less its asset path; a file loaded from elsewhere
    // keeps its URIs inside its own folder.
    ModelFiles files;
    std::error_code ec;
    const std::string whole = file.string();
    std::filesystem::path root = file.parent_path();
    if (whole.size() > assetPath.size() &&
        whole.compare(whole.size() - assetPath.size(), assetPath.size(), assetPath) == 0)
        root = whole.substr(0, whole.size() - assetPath.size());
    files.root = std::filesystem::weakly_canonical(root.empty() ? "." : root, ec);
    if (ec) throw LoadError(assetPath, "", "cannot find its folder (" + ec.message() + ")");

    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks(
        {&ModelFiles::Exists, &ModelFiles::Expand, &ModelFiles::Read, &ModelFiles::Write, &files});
    reader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model g;
    std::string err, warn;
    const std::string base = file.parent_path().string();
    const bool ok =
        binary ? reader.LoadBinaryFromMemory(&g, &err, &warn,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()), base)
               : reader.LoadASCIIFromString(&g, &err, &warn, bytes.data(),
                                            static_cast<unsigned>(bytes.size()), base);
    if (!ok)
        // The reader's words may quote a whole token of the file: they are cut short.
        throw LoadError(
            assetPath, "",
            "not a readable glTF file: " + PrintableText(err.empty() ? warn : err, 200));

    auto model = std::make_unique<Model>();
    model->meshes.resize(g.meshes.size());
    // Rows of the primitive being read, kept from one primitive to the next.
    std::vector<glm::vec4> positions, normals, colors;
    std::vector<uint32_t> indices;
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        Mesh& out = model->meshes[mi];
        for (size_t pi = 0; pi < g.meshes[mi].primitives.size(); ++pi) {
            const auto& p = g.meshes[mi].primitives[pi];
            const std::string at = Ptr("meshes", mi) + Ptr("primitives", pi);
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
                throw LoadError(assetPath, at + "/mode", "only triangle lists are drawn");
            auto pos = p.attributes.find("POSITION");
            if (pos == p.attributes.end())
                throw LoadError(assetPath, at + "/attributes", "a primitive needs POSITION");
            ReadFloats(g, pos->second, 3, assetPath, at + "/attributes/POSITION", positions);
            normals.clear();
            colors.clear();
            if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
                ReadFloats(g, it->second, 3, assetPath, at + "/attributes/NORMAL", normals);
                if (normals.size() != positions.size())
                    throw LoadError(assetPath, at + "/attributes/NORMAL",
                                    "count differs from POSITION");
            }
            if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
                ReadFloats(g, it->second, 3, assetPath, at + "/attributes/COLOR_0", colors);
                if (colors.size() != positions.size())
                    throw LoadError(assetPath, at + "/attributes/COLOR_0",
                                    "count differs from POSITION");
            }
            if (p.indices >= 0)
                ReadIndices(g, p.indices, positions.size(), assetPath, at + "/indices", indices);
            else {
                if (positions.size() % 3 != 0)
                    throw LoadError(assetPath, at + "/attributes/POSITION",
                                    "not a whole number of triangles");
                indices.resize(positions.size());
                for (uint32_t i = 0; i < positions.size(); ++i) indices[i] = i;
            }
            glm::vec4 base(1);
            glm::vec3 emissive(0);
            if (p.material >= 0) {
                if (p.material >= static_cast<int>(g.materials.size()))
                    throw LoadError(assetPath, at + "/material", "no such material");
                const auto& mat = g.materials[p.material];
                const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
                if (f.size() == 4) base = glm::vec4(f[0], f[1], f[2], f[3]);
                if (mat.emissiveFactor.size() == 3)
                    emissive = glm::vec3(mat.emissiveFactor[0], mat.emissiveFactor[1],
                                         mat.emissiveFactor[2]);
            }
            const uint32_t first = static_cast<uint32_t>(out.vertices.size());
            // Room for this primitive, growing by at least half so many primitives stay linear.
            auto makeRoom = [](auto& list, size_t more) {
                if (list.capacity() - list.size() < more)
                    list.reserve(std::max(list.size() + more, list.capacity() * 3 / 2));
            };
            makeRoom(out.vertices, positions.size());
            makeRoom(out.indices, indices.size());
            for (size_t v = 0; v < positions.size(); ++v) {
                Vertex vx;
                vx.position = Vector3(positions[v]);
                vx.normal = normals.empty() ? Vector3(0, 1, 0) : Vector3(normals[v]);
                vx.color = base * (colors.empty() ? glm::vec4(1) : colors[v]);
                vx.emission = emissive;
                if (vx.color.w < 0.999f) out.seeThrough = true;
                out.vertices.push_back(vx);
            }
            if (normals.empty())
                // Flat normals from each triangle's winding.
                for (size_t t = 0; t + 2 < indices.size(); t += 3) {
                    Vertex& a = out.vertices[first + indices[t]];
                    Vertex& b = out.vertices[first + indices[t + 1]];
                    Vertex& c = out.vertices[first + indices[t + 2]];
                    const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
                    const float len = glm::length(n);
                    if (len > 1e-12f) a.normal = b.normal = c.normal = n / len;
                }
            for (uint32_t i : indices) out.indices.push_back(first + i);
        }
    }
    // Levels of detail: a chain through later meshes only, so it always ends.
    for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
        const auto& extras = g.meshes[mi].extras;
        if (!extras.IsObject()) continue;
        const std::string at = Ptr("meshes", mi) + "/extras";
        if (extras.Has("coarse")) {
            const auto& c = extras.Get("coarse");
            const int coarse = c.IsInt() ? c.GetNumberAsInt() : -1;
            if (coarse <= static_cast<int>(mi) || coarse >= static_cast<int>(g.meshes.size()))
                throw LoadError(assetPath, at + "/coarse", "expected the index of a later mesh");
            model->meshes[mi].coarse = coarse;
        }
        if (extras.Has("error")) {
            const auto& e = extras.Get("error");
            const double error = e.IsNumber() ? e.GetNumberAsDouble() : -1;
            if (!(error >= 0 && error < 1e6))
                throw LoadError(assetPath, at + "/error", "expected metres, 0 or more");
            model->meshes[mi].error = static_cast<float>(error);
        }
    }

    model->nodes.resize(g.nodes.size());
    for (size_t i = 0; i < g.nodes.size(); ++i) {
        const auto& n = g.nodes[i];
        Node& out = model->nodes[i];
        out.name = n.name;
        out.local = LocalMatrix(n);
        if (n.mesh >= static_cast<int>(g.meshes.size()))
            throw LoadError(assetPath, Ptr("nodes", i) + "/mesh", "no such mesh");
        out.mesh = n.mesh;
        for (size_t k = 0; k < n.children.size(); ++k) {
            const int c = n.children[k];
            if (c < 0 || c >= static_cast<int>(g.nodes.size()) || c == static_cast<int>(i))
                throw LoadError(assetPath, Ptr("nodes", i) + Ptr("children", k), "no such node");
            if (model->nodes[c].parent >= 0)
                throw LoadError(assetPath, Ptr("nodes", i) + Ptr("children", k),
                                "node " + std::to_string(c) + " has two parents");
            model->nodes[c].parent = static_cast<int>(i);
            out.children.push_back(c);
        }
    }
    // Every node must hang from a root: a cycle leaves its nodes unreachable.
    for (size_t i = 0; i < model->nodes.size(); ++i) {
        int steps = 0;
        for (int p = static_cast<int>(i); p >= 0; p = model->nodes[p].parent)
            if (++steps > static_cast<int>(model->nodes.size()))
                throw LoadError(assetPath, Ptr("nodes", i), "the node tree has a cycle");
    }
    model->Finish();
    return model;
}

}  // namespace platform
