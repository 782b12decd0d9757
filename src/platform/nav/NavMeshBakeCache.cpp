/*
 * Keeps finished navigation mesh bakes on disk, so that a bake with the same input can be loaded
 * instead of computed. The whole input is serialised into a key, and a hash of that key names the
 * entry. Storing writes the magic bytes, the key, the grid description, the tiles and a checksum,
 * through a temporary file. Loading reads the fields back in the same order and gives up at the
 * first mismatch, so a change to the layout must be made on both sides and deserves new magic
 * bytes.
 */
#include "platform/nav/NavMeshBakeCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <fmt/format.h>

#include "platform/nav/NavMeshBakeSettings.h"
#include "platform/nav/NavMeshGeometry.h"

namespace Engine {

namespace {

constexpr char kMagic[8] = {'L', 'C', 'N', 'A', 'V', 'C', '\0', '\1'};
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;
// Bounds the grid a loaded entry may declare: 64 by 64 tiles pass, 65 by 64 (4160) are refused.
constexpr int kMaxTiles = 4096;
// A new field in the settings must be added to InputKey (and this size raised with it).
static_assert(sizeof(NavMeshBakeSettings) == 16 * 4, "NavMeshBakeSettings changed: add the new field to InputKey");

// Serves both the entry names and the checksums, so changing it makes existing entries unusable.
std::uint64_t Fnv1a(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Copies the value's memory as it is, so entries have this machine's byte order and type sizes.
// Padding inside T would put undefined bytes into keys; pass plain numbers.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The length goes first so that neighbouring arrays cannot blur together: "ab" then "c" and "a"
// then "bc" give different bytes.
void PutBytes(std::string& out, const void* data, std::size_t size) {
    Put(out, static_cast<std::uint64_t>(size));
    out.append(static_cast<const char*>(data), size);
}

// Reads what Put wrote; every read checks that the bytes are there.
class Reader {
public:
    // Holds a reference: the string must outlive the reader, and end must not exceed its size.
    Reader(const std::string& bytes, std::size_t end) : m_Bytes(bytes), m_End(end) {}
    template <class T>
    bool Get(T& value) {
        // Compares with what is left rather than adding to m_At: m_At never passes m_End, so this
        // cannot wrap, whereas a huge size added to m_At could.
        if (m_End - m_At < sizeof(T)) return false;
        std::memcpy(&value, m_Bytes.data() + m_At, sizeof(T));
        m_At += sizeof(T);
        return true;
    }
    // Hands out a pointer into the string without copying; on failure the position stays where it
    // was.
    bool Span(std::size_t size, const char*& data) {
        if (m_End - m_At < size) return false;
        data = m_Bytes.data() + m_At;
        m_At += size;
        return true;
    }
    bool AtEnd() const { return m_At == m_End; }

private:
    const std::string& m_Bytes;
    std::size_t m_End;
    std::size_t m_At = 0;
};

bool ReadWhole(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), size);
    // A file that shrank since it was measured sets the fail bit on the short read and counts as
    // unreadable.
    return static_cast<bool>(in);
}

// Removes the oldest entries beyond the limit, never the one just written (other games may be
// pruning too: errors are fine).
void Prune(const std::filesystem::path& folder, const std::filesystem::path& written) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> entries;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".navmesh" || it->path() == written) continue;
        // Has its own error code: a file deleted between listing and this call is skipped, while
        // an error in ec would end the loop.
        std::error_code timeError;
        const auto time = it->last_write_time(timeError);
        if (!timeError) entries.emplace_back(time, it->path());
    }
    // One place is reserved for the entry just written. With a limit of 8, 7 others may stay, so
    // 10 others lose their 3 oldest.
    const auto others = static_cast<std::size_t>(NavMeshBakeCache::kMaxEntries - 1);
    if (entries.size() <= others) return;
    std::sort(entries.begin(), entries.end());
    const std::size_t extra = entries.size() - others;
    for (std::size_t i = 0; i < extra; ++i) std::filesystem::remove(entries[i].second, ec);
}

}  // namespace

std::string NavMeshBakeCache::InputKey(const NavMeshGeometry& geometry, const NavMeshBakeSettings& s) {
    std::string key;
    const auto& verts = geometry.Vertices();
    const auto& tris = geometry.Triangles();
    key.reserve(64 + verts.size() * sizeof(float) + tris.size() * sizeof(int) + geometry.WalkableTriangles().size());
    // Tiles are stored in Detour's binary format, so a Detour with another format version or
    // polygon reference size must get other keys.
    Put(key, static_cast<std::uint32_t>(DT_NAVMESH_MAGIC));
    Put(key, static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    Put(key, static_cast<std::uint32_t>(sizeof(dtPolyRef)));
    // Floats are keyed by their bits, without tolerance: the slightest change in a setting means a
    // new bake.
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight, s.minRegionArea,
                    s.mergeRegionArea, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError,
                    s.snapDistance, s.maxAgentRadius}) {
        Put(key, f);
    }
    Put(key, s.tileSize);
    Put(key, s.maxAgents);
    PutBytes(key, verts.data(), verts.size() * sizeof(float));
    PutBytes(key, tris.data(), tris.size() * sizeof(int));
    std::string walkable;
    walkable.reserve(geometry.WalkableTriangles().size());
    for (bool w : geometry.WalkableTriangles()) walkable.push_back(w ? '\1' : '\0');
    PutBytes(key, walkable.data(), walkable.size());
    Put(key, static_cast<std::uint64_t>(geometry.Obstacles().size()));
    for (const NavMeshGeometry::Obstacle& o : geometry.Obstacles()) {
        PutBytes(key, o.footprint.data(), o.footprint.size() * sizeof(o.footprint[0]));
        Put(key, o.minY);
        Put(key, o.maxY);
    }
    return key;
}

