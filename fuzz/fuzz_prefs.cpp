// Each input is the store's database file: the store opens it (or moves it aside as
// damaged) and every stored value is read under each type.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzContent.h"
#include "platform/prefs/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static const hg::FuzzContent content;
    const std::filesystem::path folder = content.DataFolder() / "store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.db", std::ios::binary).write(reinterpret_cast<const char*>(bytes),
                                                              static_cast<std::streamsize>(size));
    if (hg::Prefs::Open(folder.string())) {
        for (const std::string& key : hg::Prefs::Keys()) {
            hg::Prefs::Stored(key);
            hg::Prefs::GetInt(key);
            hg::Prefs::GetFloat(key);
            hg::Prefs::GetString(key);
            hg::Prefs::GetBool(key, false);
        }
    }
    hg::Prefs::Close();
    return 0;
}
