/*
 * Stores a Detour mesh as one run of bytes and restores it. InputChecksum hashes the build input;
 * Write puts that value in the file, and Read refuses a file holding another one. Write gathers
 * everything in a Writer, appends a checksum and renames a finished temporary file into place,
 * while Read verifies that sum before it parses. The two must handle the same fields in the same
 * order and types.
 */
#include "platform/navigation/recast/NavMeshCache.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include "platform/core/Format.h"
#include "platform/storage/TextFile.h"

namespace platform::recast {

namespace {

// "TNAV", then the layout's version: bump it whenever what is written changes.
constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
constexpr uint32_t kFormat = 1;
constexpr size_t kMaxFileBytes = size_t(64) << 20;

// FNV-1a, 64 bits: small, and the same on every run, unlike std::hash.
class Checksum {
public:
    // Carries on from the current value, so hashing in pieces gives the same sum as hashing the
    // joined bytes: the boundaries between pieces leave no trace.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 0x100000001B3ull;
    }
    // Hashes the object's raw bytes, so T must have no padding, whose contents are unspecified.
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // The counts go in because the bytes alone would not show where the vertices end and the
    // indices begin.
    void Triangles(const NavTriangles& t) {
        Value(t.vertices.size());
        Bytes(t.vertices.data(), t.vertices.size() * sizeof(glm::vec3));
        Value(t.indices.size());
        Bytes(t.indices.data(), t.indices.size() * sizeof(uint32_t));
    }
    uint64_t value = 0xCBF29CE484222325ull;
};

class Writer {
public:
    template <class T>
    void Put(const T& v) {
        // Copies the value as it lies in memory, in this machine's byte order, so T must be
        // trivially copyable and match the type Get reads back.
        const auto* p = reinterpret_cast<const char*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    void PutBytes(const unsigned char* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    std::string bytes;
};

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes(bytes) {}
    template <class T>
    bool Get(T* v) {
        if (bytes.size() - at < sizeof *v) return false;
        std::memcpy(v, bytes.data() + at, sizeof *v);
        at += sizeof *v;
        return true;
    }
    // The pointer leads into the string given to the constructor, so it holds only while that
    // string is alive and unchanged. Since at never passes the end, the subtraction cannot wrap,
    // whereas at + n could with a huge n.
    const char* Take(size_t n) {
        if (bytes.size() - at < n) return nullptr;
        const char* p = bytes.data() + at;
        at += n;
        return p;
    }
    size_t Left() const { return bytes.size() - at; }

private:
    const std::string& bytes;
    size_t at = 0;
};

void PutVec(Writer& w, const glm::vec3& v) {
    w.Put(v.x);
    w.Put(v.y);
    w.Put(v.z);
}

bool GetVec(Reader& r, glm::vec3* v) {
    return r.Get(&v->x) && r.Get(&v->y) && r.Get(&v->z);
}

NavMeshPtr Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return nullptr;
}

}  // namespace

uint64_t NavMeshCache::InputChecksum(const NavBuildInput& input) {
    Checksum c;
    c.Value(kFormat);
    const NavBuildSettings& s = input.settings;
    // Value by value, so padding stays out of the sum. A setting the build reads must be listed
    // here, or changing it would leave an old file accepted.
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope,
                    s.boundsPadding, s.tileSize, s.minIslandArea})
        c.Value(v);
    c.Triangles(input.walkable);
    c.Value(input.obstacleBoxes.size());
    for (const NavBoxObstacle& b : input.obstacleBoxes) {
        for (float v : {b.centre.x, b.centre.y, b.centre.z, b.halfExtents.x, b.halfExtents.y,
                        b.halfExtents.z, b.yawDegrees})
            c.Value(v);
    }
    c.Value(input.obstacleMeshes.size());
    for (const NavTriangles& m : input.obstacleMeshes) c.Triangles(m);
    return c.value;
}

