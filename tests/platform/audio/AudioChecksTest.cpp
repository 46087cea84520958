#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempContent.h"
#include "platform/assets/ContentChecks.h"

namespace hg {
namespace {

std::string ShippedBytes(const char* contentPath) {
    std::ifstream in(std::filesystem::path(HG_CONTENT_DIR) / contentPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The validator finds every sound the content names that does not play to its end,
// naming the file and, where a field names it, the place.
TEST(AudioChecks, TheValidatorNamesEverySoundThatCannotPlay) {
    const std::string chime = ShippedBytes("audio/test_chime.ogg");
    ASSERT_GT(chime.size(), 1000u);
    // Its first page: the stream's identification header, without what decodes it.
    const std::string headerOnly = chime.substr(0, 58);
    // A mutation run's byte flips that made the decoder ask for an allocation of
    // 2^64 bytes: the damage is caught by the page's checksum before decoding.
    std::ifstream flippedFile(std::filesystem::path(HG_TEST_DATA_DIR) / "damaged/chime_flipped.ogg", std::ios::binary);
    const std::string flipped{std::istreambuf_iterator<char>(flippedFile), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(flipped.empty());
    const std::string cutOff = chime.substr(0, chime.size() - 200);

    struct Case {
        const char* what;
        const char* named;     // the clip path the scene's source names
        std::string file;      // what lies at that path; empty: nothing
        std::vector<const char*> expected;  // all in one problem; none: the content is valid
    };
    const Case kCases[] = {
        {"a sound that plays", "audio/chime.ogg", chime, {}},
        {"a missing file", "audio/gone.wav", "",
         {"/scenes/yard.json", "/objects/0/components/0", "/audio/gone.wav: not found"}},
        {"a file that is no sound", "audio/notes.ogg", "just some words",
         {"/scenes/yard.json", "/objects/0/components/0", "/audio/notes.ogg"}},
        {"a stream that stops after its header", "audio/broken.ogg", headerOnly,
         {"/audio/broken.ogg: the Ogg stream stops before its last page"}},
        {"a page damaged by flipped bytes", "audio/flipped.ogg", flipped,
         {"/audio/flipped.ogg: a damaged Ogg page (its checksum does not match) at byte 58"}},
        {"a cut-off file", "audio/cut.ogg", cutOff, {"/audio/cut.ogg", "cut-off"}},
        {"a broken file outside the audio folder", "voices/broken.ogg", headerOnly,
         {"/voices/broken.ogg: the Ogg stream stops before its last page"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempContent content;
        content.Write("build.json", R"({"scenes": ["scenes/yard.json"]})");
        content.Write("scenes/yard.json", std::string(R"({"objects": [{"name": "Radio", "components": [)") +
                                              R"({"type": "AudioSource", "clip": ")" + c.named + R"("}]}]})");
        if (!c.file.empty()) content.Write(c.named, c.file);
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        const bool valid = ValidateContent(problems).Ok();
        if (c.expected.empty()) {
            EXPECT_TRUE(valid) << ::testing::PrintToString(problems);
            continue;
        }
        EXPECT_FALSE(valid);
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return std::all_of(c.expected.begin(), c.expected.end(),
                               [&](const char* part) { return p.find(part) != std::string::npos; });
        })) << ::testing::PrintToString(problems);
    }
}

}  // namespace
}  // namespace hg
