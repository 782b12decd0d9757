#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/nav/NavMeshBakeSettings.h"

namespace Engine {

class NavMeshGeometry;

// One baked Detour tile, in memory from Detour's allocator. Freed unless Release() hands it on.
class NavMeshTileBlob {
public:
    NavMeshTileBlob() = default;
    NavMeshTileBlob(unsigned char* data, int size, int x, int y, int polygons)
        : m_Data(data), m_Size(size), m_X(x), m_Y(y), m_Polygons(polygons) {}
    NavMeshTileBlob(NavMeshTileBlob&& other) noexcept;
    NavMeshTileBlob& operator=(NavMeshTileBlob&& other) noexcept;
    NavMeshTileBlob(const NavMeshTileBlob&) = delete;
    NavMeshTileBlob& operator=(const NavMeshTileBlob&) = delete;
    ~NavMeshTileBlob();

    unsigned char* Data() const { return m_Data; }
    int Size() const { return m_Size; }
    int X() const { return m_X; }
    int Y() const { return m_Y; }
    int Polygons() const { return m_Polygons; }
    unsigned char* Release();

private:
    unsigned char* m_Data = nullptr;
    int m_Size = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Polygons = 0;
};

// Voxelises the geometry with Recast and builds Detour tile data. Internal to the nav folder.
class NavMeshBuilder {
public:
    struct Output {
        std::string error;  // empty on success
        std::vector<NavMeshTileBlob> tiles;  // only tiles that have polygons
        glm::vec3 origin{0};
        float tileWorldSize = 0;
        int tilesX = 0;
        int tilesY = 0;
        int maxPolygonsPerTile = 0;
        int polygons = 0;
    };

    // With a cache folder set, an input baked before (in this or an earlier run) is read back
    // from it, byte for byte what a fresh bake gives; new bakes are added to it.
    static Output Build(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings);
    // Where bakes are kept between runs (NavMeshBakeCache); empty, the default, bakes every time.
    // Set once at start-up, before any scene bakes.
    static void SetCacheFolder(std::filesystem::path folder);
    static const std::filesystem::path& CacheFolder();
    // Build without the cache.
    static Output Bake(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings);
    // Empty when the settings can be baked, else the reason and the range to use.
    static std::string ValidateSettings(const NavMeshBakeSettings& settings);
};

}  // namespace Engine