NavMeshPtr NavMeshCache::Read(const std::filesystem::path& file, uint64_t input,
                              NavBuildStats* stats, std::string* why) {
    // Cleared first, so a missing file returns null with an empty reason, which tells it apart
    // from a refused one.
    if (why) why->clear();
    std::string bytes, error;
    switch (ReadTextFile(file, kMaxFileBytes, bytes, error)) {
        case TextFileStatus::Read:
            break;
        case TextFileStatus::Missing:
            return nullptr;
        case TextFileStatus::Unreadable:
            return Fail(why, error);
    }
    // The last eight bytes are the checksum of all before them.
    uint64_t stored = 0;
    // At least 4 + 8 = 12 bytes are needed, or the subtractions below could wrap to a huge offset.
    if (bytes.size() < sizeof kMagic + sizeof stored) return Fail(why, "it is cut short");
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    Checksum whole;
    whole.Bytes(bytes.data(), bytes.size() - sizeof stored);
    if (whole.value != stored) return Fail(why, "it is cut short or damaged");
    // Drops the checksum so that Left() comes to 0 right after the last tile.
    bytes.resize(bytes.size() - sizeof stored);

    Reader r(bytes);
    const char* magic = r.Take(sizeof kMagic);
    uint32_t format = 0, detour = 0, tiles = 0;
    uint64_t madeFrom = 0;
    // The Detour version counts because tiles are stored in Detour's own binary layout.
    if (!magic || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !r.Get(&format) ||
        format != kFormat || !r.Get(&detour) || detour != DT_NAVMESH_VERSION)
        return Fail(why, "it is of another format");
    if (!r.Get(&madeFrom)) return Fail(why, "it is cut short");
    if (madeFrom != input) return Fail(why, "it was built from other surfaces or obstacles");

    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    NavBuildStats read;
    if (!r.Get(&params.orig[0]) || !r.Get(&params.orig[1]) || !r.Get(&params.orig[2]) ||
        !r.Get(&params.tileWidth) || !r.Get(&params.tileHeight) || !r.Get(&params.maxTiles) ||
        !r.Get(&params.maxPolys) || !r.Get(&read.tiles) || !r.Get(&read.polygons) ||
        !GetVec(r, &read.boundsMin) || !GetVec(r, &read.boundsMax) || !r.Get(&tiles))
        return Fail(why, "it is cut short");
    if (params.maxTiles <= 0 || tiles > static_cast<uint32_t>(params.maxTiles))
        return Fail(why, "its tile count is out of range");

    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params)))
        return Fail(why, "Detour refused its parameters");
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        // Checked before allocating, so a wrong size never asks for more memory than the file has
        // bytes, and Take below cannot return null.
        if (!r.Get(&size) || size == 0 || size > r.Left()) return Fail(why, "it is cut short");
        const char* src = r.Take(size);
        // addTile links the tile inside this very buffer, and DT_TILE_FREE_DATA makes the mesh
        // release it with dtFree, so each tile needs its own dtAlloc copy. Ownership passes only
        // when addTile succeeds; on failure the buffer is freed here.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) return Fail(why, "out of memory");
        std::memcpy(data, src, size);
        if (dtStatusFailed(
                mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return Fail(why, Format("Detour refused tile {0}", i));
        }
    }
    if (r.Left() != 0) return Fail(why, "it has bytes past its last tile");
    if (stats) *stats = read;
    return mesh;
}

bool NavMeshCache::Write(const std::filesystem::path& file, uint64_t input, const dtNavMesh& mesh,
                         const NavBuildStats& stats, std::string* why) {
    Writer w;
    w.PutBytes(reinterpret_cast<const unsigned char*>(kMagic), sizeof kMagic);
    w.Put(kFormat);
    w.Put(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    w.Put(input);
    const dtNavMeshParams* params = mesh.getParams();
    for (float v :
         {params->orig[0], params->orig[1], params->orig[2], params->tileWidth, params->tileHeight})
        w.Put(v);
    w.Put(params->maxTiles);
    w.Put(params->maxPolys);
    w.Put(stats.tiles);
    w.Put(stats.polygons);
    PutVec(w, stats.boundsMin);
    PutVec(w, stats.boundsMax);
    // Slots without a tile are skipped, so the number is counted first with the same test as the
    // loop below: 5 filled slots of 8 store 5, and Read then expects 5 tiles.
    uint32_t tiles = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        tiles += t && t->header && t->dataSize > 0;
    }
    w.Put(tiles);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        w.Put(static_cast<uint32_t>(t->dataSize));
        w.PutBytes(t->data, static_cast<size_t>(t->dataSize));
    }
    Checksum whole;
    whole.Bytes(w.bytes.data(), w.bytes.size());
    w.Put(whole.value);

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // One temporary file per process, so two runs writing the same cache never mix their bytes.
    const std::filesystem::path temp =
        file.string() + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (why) *why = Format("cannot write {0}", temp.string());
        return false;
    }
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
    // Each call stands before && ok so that it runs even after a failure, fclose above all. fsync
    // pushes the data to disk before rename gives it the final name, so that a crash does not
    // leave that name on unwritten data.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) std::filesystem::rename(temp, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        if (why) *why = Format("cannot write {0}", file.string());
        return false;
    }
    return true;
}

}  // namespace platform::recast
