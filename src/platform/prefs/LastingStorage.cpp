#include "platform/prefs/LastingStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hg {

void KeepDataFolder() {
#ifdef __EMSCRIPTEN__
    // The page's script (tools/web/pre.js) owns the copy and its queue.
    EM_ASM({
        if (Module.hgKeepDataFolder) Module.hgKeepDataFolder();
    });
#endif
}

}  // namespace hg
