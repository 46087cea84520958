/*
 * Shows health, damage and a message on whichever UI parts are assigned. Refresh moves the slider
 * and flashes or fades the damage image, while FadeText starts a routine of its own for the
 * message; the two share no state.
 */
#include "platform/character/CharacterHUD.h"

namespace hg {

namespace {
void SetAlpha(UILabel& label, float alpha) { label.color.a = Math::Clamp01(alpha); }
}  // namespace

void CharacterHUD::GetHealth(float val) {
    if (Health_Filler) Health_Filler->SetFillAmount(val / 100);
}

void CharacterHUD::UpdateHealthNew() {
    if (Health_Filler && healthSlider) Health_Filler->SetFillAmount(healthSlider->Value() / 100);
}

void CharacterHUD::FadeText(const std::string& textToFade, float textTime, float fadeTime) {
    if (!fadeLabel) return;
    fadeLabel->text = textToFade;
    SetAlpha(*fadeLabel, 1);
    fadeLabel->SetEnabled(true);
    StartRoutine(ShowThenFade(++latestMessage, textTime, fadeTime));
}

// Each message has its own number. A routine that wakes to find a later one leaves the label
// alone, so an old fade cannot dim the new text.
Routine CharacterHUD::ShowThenFade(uint32_t message, float textTime, float fadeTime) {
    co_await Wait::RealSeconds(textTime);
    float faded = 0;
    // With a fadeTime of 0.5, alpha is 0.75 after 0.125 seconds of fading; a fadeTime of 0 skips
    // the loop, and with it the division.
    while (message == latestMessage && fadeLabel && faded < fadeTime) {
        SetAlpha(*fadeLabel, 1 - faded / fadeTime);
        co_await Wait::NextFrame{};
        faded += Time::UnscaledDeltaTime();
    }
    if (message == latestMessage && fadeLabel) SetAlpha(*fadeLabel, 0);
}

void CharacterHUD::Refresh(float currentHealth, float maxHealth, float seconds) {
    if (healthSlider) {
        healthSlider->maxValue = maxHealth;
        healthSlider->SetValue(currentHealth);
    }
    if (!damageImage) return;
    // The flash shows in full for one refresh; fading starts with the next.
    if (damaged) {
        damageImage->color = flashColour;
        damaged = false;
        return;
    }
    // At flashSpeed 5 and a step of 0.02, alpha loses a tenth each refresh: 0.55, then 0.495.
    damageImage->color.a = Math::Lerp(damageImage->color.a, 0.0f, flashSpeed * seconds);
}

void CharacterHUD::Describe(TypeInfo<CharacterHUD>& t) {
    t.base<Behaviour>()
        .field("Health_Filler", &CharacterHUD::Health_Filler)
        .field("damageImage", &CharacterHUD::damageImage)
        .field("damaged", &CharacterHUD::damaged)
        .field("healthSlider", &CharacterHUD::healthSlider)
        .field("fadeLabel", &CharacterHUD::fadeLabel)
        .field("flashColour", &CharacterHUD::flashColour)
        .field("flashSpeed", &CharacterHUD::flashSpeed)
        .method("GetHealth", &CharacterHUD::GetHealth)
        .method("UpdateHealthNew", &CharacterHUD::UpdateHealthNew);
}
HG_REGISTER_TYPE(CharacterHUD)

}  // namespace hg
