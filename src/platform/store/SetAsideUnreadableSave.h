#pragma once
#include <ctime>
#include <filesystem>

namespace Engine {

// Moves an unreadable save, with its "-wal", "-shm" and "-journal" companions, to
// "<save>.unreadable-YYYYMMDD-HHMMSS" (local time `when`), adding "-1", "-2", ... while any file of
// that name exists, so that nothing is ever overwritten. Returns the new path of the save.
// Throws StoreError when the file cannot be moved.
std::filesystem::path SetAsideUnreadableSave(const std::filesystem::path& save, const std::tm& when);

}  // namespace Engine
