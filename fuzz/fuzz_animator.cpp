// Each input is read and checked as an animator controller file.
#include <cstddef>
#include <cstdint>

#include "FuzzContent.h"
#include "platform/animation/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const hg::FuzzContent content;
    hg::ValidateController(content.Write("animators/fuzz.json", bytes, size));
    return 0;
}
