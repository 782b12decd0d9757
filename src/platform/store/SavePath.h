#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/store/KeyValueStore.h"

namespace Engine {

// Where the save lives, and the store that the --save option names.
class SavePath {
public:
    static constexpr std::string_view kMemory = ":memory:";

    // $XDG_DATA_HOME/lodgecraft/save.db; without it (or when it is not absolute)
    // ~/.local/share/lodgecraft/save.db. Throws StoreError when there is no home folder.
    static std::filesystem::path Default();

    // "" opens the default save, ":memory:" a store that keeps nothing, anything else that file.
    // Creates the save's folder. Throws StoreError when the path cannot be used.
    static std::unique_ptr<KeyValueStore> Open(std::string_view option);
};

}  // namespace Engine
