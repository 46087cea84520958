/*
 * Runs the consent dialog through simulated restarts and checks what is remembered between them.
 * The preference store is opened once per test and outlives the launches, while each Launch builds
 * a new scene context over it, so whatever a later launch knows must have come from the store.
 * Tests may write preferences before launching, press a button, launch again, and then read the
 * dialog's state, the time scale and the logged lines.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneTestContext.h"
#include "level/ConsentScript.h"
#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"

namespace hg {
namespace {

// Launches of the start scene's consent dialog over one store, as restarts of the app.
class ConsentLaunches : public ::testing::Test {
protected:
    ConsentLaunches() : dataDir(MakeTempDir("hg-consent")) { EXPECT_TRUE(Prefs::Open(dataDir, true).Ok()); }
    // The launch must end while the store is still open, because shutting down writes to it: the
    // flag for coming from another scene is reset on quitting.
    ~ConsentLaunches() override {
        launch.reset();
        Prefs::Close();
    }

    // Ends the running launch (if any) and starts a new one, up to its first frame.
    void Launch() {
        // The old launch goes first, so lines it logs while closing are cleared with the rest and
        // cannot be counted for the new one. The dialog and consent pointers belong to a launch
        // and are set anew below.
        launch.reset();
        DebugLines::Clear();
        Application::ClearOpenedAddresses();
        EngineOptions options;
        options.contentDir = HG_CONTENT_DIR;
        options.dataDir = dataDir;
        launch = std::make_unique<SceneTestContext>(options);
        dialog = &launch->Object("ConsentDialog");
        // The dialog starts hidden, so if it is active after the first frame the script opened it.
        dialog->SetActive(false);
        consent = &launch->Add<ConsentScript>();
        consent->dialog = dialog;
        consent->PrivacyPolicy = "https://example.com/privacy";
        launch->Frames(1);
    }
    // True only when the line was written exactly once since the last Launch; a repeated line
    // fails as well as a missing one.
    bool Logged(const std::string& line) const { return DebugLines::Count(line) == 1; }

    const std::string dataDir;
    std::unique_ptr<SceneTestContext> launch;
    SceneObject* dialog = nullptr;
    ConsentScript* consent = nullptr;
};

TEST_F(ConsentLaunches, ADueDialogHoldsTheGameStillUntilAButtonAnswersIt) {
    Launch();
    EXPECT_TRUE(dialog->ActiveSelf());
    EXPECT_TRUE(consent->showConsent());
    EXPECT_FALSE(consent->getuserconsent());
    EXPECT_TRUE(Logged("Initailizing start called..."));
    EXPECT_EQ(DebugLines::Count("Consent Given as False"), 0u);
    // Three simulated seconds pass to show that the game does not resume on its own.
    launch->Simulate(3);
    EXPECT_EQ(Time::TimeScale(), 0);

    consent->Yes();
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Logged("Consent: Yes pressed Consent Given 1"));
    EXPECT_TRUE(consent->getuserconsent());
    EXPECT_FALSE(consent->showConsent());
}

// Yes and No both settle the question and differ only in the stored consent. Decline stores no
// consent either, but leaves the question open, so the dialog returns and the time scale is 0
// again.
TEST_F(ConsentLaunches, DeclineBringsTheDialogBackAfterARestartYesAndNoDoNot) {
    struct Case {
        const char* button;
        void (*press)(ConsentScript&);
        const char* pressedLine;
        bool dialogAgain;
        const char* nextStartLine;  // written when the dialog stays away
    };
    const Case cases[] = {
        {"Yes", [](ConsentScript& c) { c.Yes(); }, "Consent: Yes pressed Consent Given 1", false,
         "Consent Given as True"},
        {"No", [](ConsentScript& c) { c.No(); }, "Consent: No pressed Consent Given 0", false,
         "Consent Given as False"},
        {"Decline", [](ConsentScript& c) { c.Decline(); }, "Consent: Decline pressed Consent Given 0", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each button starts from an empty store. The second Launch below keeps the store, and
        // that is what makes it a restart.
        Prefs::DeleteAll();
        Launch();
        c.press(*consent);
        EXPECT_TRUE(Logged(c.pressedLine));
        EXPECT_EQ(Time::TimeScale(), 1);

        Launch();
        EXPECT_EQ(dialog->ActiveSelf(), c.dialogAgain);
        EXPECT_EQ(Time::TimeScale(), c.dialogAgain ? 0 : 1);
        if (c.nextStartLine) {
            EXPECT_TRUE(Logged(c.nextStartLine));
        }
        EXPECT_TRUE(Logged("Initailizing start called..."));
    }
}

// The flag suppresses the whole start, log lines included, and is set back to 0 by that same
// start, so it works for one launch only.
TEST_F(ConsentLaunches, ComingFromAnotherSceneSkipsTheDialogOnceAndForgetsIt) {
    Prefs::SetInt("Coming_From_OtherScene", 1);
    Launch();
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_EQ(DebugLines::All().size(), 0u);
    EXPECT_EQ(Prefs::GetInt("Coming_From_OtherScene"), 0);
    EXPECT_EQ(Time::TimeScale(), 0);  // the answer is still due

    // Quitting forgets it too.
    Prefs::SetInt("Coming_From_OtherScene", 1);
    // Here the flag is set during a running launch and only the shutdown can clear it. The
    // following launch then shows the dialog, as the question was never answered.
    launch.reset();
    EXPECT_EQ(Prefs::GetInt("Coming_From_OtherScene"), 0);
    Launch();
    EXPECT_TRUE(dialog->ActiveSelf());
}

// Opening the policy stores an answer without consent, so the next start stays quiet and logs
// False. The dialog can still be brought up on request with ShowConsentDialog.
TEST_F(ConsentLaunches, ThePrivacyPolicyCountsAsAnAnswerAndOpensItsPage) {
    Launch();
    consent->openPrivacyPolicy();
    ASSERT_EQ(Application::OpenedAddresses().size(), 1u);
    EXPECT_EQ(Application::OpenedAddresses()[0], "https://example.com/privacy");
    EXPECT_FALSE(consent->getuserconsent());

    Launch();
    EXPECT_FALSE(dialog->ActiveSelf());
    EXPECT_TRUE(Logged("Consent Given as False"));
    consent->ShowConsentDialog();
    EXPECT_TRUE(dialog->ActiveSelf());
}

// The value 5 separates two readings of the same store: the getters treat anything other than 0 as
// set, while the start line compares with 1 and so reports False.
TEST_F(ConsentLaunches, AnyStoredConsentButZeroCountsAsGiven) {
    Prefs::SetInt("showConsent", 5);
    Prefs::SetInt("setConsent", 5);
    Launch();
    EXPECT_FALSE(consent->showConsent());
    EXPECT_TRUE(consent->getuserconsent());
    EXPECT_TRUE(Logged("Consent Given as False"));  // the log line asks for exactly 1
}

}  // namespace
}  // namespace hg
