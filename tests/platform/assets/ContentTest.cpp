/*
 * Tests reading from the content folder: which paths are accepted, how files are read and listed,
 * and how JSON text becomes values or an error. Path rules are checked as plain text first, then
 * against real symbolic links on disk. Reading tests create a TempContent folder and a
 * SceneTestContext built from its options, which tells Content where its root is. Many checks
 * concern messages, which must name the file and place, stay on one line and remain short.
 */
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
    // Single dots are dropped, while empty parts, a trailing slash, backslashes, colons and
    // control characters are refused. "scenes/.." is refused although it would lead back to the
    // root itself. The string with a zero byte is given its length of 22, since otherwise it would
    // end at that byte and become the valid "scenes/a.json".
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
        {"scenes/a.json\n[error] the store is damaged", std::nullopt},
        {"scenes/\x7f.json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto checked = Content::Check(c.path);
        ASSERT_EQ(checked.Ok(), c.normalised.has_value()) << (checked ? checked.Value() : checked.ErrorMessage());
        if (!checked) {
            // Some refused paths contain a newline, which must not split the message in two.
            EXPECT_EQ(checked.ErrorMessage().find('\n'), std::string::npos) << "one message, one line";
        }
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
    // Three links: a file outside, a folder outside, and a file inside. The last has to keep
    // working, so links are judged by where they lead and not refused outright.
    fs::create_symlink(outside + "/secret.json", content.root + "/leak.json");
    fs::create_directory_symlink(outside, content.root + "/elsewhere");
    fs::create_symlink(content.root + "/inside.json", content.root + "/alias.json");
    // Held in an optional so that the test can end this context and start another with a different
    // root.
    std::optional<SceneTestContext> s(content.Options());

    for (const char* path : {"leak.json", "elsewhere/secret.json"}) {
        SCOPED_TRACE(path);
        auto read = Content::ReadText(path);
        ASSERT_FALSE(read.Ok());
        EXPECT_THAT(read.ErrorMessage(), HasSubstr("leads outside the content folder"));
        // A file outside is reported as absent, so Exists agrees with ReadText.
        EXPECT_FALSE(Content::Exists(path));
    }
    EXPECT_EQ(Content::ReadText("alias.json").Value(), "{}");
    // Listing leaves out the link that leads outside but keeps the alias.
    EXPECT_THAT(Content::List("", ".json"), ElementsAre("alias.json", "inside.json"));

    // A root reached through a link is still the same folder.
    const std::string linkedRoot = outside + "/content-link";
    fs::create_directory_symlink(content.root, linkedRoot);
    s.reset();
    EngineOptions linked = content.Options();
    // The root is now a link and also ends in a slash; neither may make its own files look as if
    // they were outside.
    linked.contentDir = linkedRoot + "/";
    s.emplace(linked);
    EXPECT_EQ(Content::ReadText("inside.json").Value(), "{}");
    EXPECT_FALSE(Content::ReadText("leak.json").Ok());
}

TEST(ContentFiles, ReadWholeFilesAndNameWhatIsMissing) {
    TempContent content;
    std::string bytes(40000, '\0');
    // Because 7 is odd, the low byte runs through all 256 values, including zero and both newline
    // characters. A read in text mode or one that stops at a zero would be noticed.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    content.Write("audio/clip.wav", bytes);
    content.Write("audio/b.ogg", "b");
    content.Write("audio/a.ogg", "a");
    content.Write("audio/deeper/c.ogg", "c");
    SceneTestContext s(content.Options());

    auto read = Content::ReadBytes("audio/clip.wav");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(std::string(read.Value().begin(), read.Value().end()), bytes);
    // The result is sorted by path, although b was written first, and leaves out the subfolder
    // unless the third argument is true.
    EXPECT_THAT(Content::List("audio", ".ogg"), ElementsAre("audio/a.ogg", "audio/b.ogg"));
    EXPECT_THAT(Content::List("audio", ".ogg", true), ElementsAre("audio/a.ogg", "audio/b.ogg", "audio/deeper/c.ogg"));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Content::List("nowhere", ".ogg").empty());

    auto missing = Content::ReadText("audio/none.ogg");
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.ErrorMessage(), content.root + "/audio/none.ogg: not found");
    EXPECT_FALSE(Content::Exists("audio/none.ogg"));
    EXPECT_TRUE(Content::Exists("audio/a.ogg"));

    // The path exists but is a folder, so the message differs from "not found".
    auto folder = Content::ReadText("audio/deeper");
    ASSERT_FALSE(folder.Ok());
    EXPECT_THAT(folder.ErrorMessage(), HasSubstr(content.root + "/audio/deeper: cannot be"));
}

