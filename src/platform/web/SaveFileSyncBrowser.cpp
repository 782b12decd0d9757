#include <emscripten.h>

#include "platform/store/SaveFileSync.h"

namespace Engine {

void SyncSaveFiles() {
    // The page defines lodgecraftSyncSave (web/index.html); under node there is nothing to copy.
    EM_ASM({
        if (typeof lodgecraftSyncSave === 'function') lodgecraftSyncSave();
    });
}

}  // namespace Engine
