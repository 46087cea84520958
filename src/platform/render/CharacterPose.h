#pragma once
// CharacterPose: the figure's poses and how a state name picks one (the mapping is
// CharacterModel's contract; see CharacterModel.h). A new kind of state gets its pose
// by adding its words to the keyword table in CharacterPose.cpp, where earlier words
// win, and a case to PoseFor.
#include <array>
#include <string_view>

#include "platform/core/Math.h"

namespace hg {

enum class PoseKind {
    Locomotion, Crouch, Airborne, Stance, Punch, PunchLeft, Swing, Kick, Chokehold, Uppercut, Throw, Aim, Recoil,
    KnockedOut, Dead, Swim, Carry, PickUp, Pull, Kneel, Water, Work, Shop, Drive, Paddle, Sit, Watch,
    Cradle,  // carries a small child in the crook of both arms
};

// One arm or leg, in degrees: `swing` forward (an arm up in front, a leg forward),
// `spread` out to the side, `bend` at the elbow (forward) or knee (backward).
struct LimbPose {
    float swing = 0;
    float spread = 0;
    float bend = 0;
};

struct CharacterPose {
    float drop = 0;       // scene units (for a 1.8 tall figure) the hips sink; below 0 they rise
    float bodyPitch = 0;  // degrees the whole figure tips forward about its feet (90 face down, -90 on its back)
    float lean = 0;       // degrees the torso leans forward at the hips
    float twist = 0;      // degrees the torso turns right
    float headPitch = 0;  // degrees the head nods down
    LimbPose leftArm, rightArm, leftLeg, rightLeg;
};

// How the figure's object moves and what the animator blends in.
struct CharacterMotion {
    float speed = 0;    // scene units per second over the ground
    float stride = 0;   // 0..1 through the walk cycle, advanced by the distance walked
    float seconds = 0;  // a running clock, for breathing while it stands
    float swim = 0;     // 0..1 blend into swimming
    float carry = 0;    // 0..1 blend into carrying
};

// The pose a state named `stateName` takes (the table in CharacterModel.h).
PoseKind PoseKindOf(std::string_view stateName);
// The pose of `kind` at `normalizedTime` through its state (loops repeat every 1).
CharacterPose PoseFor(PoseKind kind, float normalizedTime, const CharacterMotion& motion);
// `a` moved toward `b` by `t` (0..1).
CharacterPose Blend(const CharacterPose& a, const CharacterPose& b, float t);

// The figure's boxes: each a unit box's transform in the object's frame (feet at the
// origin, facing +Z) for a figure `height` tall, and which colour it wears. The face
// (eyes and mouth) and the hair sit on the front, top and back of the head.
enum class BodyColor { Skin, Shirt, Trousers, Shoes, Hair, Eyes, Mouth };
struct BodyPart {
    Mat4 transform{1};
    BodyColor color = BodyColor::Shirt;
};
enum BodyPartIndex {
    kHips, kTorso, kHead, kHair, kLeftEye, kRightEye, kMouth,
    kLeftUpperArm, kLeftLowerArm, kRightUpperArm, kRightLowerArm,
    kLeftUpperLeg, kLeftLowerLeg, kLeftFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot,
    kBodyPartCount
};
using Figure = std::array<BodyPart, kBodyPartCount>;
void BuildFigure(const CharacterPose& pose, float height, Figure& out);

}  // namespace hg