// Two inputs with the same hash share one file. Load tells them apart by the full key stored
// inside, and the later Store replaces the earlier entry.
std::filesystem::path NavMeshBakeCache::EntryPath(const std::string& inputKey) const {
    return m_Folder / fmt::format("{:016x}.navmesh", Fnv1a(inputKey.data(), inputKey.size()));
}

std::optional<NavMeshBuilder::Output> NavMeshBakeCache::Load(const std::string& inputKey) const {
    std::string bytes;
    if (m_Folder.empty() || !ReadWhole(EntryPath(inputKey), bytes)) return std::nullopt;
    // At least 16 bytes are needed here, or the subtraction for body below would wrap.
    if (bytes.size() < sizeof(kMagic) + sizeof(std::uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) return std::nullopt;
    const std::size_t body = bytes.size() - sizeof(std::uint64_t);
    std::uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof(checksum));
    if (checksum != Fnv1a(bytes.data(), body)) return std::nullopt;

    Reader in(bytes, body);
    const char* skip = nullptr;
    std::uint64_t inputSize = 0;
    const char* input = nullptr;
    if (!in.Span(sizeof(kMagic), skip) || !in.Get(inputSize) || inputSize != inputKey.size() || !in.Span(inputSize, input) ||
        std::memcmp(input, inputKey.data(), inputKey.size()) != 0) {
        return std::nullopt;
    }
    NavMeshBuilder::Output out;
    std::uint32_t tileCount = 0;
    if (!in.Get(out.origin.x) || !in.Get(out.origin.y) || !in.Get(out.origin.z) || !in.Get(out.tileWorldSize) || !in.Get(out.tilesX) ||
        !in.Get(out.tilesY) || !in.Get(out.maxPolygonsPerTile) || !in.Get(out.polygons) || !in.Get(tileCount)) {
        return std::nullopt;
    }
    // The product is taken in long long because two large ints could overflow; once it is within
    // kMaxTiles, the int product after it is fine. A 3 by 2 grid accepts 1 to 6 tiles.
    if (out.tilesX < 1 || out.tilesY < 1 || static_cast<long long>(out.tilesX) * out.tilesY > kMaxTiles || tileCount < 1 ||
        tileCount > static_cast<std::uint32_t>(out.tilesX * out.tilesY)) {
        return std::nullopt;
    }
    int polygons = 0;
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        int x = 0, y = 0, tilePolygons = 0, size = 0;
        const char* data = nullptr;
        // The minimum size keeps the header copy below within the tile's bytes and rules out a
        // negative size before the cast.
        if (!in.Get(x) || !in.Get(y) || !in.Get(tilePolygons) || !in.Get(size) || size < static_cast<int>(sizeof(dtMeshHeader)) ||
            !in.Span(static_cast<std::size_t>(size), data)) {
            return std::nullopt;
        }
        dtMeshHeader header;
        // Copied out because a tile can start at any offset in the file, not necessarily one
        // aligned for dtMeshHeader.
        std::memcpy(&header, data, sizeof(header));
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || header.x != x || header.y != y ||
            header.polyCount != tilePolygons || x < 0 || y < 0 || x >= out.tilesX || y >= out.tilesY) {
            return std::nullopt;
        }
        // The file's bytes go away when Load returns, so each tile gets its own block, from
        // Detour's allocator to match dtFree.
        auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
        if (!copy) return std::nullopt;
        std::memcpy(copy, data, static_cast<std::size_t>(size));
        out.tiles.emplace_back(copy, size, x, y, tilePolygons);
        polygons += tilePolygons;
    }
    if (!in.AtEnd() || polygons != out.polygons) return std::nullopt;
    return out;
}

// Failed and empty bakes are not stored; Load would refuse an entry without tiles anyway.
bool NavMeshBakeCache::Store(const std::string& inputKey, const NavMeshBuilder::Output& baked) const {
    if (m_Folder.empty() || !baked.error.empty() || baked.tiles.empty()) return false;
    std::string bytes(kMagic, sizeof(kMagic));
    PutBytes(bytes, inputKey.data(), inputKey.size());
    Put(bytes, baked.origin.x);
    Put(bytes, baked.origin.y);
    Put(bytes, baked.origin.z);
    Put(bytes, baked.tileWorldSize);
    Put(bytes, baked.tilesX);
    Put(bytes, baked.tilesY);
    Put(bytes, baked.maxPolygonsPerTile);
    Put(bytes, baked.polygons);
    Put(bytes, static_cast<std::uint32_t>(baked.tiles.size()));
    for (const NavMeshTileBlob& tile : baked.tiles) {
        Put(bytes, tile.X());
        Put(bytes, tile.Y());
        Put(bytes, tile.Polygons());
        Put(bytes, tile.Size());
        bytes.append(reinterpret_cast<const char*>(tile.Data()), static_cast<std::size_t>(tile.Size()));
    }
    // The hash is computed before Put appends it, so it covers everything except itself, as Load
    // expects.
    Put(bytes, Fnv1a(bytes.data(), bytes.size()));

    std::error_code ec;
    std::filesystem::create_directories(m_Folder, ec);
    const std::filesystem::path target = EntryPath(inputKey);
    // The temporary file sits beside the target so that rename stays within one file system and
    // replaces the entry in one step: readers see the old entry or the complete new one. Its
    // random ending also keeps Prune from counting it.
    std::string temp = target.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // close comes first in the condition so that it runs even after a short write; it can also
    // report a late write error.
    const bool ok = ::close(fd) == 0 && written == bytes.size();
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Prune(m_Folder, target);
    return true;
}

}  // namespace Engine
