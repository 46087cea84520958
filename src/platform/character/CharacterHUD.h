#pragma once
// CharacterHUD: the player's head-up display — a health bar, a slider that follows
// health, a red flash on damage and a line of text that fades. The controller that
// owns it refreshes it every physics step. Every reference may be left empty; its
// part of the display is then skipped.
#include <cstdint>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"

namespace hg {

class CharacterHUD : public Behaviour {
public:
    Ref<UIImage> Health_Filler;  // fill amount 0..1 shows health out of 100
    Ref<UIImage> damageImage;    // covers the screen; flashes on damage
    bool damaged = false;        // true: the next refresh flashes damageImage
    Ref<UISlider> healthSlider;  // its range is 0..maxHealth, its value the health
    Ref<UILabel> fadeLabel;      // the line FadeText shows
    Color flashColour{1, 0, 0, 0.55f};
    float flashSpeed = 5;        // how fast a flash clears, per second of game time

    // Health_Filler shows `val` out of 100.
    void GetHealth(float val);
    // Health_Filler shows the slider's value out of 100.
    void UpdateHealthNew();
    // Shows `textToFade` for `textTime` seconds, then fades it out over `fadeTime`
    // seconds, both in real time so the message finishes while the game is frozen.
    // A newer message replaces one still showing. (Code only: three arguments are more
    // than content calls carry.)
    void FadeText(const std::string& textToFade, float textTime, float fadeTime);

    // One refresh by the controller, `seconds` of game time after the last one.
    void Refresh(float currentHealth, float maxHealth, float seconds);

    static void Describe(TypeInfo<CharacterHUD>& t);

private:
    Routine ShowThenFade(uint32_t message, float textTime, float fadeTime);
    uint32_t latestMessage = 0;
};

}  // namespace hg
