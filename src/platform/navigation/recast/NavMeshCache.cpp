#include "platform/navigation/recast/NavMeshCache.h"

#include <fcntl.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cmath>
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
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 0x100000001B3ull;
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // Counts as 64 bits whatever the width of size_t, so a mesh baked by a 64-bit build is
    // the same file for a 32-bit one (the browser's).
    void Count(size_t n) { Value(static_cast<uint64_t>(n)); }
    void Triangles(const NavTriangles& t) {
        Count(t.vertices.size());
        Bytes(t.vertices.data(), t.vertices.size() * sizeof(glm::vec3));
        Count(t.indices.size());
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

// Caps far above any level's tile, so sums of counts never overflow and no count asks for
// more memory than a file of the size cap could describe.
constexpr int kMaxTileItems = 1 << 20;
// Tile and polygon ids share 22 bits; Detour makes room for every tile the parameters allow, so
// their count is held to what a level could ever need.
constexpr int kMaxMeshTiles = 1 << 16;
constexpr int kMaxTilePolys = 1 << 22;

size_t Align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Detour trusts a tile's bytes: addTile lays its arrays out by the header's counts, and every
// later query follows the indices inside them. So before it sees a tile, the header must
// describe exactly `size` bytes and every index must land inside its array. The game's builds
// make no off-mesh links, so a tile with any is refused too. Empty when the tile is sound.
std::string CheckTile(const unsigned char* data, size_t size, const dtNavMeshParams& params) {
    if (size < sizeof(dtMeshHeader)) return "its header is cut short";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "it is not a Detour tile of this version";
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                      h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (count < 0 || count > kMaxTileItems) return "a count is out of range";
    if (h.polyCount > params.maxPolys) return "it has more polygons than the mesh allows";
    if (h.vertCount > 0xFFFF) return "it has more vertices than polygons can name";
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount)
        return "it has off-mesh links, which the game never builds";
    // Linking writes the last link even when there are none.
    if (h.maxLinkCount < 1) return "it has no room for links";
    if (h.detailMeshCount != h.polyCount) return "its detail meshes do not match its polygons";
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        h.bvQuantFactor < 0 || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
        return "its bounds are not finite";
    for (int k = 0; k < 3; ++k) {
        if (h.bmin[k] > h.bmax[k]) return "its bounds are inside out";
        // Queries quantise points inside the bounds to 16 bits with this factor.
        if (double(h.bvQuantFactor) * (double(h.bmax[k]) - h.bmin[k]) > 65535)
            return "its bounding tree's scale is out of range";
    }
    // The layout addTile assumes, in its order.
    size_t at = Align4(sizeof(dtMeshHeader));
    const size_t verts = at;
    at += Align4(sizeof(float) * 3 * size_t(h.vertCount));
    const size_t polys = at;
    at += Align4(sizeof(dtPoly) * size_t(h.polyCount));
    at += Align4(sizeof(dtLink) * size_t(h.maxLinkCount));
    const size_t details = at;
    at += Align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
    const size_t detailVerts = at;
    at += Align4(sizeof(float) * 3 * size_t(h.detailVertCount));
    const size_t detailTris = at;
    at += Align4(4 * size_t(h.detailTriCount));
    const size_t nodes = at;
    at += Align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
    at += Align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
    if (at != size) return Format("its counts describe {0} bytes, not {1}", at, size);

    for (int i = 0; i < h.vertCount * 3; ++i) {
        float v;
        std::memcpy(&v, data + verts + sizeof v * size_t(i), sizeof v);
        if (!std::isfinite(v)) return "a vertex is not finite";
    }
    for (int i = 0; i < h.detailVertCount * 3; ++i) {
        float v;
        std::memcpy(&v, data + detailVerts + sizeof v * size_t(i), sizeof v);
        if (!std::isfinite(v)) return "a detail vertex is not finite";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, data + polys + sizeof p * size_t(i), sizeof p);
        if (p.getType() != DT_POLYTYPE_GROUND) return Format("polygon {0} is not ground", i);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON)
            return Format("polygon {0} has {1} corners", i, int(p.vertCount));
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount) return Format("polygon {0} names no vertex", i);
            const unsigned nei = p.neis[k];
            // 0: a wall; DT_EXT_LINK: a side of the tile; else 1 + a polygon of this tile.
            if (!(nei & DT_EXT_LINK) && nei > unsigned(h.polyCount))
                return Format("polygon {0} names no neighbour", i);
        }
        dtPolyDetail d;
        std::memcpy(&d, data + details + sizeof d * size_t(i), sizeof d);
        if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
            size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
            return Format("polygon {0}'s detail reaches past its arrays", i);
        // Heights and nearest points walk the detail's triangles and, failing those, its
        // boundary edges, with nothing to fall back on: each polygon's detail needs a triangle
        // and an edge marked boundary (Detour's flags, two bits an edge).
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + detailTris + 4 * (size_t(d.triBase) + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return Format("polygon {0}'s detail names no vertex", i);
                boundary = boundary || ((tri[3] >> (2 * k)) & 1) != 0;
            }
        }
        if (!boundary) return Format("polygon {0}'s detail has no boundary", i);
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, data + nodes + sizeof n * size_t(i), sizeof n);
        // A leaf names a polygon; an inner node's escape skips its subtree, never past the end.
        if (n.i >= 0 ? n.i >= h.polyCount : -int64_t(n.i) > int64_t(h.bvNodeCount) - i)
            return Format("bounding node {0} reaches out of the tree", i);
    }
    return {};
}

}  // namespace

