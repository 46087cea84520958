#include "platform/assets/Content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "AssetsTestSupport.h"

namespace assets_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ContentPaths, OnlyRelativePathsInsideTheFolderPass) {
    struct Case {
        std::string path;
        std::optional<std::string> normalised;  // none: refused
    };
    const Case cases[] = {
        {"scenes/level01.json", "scenes/level01.json"},
        {"./scenes/./level01.json", "scenes/level01.json"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../secret.json", std::nullopt},
        {"scenes/../../secret.json", std::nullopt},
        {"scenes/..", std::nullopt},
        {"scenes//level01.json", std::nullopt},
        {"scenes/", std::nullopt},
        {"scenes\\..\\secret.json", std::nullopt},
        {"C:/secret.json", std::nullopt},
        {"file:secret.json", std::nullopt},
        {std::string("scenes/a.json\0/../../x", 22), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto checked = Content::Check(c.path);
        ASSERT_EQ(checked.Ok(), c.normalised.has_value()) << (checked ? checked.Value() : checked.ErrorMessage());
        if (c.normalised) {
            EXPECT_EQ(checked.Value(), *c.normalised);
        }
    }
}

TEST(ContentPaths, SymbolicLinksCannotLeadOutsideTheFolder) {
    namespace fs = std::filesystem;
    TempContent content;
    const std::string outside = MakeTempDir("hg-outside");
    std::ofstream(outside + "/secret.json") << "{\"secret\": 1}";
    content.Write("inside.json", "{}");
    fs::create_symlink(outside + "/secret.json", content.root + "/leak.json");
    fs::create_directory_symlink(outside, content.root + "/elsewhere");
    fs::create_symlink(content.root + "/inside.json", content.root + "/alias.json");

    for (const char* path : {"leak.json", "elsewhere/secret.json"}) {
        SCOPED_TRACE(path);
        auto read = Content::ReadText(path);
        ASSERT_FALSE(read.Ok());
        EXPECT_THAT(read.ErrorMessage(), HasSubstr("leads outside the content folder"));
        EXPECT_FALSE(Content::Exists(path));
    }
    EXPECT_EQ(Content::ReadText("alias.json").Value(), "{}");
    EXPECT_THAT(Content::List("", ".json"), ElementsAre("alias.json", "inside.json"));

    // A root reached through a link is still the same folder.
    const std::string linkedRoot = outside + "/content-link";
    fs::create_directory_symlink(content.root, linkedRoot);
    Content::SetRoot(linkedRoot + "/");
    EXPECT_EQ(Content::ReadText("inside.json").Value(), "{}");
    EXPECT_FALSE(Content::ReadText("leak.json").Ok());
}

TEST(ContentFiles, ReadWholeFilesAndNameWhatIsMissing) {
    TempContent content;
    std::string bytes(40000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    content.Write("audio/clip.wav", bytes);
    content.Write("audio/b.ogg", "b");
    content.Write("audio/a.ogg", "a");
    content.Write("audio/deeper/c.ogg", "c");

    auto read = Content::ReadBytes("audio/clip.wav");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(std::string(read.Value().begin(), read.Value().end()), bytes);
    EXPECT_THAT(Content::List("audio", ".ogg"), ElementsAre("audio/a.ogg", "audio/b.ogg"));
    EXPECT_THAT(Content::List("audio", ".ogg", true), ElementsAre("audio/a.ogg", "audio/b.ogg", "audio/deeper/c.ogg"));
    EXPECT_TRUE(Content::List("nowhere", ".ogg").empty());

    auto missing = Content::ReadText("audio/none.ogg");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.ErrorMessage(), "content/audio/none.ogg: not found");
    EXPECT_FALSE(Content::Exists("audio/none.ogg"));
    EXPECT_TRUE(Content::Exists("audio/a.ogg"));

    auto folder = Content::ReadText("audio/deeper");
    ASSERT_FALSE(folder.Ok());
    EXPECT_THAT(folder.ErrorMessage(), HasSubstr("content/audio/deeper: cannot be"));
}

}  // namespace
}  // namespace assets_test
