#pragma once
// Where the data folder's files last only once the platform is told to keep them. The
// browser keeps its files in memory and copies them to IndexedDB when told; on desktop
// and Android a written file already lasts, and this does nothing.

namespace hg {

// Hands what was just written in the data folder to lasting storage. Returns at once;
// the browser finishes the copy in the background, and writes that come meanwhile are
// copied after it.
void KeepDataFolder();

}  // namespace hg
