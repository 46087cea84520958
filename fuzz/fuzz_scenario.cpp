// Each input is parsed as a scenario script.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/app/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    hg::ParseScenario(std::string_view(reinterpret_cast<const char*>(bytes), size));
    return 0;
}
