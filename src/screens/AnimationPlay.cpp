/*
 * Copies six state names into a list in layer order when enabled, plays them, and can turn the
 * object toward the player each frame. The copy is made only on enabling, so a changed name takes
 * effect at the next enable.
 */
#include "screens/AnimationPlay.h"

#include "level/GameManager.h"

namespace hg {

void AnimationPlay::OnEnable() {
    selectedAnims = {baseLayer, underBody, rightArm, leftArm, upperBody, fullBody};
    if (auto* own = Owner().Get<Animator>()) animator = Ref<Animator>(own);
    if (animator) PlayAnims();
}

void AnimationPlay::PlayAnims() {
    if (!animator) return;
    constexpr int kLayers = 6;
    // The size test covers a call made before the list is filled. With baseLayer set to Idle and
    // the rest empty, layer 0 plays Idle and layers 1 to 5 play Null.
    for (int layer = 0; layer < kLayers && layer < static_cast<int>(selectedAnims.size()); ++layer) {
        const std::string& state = selectedAnims[layer];
        animator->Play(state.empty() ? "Null" : state, layer);
    }
    animator->speed = animatorSpeed;
}

void AnimationPlay::OnFrame() {
    if (!useLookAt) return;
    GameManager* gm = GameManager::GM.Get();
    if (!gm || !gm->player) return;
    Transform& self = GetTransform();
    const Vec3 player = gm->player->GetTransform().Position();
    // Aiming at its own height avoids tilting: from height 1.2, a player at (3, 0, 4) gives the
    // point (3, 1.2, 4).
    self.LookAt(Vec3(player.x, self.Position().y, player.z));
}

void AnimationPlay::Describe(TypeInfo<AnimationPlay>& t) {
    t.base<Behaviour>()
        .field("baseLayer", &AnimationPlay::baseLayer)
        .field("underBody", &AnimationPlay::underBody)
        .field("rightArm", &AnimationPlay::rightArm)
        .field("leftArm", &AnimationPlay::leftArm)
        .field("upperBody", &AnimationPlay::upperBody)
        .field("fullBody", &AnimationPlay::fullBody)
        .field("animator", &AnimationPlay::animator)
        .field("selectedAnims", &AnimationPlay::selectedAnims)
        .field("useLookAt", &AnimationPlay::useLookAt)
        .field("animatorSpeed", &AnimationPlay::animatorSpeed)
        .method("PlayAnims", &AnimationPlay::PlayAnims);
}
HG_REGISTER_TYPE(AnimationPlay)

}  // namespace hg
