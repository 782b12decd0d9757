#pragma once

namespace Engine {

// Tells the file system that the save's files changed. On the desktop the files are on disk when
// SQLite returns; the browser keeps them in memory and copies them to IndexedDB here (at most one
// copy on its way at a time). Called after each checkpoint, so a closed tab loses a few seconds at
// the most (the page copies again when it is hidden).
void SyncSaveFiles();

}  // namespace Engine
