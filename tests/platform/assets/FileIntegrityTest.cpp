/*
 * Damages intact PNG and Ogg files in memory, one way at a time, and expects the integrity checks
 * to refuse each copy for the right reason. A table of Damage entries drives each test:
 * ExpectEachDamage copies the bytes, applies the edit, runs the check and looks for the reason in
 * the message. The first entry changes nothing, which proves that later refusals come from the
 * edit.
 */
#include "platform/assets/FileIntegrity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace assets_test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
    // vector, which the size check in ExpectEachDamage catches.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
    const char* reason;  // part of the refusal; empty: the file passes
};

void ExpectEachDamage(const Bytes& intact, std::function<hg::Result<void>(const Bytes&)> check,
                      const std::vector<Damage>& damages) {
    // Stops on a missing file, and keeps fixed offsets such as b[18] and resize(58) inside the
    // data.
    ASSERT_GT(intact.size(), 100u);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // A fresh copy each time, so damages do not add up.
        Bytes bytes = intact;
        d.apply(bytes);
        const auto result = check(bytes);
        if (*d.reason == '\0') {
            EXPECT_TRUE(result.Ok()) << result.ErrorMessage();
        } else {
            ASSERT_FALSE(result.Ok());
            EXPECT_NE(result.ErrorMessage().find(d.reason), std::string::npos) << result.ErrorMessage();
        }
    }
}

// Every way a shipped picture can be damaged is refused before a decoder sees it.
TEST(FileIntegrity, APngPassesOnlyWhole) {
    const Bytes emblem = ReadFile(std::filesystem::path(HG_CONTENT_DIR) / "textures/emblem.png");
    // A PNG has an 8-byte signature, then chunks that start with a 4-byte big-endian length.
    // Setting b[8] to 0x7f turns the header chunk's length of 13 into 2130706445. b[18] lies in
    // the width. Dropping 5 bytes cuts into the 12-byte end chunk.
    ExpectEachDamage(emblem, [](const Bytes& b) { return hg::FileIntegrity::CheckPng(b); },
                     {
                         {"the file as shipped", [](Bytes&) {}, ""},
                         {"a flipped byte in a chunk's data", [](Bytes& b) { b[b.size() / 2] ^= 0x40; },
                          "checksum does not match"},
                         {"a flipped byte in the header's size", [](Bytes& b) { b[18] ^= 0x01; },
                          "checksum does not match"},
                         {"cut short", [](Bytes& b) { b.resize(b.size() - 5); }, "cut off"},
                         {"only the signature", [](Bytes& b) { b.resize(8); }, "without its end chunk"},
                         {"a chunk length past the end", [](Bytes& b) { b[8] = 0x7f; }, "longer than the file"},
                         {"bytes after the end", [](Bytes& b) { b.push_back(0); }, "after the end"},
                         {"no signature", [](Bytes& b) { b[1] = 'Q'; }, "signature"},
                     });
}

TEST(FileIntegrity, AnOggStreamPassesOnlyWhole) {
    const Bytes chime = ReadFile(std::filesystem::path(HG_CONTENT_DIR) / "audio/test_chime.ogg");
    // Cutting at 58 leaves the first page whole, so its checksum still holds and only the missing
    // last page gives it away. Empty input is refused with that same message.
    ExpectEachDamage(chime, [](const Bytes& b) { return hg::FileIntegrity::CheckOgg(b); },
                     {
                         {"the file as shipped", [](Bytes&) {}, ""},
                         {"a flipped byte in a page", [](Bytes& b) { b[b.size() / 2] ^= 0x08; },
                          "checksum does not match"},
                         {"the first page's header", [](Bytes& b) { b[6] ^= 0x01; }, "(its checksum does not match) at byte 0"},
                         {"cut short", [](Bytes& b) { b.resize(b.size() - 200); }, "cut-off"},
                         {"the first page only", [](Bytes& b) { b.resize(58); }, "stops before its last page"},
                         {"garbage after the last page", [](Bytes& b) { b.insert(b.end(), {'O', 'g', 'g'}); },
                          "after the end of the stream"},
                         {"empty", [](Bytes& b) { b.clear(); }, "stops before its last page"},
                     });
}

}  // namespace
}  // namespace assets_test
