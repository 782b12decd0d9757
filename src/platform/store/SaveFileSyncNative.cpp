#include "platform/store/SaveFileSync.h"

namespace Engine {

void SyncSaveFiles() {}

}  // namespace Engine
