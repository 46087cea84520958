// The addresses the menus open, read from config/links.json.
#include "screens/StoreLinks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/app/Application.h"
#include "platform/assets/ContentChecks.h"

namespace hg {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The privacy address is well formed whatever the arguments are, so a case that refuses to open it
// does so because of another entry.
std::string Links(const std::string& gamePage, const std::string& developerPage = "https://dev.example/") {
    return R"({"gamePage": ")" + gamePage + R"(", "developerPage": ")" + developerPage +
           R"(", "privacyPolicy": "https://dev.example/privacy"})";
}

// One bad entry withdraws the whole file. In the "a script" case the developer and privacy
// addresses are well formed, yet DeveloperPage() is empty and OpenPrivacyPolicy() opens nothing.
TEST(StoreLinks, AnAddressTheGameWouldNotOpenIsBrokenContentAndOpensNothing) {
    struct Case {
        const char* what;
        std::string links;
        std::string problem;  // after the file's label
    };
    // The texts pin the place as well as the reason. In the syntax error the comma is character
    // 37, so column 38 is the closing brace that follows it.
    const Case cases[] = {
        {"a script", Links("javascript:alert(1)"), ": /gamePage: the scheme \"javascript\" is not opened"},
        {"a local file", Links("market://details?id=x", "file:///etc/passwd"),
         ": /developerPage: the scheme \"file\" is not opened"},
        {"no host", Links("https://"), ": /gamePage: the address names no host"},
        {"a missing address", R"({"gamePage": "market://details?id=x"})", ": /developerPage: expects an address string, got nothing"},
        {"not a string", R"({"gamePage": 7})", ": /gamePage: expects an address string, got 7"},
        {"a syntax error", R"({"gamePage": "market://details?id=x",})", ": line 1, column 38: syntax error"},
        {"not an object", R"(["market://details?id=x"])", ": expects an object, got [\"market://details?id=x\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own content folder, and the file is written before the engine is built
        // from that folder's options.
        TempContent content;
        content.Write("config/links.json", c.links);
        SceneTestContext s(content.Options());
        std::vector<std::string> problems;
        (void)ValidateContent(problems);
        // Validation may report problems in other content too, so the test asks only that the
        // expected line is among them.
        EXPECT_THAT(problems, Contains(HasSubstr(content.root + "/config/links.json" + c.problem)));
        EXPECT_EQ(StoreLinks::GamePage(), "");
        EXPECT_EQ(StoreLinks::DeveloperPage(), "");
        Application::ClearOpenedAddresses();
        ::testing::internal::CaptureStderr();
        // Standard error is captured around this call alone, so the line checked below comes from
        // the attempt to open the address, not from the validation before it.
        StoreLinks::OpenPrivacyPolicy();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Application::OpenedAddresses().empty());
        EXPECT_THAT(log, HasSubstr(content.root + "/config/links.json: /privacyPolicy: not opened"));
    }
}

TEST(StoreLinks, TheShippedAddressesAreOpenedAsWritten) {
    TempContent content;
    content.Write("config/links.json", Links("market://details?id=games.x"));
    SceneTestContext s(content.Options());
    std::vector<std::string> problems;
    (void)ValidateContent(problems);
    // Only problems that mention links.json count here; the temporary content may lack other
    // files.
    EXPECT_THAT(problems, Not(Contains(HasSubstr("links.json"))));
    EXPECT_EQ(StoreLinks::GamePage(), "market://details?id=games.x");
    EXPECT_EQ(StoreLinks::DeveloperPage(), "https://dev.example/");
    EXPECT_EQ(StoreLinks::PrivacyPolicy(), "https://dev.example/privacy");
    Application::ClearOpenedAddresses();
    StoreLinks::OpenDeveloperPage();
    // Comparing the whole list proves that exactly one address was opened and that its final slash
    // was kept.
    EXPECT_EQ(Application::OpenedAddresses(), std::vector<std::string>{"https://dev.example/"});
}

}  // namespace
}  // namespace hg
