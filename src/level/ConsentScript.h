#pragma once
// The ad-consent dialog of the start scene. It keeps two stored keys: "setConsent"
// (1 = consent given) and "showConsent" (0 = the dialog still waits for an answer).
// While the dialog waits, the game stands still (time scale 0) until a button answers it.
#include <string>

#include "platform/core/Core.h"

namespace hg {

class ConsentScript : public Behaviour {
public:
    Ref<SceneObject> dialog;
    std::string PrivacyPolicy;  // address of the privacy policy page

    void OnFirstFrame() override;
    void OnAppQuit() override;

    void Yes();
    void No();
    // Answers nothing for good: the dialog comes back on the next start.
    void Decline();
    void openPrivacyPolicy();
    void ShowConsentDialog();

    bool showConsent() const;     // the dialog still waits for an answer
    bool getuserconsent() const;  // consent is given

    static void Describe(TypeInfo<ConsentScript>& t);

private:
    void ShowDialog(bool shown);
};

}  // namespace hg
