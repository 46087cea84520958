/*
 * Turns an object's movement and the animation state it plays into coloured boxes on a draw list.
 * Advance does the cheap part: it eases the ground speed, moves the stride on and marks the pose
 * stale. Draw goes through PosedFigure, which first lets TakePose refresh a stale pose and then
 * rebuilds the boxes; that order matters, because TakePose is what marks the figure stale. These
 * caches change under const access without a lock, so two threads must not draw the same model at
 * once.
 */
#include "platform/render/CharacterModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/PlayedAnimation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"

namespace hg {

void CharacterModel::OnEnable() {
    Renderer::OnEnable();
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->characters, *this);
}

void CharacterModel::OnDisable() {
    Renderer::OnDisable();
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->characters, *this);
}

void CharacterModel::Advance(float seconds) {
    const Vec3 here = GetTransform().Position();
    // The first step only records where the object stands; measured from the zero default, its
    // starting place would count as a stride.
    if (!moved) {
        lastPosition = here;
        moved = true;
    } else if (seconds > 0) {
        Vec3 step = here - lastPosition;
        // Only ground movement counts, so a fall or a lift ride does not make the legs walk.
        step.y = 0;
        const float distance = Math::Length(step);
        // A jump across the scene (a teleport, a respawn) is not a stride.
        const float walked = distance < 2 ? distance : 0;
        // Standing at rest changes neither the speed nor the stride.
        if (walked > 0 || speed != 0) {
            // The exponential makes the easing independent of the step length: 0.1 s closes about
            // 63% of the gap, in one step or in ten.
            speed = Math::Lerp(speed, walked / seconds, 1 - std::exp(-seconds * 10));
            const float scale = std::max(height, 0.1f) / 1.8f;
            // One walk cycle covers 1.5 units at height 1.8, so 0.75 units walked adds half a
            // cycle. A shorter figure steps faster, and the floor of 0.1 on the height keeps the
            // divisor above zero.
            stride = Math::Repeat(stride + walked / (1.5f * scale), 1);
        }
        // Moves on after a jump too, or the next step would measure the same jump again.
        lastPosition = here;
    }
    unposedSeconds += seconds;
    poseStale = true;
}

void CharacterModel::TakePose() const {
    CharacterMotion motion;
    motion.speed = speed;
    motion.stride = stride;
    motion.seconds = static_cast<float>(Time::GameTime());
    PoseKind kind = PoseKind::Locomotion;
    float normalizedTime = 0;
    const Component* animation = player.Get();
    if (!animation) {
        animation = PlayedAnimation::Player(Owner());
        player = animation;
    }
    if (PlayedState state; animation && PlayedAnimation::BaseState(*animation, state)) {
        if (!stateKnown || state.nameHash != stateHash) {
            stateKnown = true;
            stateHash = state.nameHash;
            stateKind = PoseKindOf(state.name);
        }
        kind = stateKind;
        normalizedTime = state.normalizedTime;
        if (!swimParameter.empty()) motion.swim = PlayedAnimation::FloatParameter(*animation, swimParameter);
        if (!carryParameter.empty()) motion.carry = PlayedAnimation::FloatParameter(*animation, carryParameter);
    }
    const CharacterPose target = PoseFor(kind, normalizedTime, motion);
    // Poses ease into each other the way cross-fades would; easing over the steps since
    // the last pose at once is the same exponential as easing over each of them.
    const float seconds = unposedSeconds;
    // The first pose is taken whole, having nothing to ease from. With no time advanced the old
    // pose stays as it is.
    pose = posed && seconds > 0 ? Blend(pose, target, 1 - std::exp(-seconds * 14)) : posed ? pose : target;
    posed = true;
    unposedSeconds = 0;
    poseStale = false;
    figureStale = true;
}

const Figure& CharacterModel::PosedFigure() const {
    if (poseStale) TakePose();
    if (figureStale) {
        BuildFigure(pose, height, figure);
        figureStale = false;
    }
    return figure;
}

void CharacterModel::Draw(DrawList& list, const DrawView&) const {
    const Mat4 world = GetTransform().LocalToWorld();
    const Color mouth{skinColor.r * 0.6f, skinColor.g * 0.4f, skinColor.b * 0.4f, skinColor.a};
    // BodyColor's numeric values index this array, so its order must follow the enum's.
    const std::array<Color, 7> colors = {skinColor, shirtColor, trousersColor, shoesColor, hairColor, eyeColor, mouth};
    for (const BodyPart& part : PosedFigure()) {
        list.AddMesh({PrimitiveMesh::Box, nullptr, {}, true, world * part.transform,
                      colors[static_cast<size_t>(part.color)]});
    }
}

void CharacterModel::Describe(TypeInfo<CharacterModel>& t) {
    t.base<Renderer>()
        .field("height", &CharacterModel::height)
        .field("skinColor", &CharacterModel::skinColor)
        .field("hairColor", &CharacterModel::hairColor)
        .field("eyeColor", &CharacterModel::eyeColor)
        .field("shirtColor", &CharacterModel::shirtColor)
        .field("trousersColor", &CharacterModel::trousersColor)
        .field("shoesColor", &CharacterModel::shoesColor)
        .field("swimParameter", &CharacterModel::swimParameter)
        .field("carryParameter", &CharacterModel::carryParameter);
}
HG_REGISTER_TYPE(CharacterModel)

}  // namespace hg
