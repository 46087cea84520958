// Each input is read as a scene file and as a template file; whatever it builds is destroyed again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzContent.h"
#include "platform/assets/internal/SceneBuilder.h"
#include "platform/core/EngineAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const hg::FuzzContent content;
    for (bool asTemplate : {false, true}) {
        const std::string path = content.Write(asTemplate ? "templates/fuzz.json" : "scenes/fuzz.json", bytes, size);
        std::vector<hg::detail::BuiltComponent> built;
        if (auto roots = hg::detail::BuildContentFile(path, asTemplate, built)) {
            hg::EngineAccess::DestroyNow(roots.Value());
        }
    }
    return 0;
}