uint64_t NavMeshCache::InputChecksum(const NavBuildInput& input) {
    Checksum c;
    c.Value(kFormat);
    const NavBuildSettings& s = input.settings;
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope,
                    s.boundsPadding, s.tileSize, s.minIslandArea})
        c.Value(v);
    c.Triangles(input.walkable);
    c.Count(input.obstacleBoxes.size());
    for (const NavBoxObstacle& b : input.obstacleBoxes) {
        for (float v : {b.centre.x, b.centre.y, b.centre.z, b.halfExtents.x, b.halfExtents.y,
                        b.halfExtents.z, b.yawDegrees})
            c.Value(v);
    }
    c.Count(input.obstacleMeshes.size());
    for (const NavTriangles& m : input.obstacleMeshes) c.Triangles(m);
    return c.value;
}

NavMeshPtr NavMeshCache::Read(const std::filesystem::path& file, uint64_t input,
                              NavBuildStats* stats, std::string* why) {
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
    if (bytes.size() < sizeof kMagic + sizeof stored) return Fail(why, "it is cut short");
    std::memcpy(&stored, bytes.data() + bytes.size() - sizeof stored, sizeof stored);
    Checksum whole;
    whole.Bytes(bytes.data(), bytes.size() - sizeof stored);
    if (whole.value != stored) return Fail(why, "it is cut short or damaged");
    bytes.resize(bytes.size() - sizeof stored);

    Reader r(bytes);
    const char* magic = r.Take(sizeof kMagic);
    uint32_t format = 0, detour = 0, tiles = 0;
    uint64_t madeFrom = 0;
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
    if (params.maxTiles <= 0 || params.maxTiles > kMaxMeshTiles ||
        tiles > static_cast<uint32_t>(params.maxTiles))
        return Fail(why, "its tile count is out of range");
    if (params.maxPolys <= 0 || params.maxPolys > kMaxTilePolys || !Finite(params.orig, 3) ||
        !(params.tileWidth > 0) || !(params.tileHeight > 0) || !std::isfinite(params.tileWidth) ||
        !std::isfinite(params.tileHeight))
        return Fail(why, "its mesh parameters are out of range");

    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params)))
        return Fail(why, "Detour refused its parameters");
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        if (!r.Get(&size) || size == 0 || size > r.Left()) return Fail(why, "it is cut short");
        const char* src = r.Take(size);
        if (std::string bad = CheckTile(reinterpret_cast<const unsigned char*>(src), size, params);
            !bad.empty())
            return Fail(why, Format("tile {0}: {1}", i, bad));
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

    TreatFileSizeLimitAsWriteError();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A fresh temporary file per write, so two runs writing the same cache never mix their
    // bytes. Made new and never through a link: whatever already stands at a name (a planted
    // link to a file elsewhere, a leftover) is passed over, not written through.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = file.string() + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-" +
               std::to_string(++counter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        if (fd >= 0) ::close(fd);
        if (why) *why = Format("cannot write {0}", temp.string());
        return false;
    }
    bool ok = std::fwrite(w.bytes.data(), 1, w.bytes.size(), f) == w.bytes.size();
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
