/*
 * Asks the player for consent at start and keeps the answer in the preferences. Two stored values
 * work together: `showConsent` at 0 means the question is still open, and `setConsent` holds the
 * answer, 1 for yes. Time stands still while the question is open, and each of the three answers
 * hides the dialog and lets time run again.
 */
#include "level/ConsentScript.h"

#include <string>

#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"

namespace hg {

namespace {
constexpr const char* kSetConsent = "setConsent";
constexpr const char* kShowConsent = "showConsent";
constexpr const char* kComingFromOtherScene = "Coming_From_OtherScene";

std::string StoredConsent() { return std::to_string(Prefs::GetInt(kSetConsent)); }
}  // namespace

bool ConsentScript::showConsent() const { return Prefs::GetInt(kShowConsent) == 0; }

bool ConsentScript::getuserconsent() const { return Prefs::GetInt(kSetConsent) != 0; }

void ConsentScript::OnFirstFrame() {
    Time::SetTimeScale(showConsent() ? 0.0f : 1.0f);
    // After a change from another scene the dialog is left as it is; the flag is cleared below, so
    // it counts for one start only.
    if (Prefs::GetInt(kComingFromOtherScene) == 0) {
        const bool waiting = showConsent();
        ShowDialog(waiting);
        if (!waiting) {
            DebugLog(Prefs::GetInt(kSetConsent) == 1 ? "Consent Given as True" : "Consent Given as False");
        }
        DebugLog("Initailizing start called...");
    }
    if (Prefs::GetInt(kComingFromOtherScene) == 1) Prefs::SetInt(kComingFromOtherScene, 0);
}

void ConsentScript::OnAppQuit() {
    // The flag is stored, so without this a quit between scenes would make the next launch look
    // like a scene change.
    if (Prefs::GetInt(kComingFromOtherScene) == 1) Prefs::SetInt(kComingFromOtherScene, 0);
}

void ConsentScript::Yes() {
    ShowDialog(false);
    Prefs::SetInt(kShowConsent, 1);
    Prefs::SetInt(kSetConsent, 1);
    Time::SetTimeScale(1);
    DebugLog("Consent: Yes pressed Consent Given " + StoredConsent());
}

void ConsentScript::No() {
    ShowDialog(false);
    Prefs::SetInt(kShowConsent, 1);
    Prefs::SetInt(kSetConsent, 0);
    DebugLog("Consent: No pressed Consent Given " + StoredConsent());
    Time::SetTimeScale(1);
}

// Unlike No, leaves `showConsent` untouched: if the question was open, it is asked again at the
// next start.
void ConsentScript::Decline() {
    ShowDialog(false);
    Prefs::SetInt(kSetConsent, 0);
    DebugLog("Consent: Decline pressed Consent Given " + StoredConsent());
    Time::SetTimeScale(1);
}

void ConsentScript::openPrivacyPolicy() {
    Prefs::SetInt(kShowConsent, 1);
    Application::OpenURL(PrivacyPolicy);
}

// Reopens the dialog without stopping time or changing the stored answer.
void ConsentScript::ShowConsentDialog() { ShowDialog(true); }

void ConsentScript::ShowDialog(bool shown) {
    // A scene without a dialog object is accepted; the answers are still stored.
    if (dialog) dialog->SetActive(shown);
}

void ConsentScript::Describe(TypeInfo<ConsentScript>& t) {
    t.base<Behaviour>()
        .field("dialog", &ConsentScript::dialog)
        .field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
        .method("Yes", &ConsentScript::Yes)
        .method("No", &ConsentScript::No)
        .method("Decline", &ConsentScript::Decline)
        .method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .method("ShowConsentDialog", &ConsentScript::ShowConsentDialog)
        .method("showConsent", &ConsentScript::showConsent)
        .method("getuserconsent", &ConsentScript::getuserconsent);
}
HG_REGISTER_TYPE(ConsentScript)

}  // namespace hg