// Nested(2) gives "[[]]", so the argument is exactly the depth.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ContentJson, ValuesComeAsWrittenWithKeysInFileOrder) {
    // The key z stays before a, which shows that keys are not sorted. 3000000000 is above the
    // largest 32-bit int, 2147483647, and so becomes a float.
    auto read = Content::ParseJson(R"({"z": 1, "a": [true, null, 2.5, "x"], "big": 3000000000, "m": {}})", "t.json");
    ASSERT_TRUE(read.Ok()) << read.ErrorMessage();
    EXPECT_EQ(read->Describe(), R"({z: 1, a: [true, none, 2.5, "x"], big: 3e+09, m: {}})");
    EXPECT_EQ(read->Field("big")->Kind(), ValueKind::Float) << "beyond an int, a number widens";
    // The limit itself is accepted; one level more is refused in the next test.
    EXPECT_TRUE(Content::ParseJson(Nested(Content::kMaxJsonDepth), "t.json").Ok());
    // 3.4e38 lies just inside a float's range. 1e-50 is too small for a float to hold, but a tiny
    // number is accepted where a huge one is an error.
    EXPECT_TRUE(Content::ParseJson("[3.4e38, -3.4e38, 1e-50]", "t.json").Ok());
}

TEST(ContentJson, HostileTextIsRefusedWithLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    // Depth 1001 and depth 1000000 give the same column, so parsing stops at the first bracket
    // past the limit. Number errors point to the first digit, as column 7 in {"a": 1e999}, and a
    // repeated key to its closing quote, column 20. The truncated text has 11 characters and is
    // reported at column 12, one past its end.
    const Case cases[] = {
        {"one level too deep", Nested(Content::kMaxJsonDepth + 1), "t.json: line 1, column 1001: nests deeper than 1000"},
        {"deep enough to end the stack", Nested(1000000), "t.json: line 1, column 1001: nests deeper than 1000"},
        {"deep objects", "\n" + std::string(100000, '{'), "t.json: line 2, column 2: syntax error"},
        {"too large for a double", R"({"a": 1e999})", "t.json: line 1, column 7: a number beyond a float's range"},
        {"too large for a float", "[0,\n 3.5e38]", "t.json: line 2, column 2: the number 3.5e38 is beyond a float's range"},
        {"a key given twice", R"({"a": 1, "b": 2, "a": 3})", "t.json: line 1, column 20: the key \"a\" is given twice"},
        {"a key given twice in a large object", [] {
             // Forty different keys come before the repeated one, so a duplicate must also be
             // found in a large object.
             std::string text = "{";
             for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
             return text + "\"k7\": 1}";
         }(), "the key \"k7\" is given twice"},
        {"truncated", R"({"a": [1, 2)", "t.json: line 1, column 12: syntax error while parsing array"},
        {"empty", "", "t.json: line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"a raw newline in a string", "[\"fake\n[error] line\"]", "must be escaped"},
        {"a long bad string", "[\"" + std::string(5000, 'x') + "\x01\"]", "last read: \"\\\"xxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = Content::ParseJson(c.text, "t.json");
        ASSERT_FALSE(read.Ok());
        EXPECT_THAT(read.ErrorMessage(), HasSubstr(c.message));
        EXPECT_EQ(read.ErrorMessage().find('\n'), std::string::npos) << "one message, one line";
        // The bad string is over 5000 characters long, so the message has to quote just a part of
        // it.
        EXPECT_LT(read.ErrorMessage().size(), 300u) << read.ErrorMessage();
    }
}

TEST(ContentJson, FilesAreNamedAsTheContentFolderWasGiven) {
    TempContent content;
    content.Write("config/bad.json", "{\n  \"a\": tru\n}");
    SceneTestContext s(content.Options());
    auto read = Content::ReadJson("config/bad.json");
    ASSERT_FALSE(read.Ok());
    EXPECT_THAT(read.ErrorMessage(), HasSubstr(content.root + "/config/bad.json: line 2, column 11: syntax error"));
    // Problem joins file, pointer and text in the same form, so complaints about a value's meaning
    // read like parse errors.
    EXPECT_EQ(Content::Problem("config/bad.json", "/a", "expects true or false").message,
              content.root + "/config/bad.json: /a: expects true or false");
    EXPECT_THAT(Content::ReadJson("config/none.json").ErrorMessage(), HasSubstr(content.root + "/config/none.json: not found"));
}

TEST(ContentJson, MessagesQuoteContentShortAndEscaped) {
    EXPECT_EQ(Content::Quote("Radar"), "\"Radar\"");
    EXPECT_EQ(Content::Quote("a\nb\t\"c\"\x01"), R"("a\nb\t\"c\"\x01")");
    const std::string quoted = Content::Quote(std::string(100000, 'x'));
    EXPECT_LT(quoted.size(), 80u);
    // The dots are the last characters, so a shortened quotation can be told from a complete one.
    EXPECT_TRUE(quoted.ends_with("...")) << quoted;
    // A slash separates the parts of a JSON pointer, so one inside a key becomes ~1, and the tilde
    // itself becomes ~0 to keep the result unambiguous.
    EXPECT_EQ(Content::PointerPart("a/b~c"), "a~1b~0c");
    EXPECT_EQ(Content::PointerPart("x\n[error] y\x01"), R"(x\n[error] y\x01)");
    // Long keys are cut to 64 characters before the dots.
    EXPECT_EQ(Content::PointerPart(std::string(1000, 'k')), std::string(64, 'k') + "...");
}

}  // namespace
}  // namespace assets_test
