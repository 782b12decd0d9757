#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/nav/NavMeshBuilder.h"

namespace Engine {

class NavMeshGeometry;
struct NavMeshBakeSettings;

// Baked meshes kept on disk between runs, so that a level whose geometry has not changed is not
// baked again. An entry is found by a hash of the bake's whole input (every vertex, triangle,
// obstacle and setting that shapes the mesh, and Detour's data version), and holds that input in
// full: it is used only when the input is byte for byte the same and its checksum holds, so a
// stale, truncated or damaged file is never read as a mesh; it is baked again and replaced.
// Files are written whole under a temporary name and renamed, so concurrent games never read a
// half-written one. Internal to the nav folder (NavMeshBuilder uses it).
class NavMeshBakeCache {
public:
    explicit NavMeshBakeCache(std::filesystem::path folder) : m_Folder(std::move(folder)) {}

    // The bake's input as the cache compares it.
    static std::string InputKey(const NavMeshGeometry& geometry, const NavMeshBakeSettings& settings);
    // The entry's file for an input key.
    std::filesystem::path EntryPath(const std::string& inputKey) const;

    // The mesh stored for exactly this input; nullopt when there is none or it cannot be trusted.
    std::optional<NavMeshBuilder::Output> Load(const std::string& inputKey) const;
    // Keeps a successful bake. False (nothing changed) when the folder cannot be written.
    bool Store(const std::string& inputKey, const NavMeshBuilder::Output& baked) const;

    // At most this many entries are kept: the oldest go when a new one is written.
    static constexpr int kMaxEntries = 16;

private:
    std::filesystem::path m_Folder;
};

}  // namespace Engine
