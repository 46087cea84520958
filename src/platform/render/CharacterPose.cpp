/*
 * Works out how a blocky figure stands at one moment and where its boxes go. A state name becomes
 * a PoseKind through the keyword table, PoseFor turns the kind, the state's time and the motion
 * into joint angles, and BuildFigure turns those angles into box transforms. Blend mixes two poses
 * joint by joint, both for the carry and swim overlays here and for callers that ease between
 * poses. Nothing is remembered between calls, so the same input gives the same pose. Angles are in
 * degrees and lengths in units of the unscaled figure.
 */
#include "platform/render/CharacterPose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace hg {
namespace {

// The word must be lower case without spaces, hyphens or underscores, because PoseKindOf strips
// those from the name before it searches; any other spelling would not match.
struct Keyword {
    const char* word;
    PoseKind kind;
};

// Earlier words win: "getknockout" before "knockout", "throw" before "rowing", "baby"
// before "carry".
constexpr Keyword kKeywords[] = {
    {"dead", PoseKind::Dead}, {"death", PoseKind::Dead}, {"dying", PoseKind::Dead},
    {"getknockout", PoseKind::KnockedOut}, {"getcounterknockout", PoseKind::KnockedOut},
    {"knockedout", PoseKind::KnockedOut},
    {"counterknockout2", PoseKind::Kick}, {"counterknockout", PoseKind::Uppercut}, {"knockout", PoseKind::Chokehold},
    {"hitrecoil", PoseKind::Recoil}, {"hitreaction", PoseKind::Recoil}, {"gethit", PoseKind::Recoil},
    {"hurt", PoseKind::Recoil},
    {"throw", PoseKind::Throw},
    {"autorifle", PoseKind::Aim}, {"firing", PoseKind::Aim}, {"fire", PoseKind::Aim}, {"shoot", PoseKind::Aim},
    {"aim", PoseKind::Aim},
    {"kick", PoseKind::Kick},
    {"swing", PoseKind::Swing}, {"slash", PoseKind::Swing}, {"chop", PoseKind::Swing}, {"stab", PoseKind::Swing},
    {"punch", PoseKind::Punch}, {"attack", PoseKind::Punch}, {"melee", PoseKind::Punch}, {"strike", PoseKind::Punch},
    {"swim", PoseKind::Swim},
    {"cradle", PoseKind::Cradle}, {"baby", PoseKind::Cradle},
    {"carry", PoseKind::Carry}, {"crate", PoseKind::Carry},
    {"pick", PoseKind::PickUp}, {"pull", PoseKind::Pull},
    {"dig", PoseKind::Kneel}, {"plant", PoseKind::Kneel}, {"seed", PoseKind::Kneel}, {"knee", PoseKind::Kneel},
    {"water", PoseKind::Water}, {"table", PoseKind::Work}, {"work", PoseKind::Work},
    {"shop", PoseKind::Shop}, {"buy", PoseKind::Shop},
    {"drive", PoseKind::Drive}, {"driving", PoseKind::Drive}, {"steer", PoseKind::Drive},
    {"paddle", PoseKind::Paddle}, {"raft", PoseKind::Paddle}, {"rowing", PoseKind::Paddle},
    {"sit", PoseKind::Sit},
    {"watch", PoseKind::Watch}, {"lookout", PoseKind::Watch}, {"search", PoseKind::Watch},
    {"crouch", PoseKind::Crouch}, {"sneak", PoseKind::Crouch},
    {"airborne", PoseKind::Airborne}, {"jump", PoseKind::Airborne},
    {"alert", PoseKind::Stance}, {"fightstance", PoseKind::Stance}, {"stance", PoseKind::Stance},
    {"fight", PoseKind::Stance}, {"guard", PoseKind::Stance},
};

constexpr float kTau = 2 * Math::kPi;

// Wraps a running time into one loop. Using floor keeps negative times in range too: -0.25 gives
// 0.75.
float Fraction(float t) { return t - std::floor(t); }
float Once(float t) { return Math::Clamp01(t); }
// 0 -> 1 -> 0 over t in 0..1.
float Arc(float t) { return std::sin(Math::kPi * Math::Clamp01(t)); }
// Eases from 0 at a to 1 at b with a flat start and end, and holds those values outside. a and b
// must differ, or the division has a zero divisor.
float Smooth(float a, float b, float t) {
    const float x = Math::Clamp01((t - a) / (b - a));
    return x * x * (3 - 2 * x);
}

// Positive swing lifts the limb forward, positive spread moves it away from the body on either
// side, and bend folds the elbow or knee.
LimbPose Limb(float swing, float spread, float bend) { return {swing, spread, bend}; }

CharacterPose Standing(const CharacterMotion& m) {
    CharacterPose p;
    const float breath = std::sin(m.seconds * 1.7f);
    p.leftArm = p.rightArm = Limb(2 * breath, 6, 10);
    p.lean = breath;
    return p;
}

// Starts from Standing and overwrites it as the speed rises, so an object at rest still breathes.
// speedForFull is the speed at which the stride reaches its full amplitude.
CharacterPose Walking(const CharacterMotion& m, float speedForFull, float amplitude) {
    CharacterPose p = Standing(m);
    const float pace = Math::Clamp01(m.speed / speedForFull);
    if (pace <= 0) return p;
    // Running fades in from speed 2.5 and is complete at 5; it lengthens the stride by up to half
    // and folds the elbows from 15 to 85 degrees.
    const float running = Math::Clamp01((m.speed - 2.5f) / 2.5f);
    const float a = amplitude * pace * (1 + 0.5f * running);
    const float s = std::sin(kTau * m.stride);
    // The knee folds only while its leg is behind the body. At speed 1.5, amplitude 28 and stride
    // 0.25, the left leg is 28 degrees forward with its knee at 5, and the right is 28 back with
    // its knee at 41.4.
    p.leftLeg = Limb(a * s, 0, std::max(0.0f, -s) * a * 1.3f + 5);
    p.rightLeg = Limb(-a * s, 0, std::max(0.0f, s) * a * 1.3f + 5);
    // Each arm swings against the leg on its own side, at 0.8 of the leg's angle.
    p.leftArm = Limb(-0.8f * a * s, 8, 15 + 70 * running);
    p.rightArm = Limb(0.8f * a * s, 8, 15 + 70 * running);
    p.lean = 4 * pace + 10 * running;
    p.drop = 0.03f * std::abs(std::cos(kTau * m.stride)) * pace;
    p.twist = 4 * s * pace;
    return p;
}

// The base for punches, swings, kicks and uppercuts, which overwrite some joints and keep the
// rest, so changing it changes those poses as well.
CharacterPose Guard(const CharacterMotion& m) {
    CharacterPose p;
    const float bob = std::sin(m.seconds * 4);
    p.drop = 0.08f + 0.015f * bob;
    p.lean = 8;
    p.leftLeg = Limb(12, 8, 18);
    p.rightLeg = Limb(-10, 8, 14);
    p.leftArm = Limb(55, -8, 115);
    p.rightArm = Limb(45, -8, 120);
    return p;
}

CharacterPose Sitting() {
    CharacterPose p;
    p.drop = 0.45f;
    // Equal swing and bend cancel out below the knee, so the shins hang upright. With this drop
    // the ankles end about 0.03 above the ground.
    p.leftLeg = p.rightLeg = Limb(88, 4, 88);
    p.leftArm = p.rightArm = Limb(20, 6, 40);
    return p;
}

CharacterPose Punching(bool leftLead, float t, const CharacterMotion& m) {
    CharacterPose p = Guard(m);
    // The factor 1.6 ends the blow early: the arm is fully out at t 0.31 and back on guard from
    // 0.63, where Arc clamps to 0.
    const float e = Arc(Once(t) * 1.6f);
    LimbPose& lead = leftLead ? p.leftArm : p.rightArm;
    // At full reach this is swing 90, spread 0 and bend 0: a straight arm pointing ahead from the
    // shoulder.
    lead = Limb(55 + 35 * e, -8 + 8 * e, 115 * (1 - e));
    p.twist = (leftLead ? 25.0f : -25.0f) * e;
    p.lean = 8 + 10 * e;
    return p;
}

CharacterPose Swinging(float t, const CharacterMotion& m) {
    CharacterPose p = Guard(m);
    const float c = Once(t);
    const float raise = Smooth(0, 0.35f, c), chop = Smooth(0.35f, 0.65f, c), rest = Smooth(0.75f, 1, c);
    // The three phases add up, each staying at 1 once done: swing goes from 30 to 170 when raised,
    // to 60 after the chop and to 40 at rest.
    p.rightArm = Limb(30 + 140 * raise - 110 * chop - 20 * rest, 10, 40 * raise - 30 * chop);
    p.lean = -5 * raise + 25 * chop - 10 * rest;
    p.twist = 20 * raise - 30 * chop;
    return p;
}

CharacterPose Kicking(float t, const CharacterMotion& m) {
    CharacterPose p = Guard(m);
    // The kick peaks at a third of the state and is over at two thirds; the lean then swings from
    // 8 forward to 17 back as a counterweight.
    const float e = Arc(Once(t) * 1.5f);
    p.rightLeg = Limb(-10 + 95 * e, 0, 70 * (1 - e) + 5);
    p.leftLeg = Limb(5, 8, 15);
    p.lean = 8 - 25 * e;
    p.leftArm = Limb(30, 35 * e, 60);
    p.rightArm = Limb(20, 40 * e, 50);
    return p;
}

CharacterPose Choking(float t) {
    CharacterPose p;
    // Two tugs for each loop of the state; the arms tighten in turn, as their bends take the pull
    // with opposite signs.
    const float pull = std::sin(kTau * Fraction(t) * 2);
    p.drop = 0.12f;
    p.lean = 12 + 4 * pull;
    p.headPitch = 10;
    p.leftArm = Limb(78, -18, 105 + 5 * pull);
    p.rightArm = Limb(72, -14, 110 - 5 * pull);
    p.leftLeg = Limb(20, 6, 30);
    p.rightLeg = Limb(-15, 6, 20);
    return p;
}

CharacterPose Uppercutting(float t, const CharacterMotion& m) {
    CharacterPose p = Guard(m);
    const float c = Fraction(t);
    // The wind-up peaks at 0.3 just as the hit begins, and the hit holds from 0.55 to 0.8. The arm
    // goes from 45 down to -20, then up to 140. Both are back at 0 when the loop ends, so
    // repeating does not jump.
    const float wind = Smooth(0, 0.3f, c) * (1 - Smooth(0.3f, 0.5f, c)), hit = Smooth(0.3f, 0.55f, c) * (1 - Smooth(0.8f, 1, c));
    p.rightArm = Limb(45 - 65 * wind + 95 * hit, -5, 120 - 30 * wind - 60 * hit);
    p.drop = 0.08f + 0.15f * wind;
    p.lean = 8 + 10 * wind - 20 * hit;
    p.twist = 15 * wind - 20 * hit;
    return p;
}

CharacterPose Throwing(float t, const CharacterMotion& m) {
    CharacterPose p = Standing(m);
    const float c = Once(t);
    // The arm winds up over the shoulder, whips forward to the release, then drops.
    const float windUp = Smooth(0, 0.4f, c), release = Smooth(0.4f, 0.65f, c), rest = Smooth(0.8f, 1, c);
    // Each outer Lerp takes over from the result of the inner ones, so the phases must stay in
    // this order: 10 up to 160, forward to 60, down to 10.
    const float swing = Math::Lerp(Math::Lerp(Math::Lerp(10.0f, 160.0f, windUp), 60.0f, release), 10.0f, rest);
    const float bend = Math::Lerp(Math::Lerp(10.0f, 95.0f, windUp), 10.0f, release);
    p.rightArm = Limb(swing, 15, bend);
    // The follow-through rises with the release and stays until the rest phase removes it.
    const float follow = release * (1 - rest);
    p.leftArm = Limb(40 * windUp * (1 - rest), 10, 20);
    p.twist = 30 * windUp * (1 - release) - 30 * follow;
    p.lean = -6 * windUp * (1 - release) + 18 * follow;
    p.leftLeg = Limb(20 * windUp * (1 - rest), 5, 10);
    p.rightLeg = Limb(-15 * windUp * (1 - rest), 5, 10);
    return p;
}

CharacterPose Aiming(float t) {
    CharacterPose p;
    // Four shots for each loop: the recoil jumps to 1 at every quarter and has almost gone halfway
    // to the next one, at about 0.0025.
    const float kick = std::exp(-Fraction(t * 4) * 12);
    p.rightArm = Limb(88 + 8 * kick, -4, 0);
    p.leftArm = Limb(80 + 6 * kick, -28, 30);
    p.twist = -12;
    p.headPitch = -3 * kick;
    p.leftLeg = Limb(10, 6, 8);
    p.rightLeg = Limb(-8, 6, 6);
    return p;
}

CharacterPose Recoiling(float t) {
    CharacterPose p;
    // The flinch is deepest at about t 0.36 and has passed by 0.71.
    const float s = Arc(Once(t) * 1.4f);
    p.lean = -25 * s;
    p.headPitch = -20 * s;
    p.drop = 0.05f * s;
    p.leftArm = Limb(30 * s, 35 * s + 6, 50);
    p.rightArm = Limb(25 * s, 40 * s + 6, 55);
    p.leftLeg = Limb(12 * s, 4, 15 * s);
    p.rightLeg = Limb(-12 * s, 4, 10 * s);
    return p;
}

// Falls onto its back over `fallStart`..`fallEnd` of the state and lies there.
CharacterPose Falling(float t, float fallStart, float fallEnd, bool stagger) {
    CharacterPose p;
    const float c = Once(t);
    // Without a stagger the sway is not computed at all: Dead passes a fallStart of 0, for which
    // Smooth(0, 0, c) would divide zero by zero.
    const float sway = stagger ? Smooth(0, fallStart, c) : 0;
    const float fall = Smooth(fallStart, fallEnd, c);
    p.lean = -15 * sway * (1 - fall);
    p.headPitch = -25 * sway * (1 - fall) + 10 * fall;
    // Negative pitch tips the figure backwards about its feet, so -90 leaves it face up. As t is
    // clamped, it stays down however long the state runs on.
    p.bodyPitch = -90 * fall;
    p.leftArm = Limb(20 * sway, 20 + 55 * fall, 40 * (1 - fall) + 10);
    p.rightArm = Limb(25 * sway, 20 + 60 * fall, 40 * (1 - fall) + 15);
    p.leftLeg = Limb(0, 12 * fall, 30 * sway * (1 - fall) + 15 * fall);
    p.rightLeg = Limb(0, 10 * fall, 25 * sway * (1 - fall));
    return p;
}

CharacterPose Swimming(float t, const CharacterMotion& m) {
    CharacterPose p;
    // Game time is added to the state's time so that the strokes go on even while the state's own
    // time stands still.
    const float f = Fraction(t + m.seconds * 0.6f);
    const float s = std::sin(kTau * f);
    p.bodyPitch = 82;
    p.headPitch = -35;
    p.leftArm = Limb(110 + 90 * s, 15, 20);
    p.rightArm = Limb(110 - 90 * s, 15, 20);
    // Three leg kicks to one arm stroke. The multiplier must stay whole, or the legs would jump
    // where f wraps.
    p.leftLeg = Limb(12 * std::sin(kTau * f * 3), 5, 10);
    p.rightLeg = Limb(-12 * std::sin(kTau * f * 3), 5, 10);
    return p;
}

// Overwrites only the arms and limits the lean, so it must run after the pose that moves the legs.
// A full run's lean of 14 becomes 4.
void CarryingArms(CharacterPose& p) {
    p.leftArm = Limb(65, -12, 75);
    p.rightArm = Limb(65, -12, 75);
    p.lean = std::min(p.lean, 4.0f);
}

// One forearm under the child, the other across its back.
void CradlingArms(CharacterPose& p) {
    p.leftArm = Limb(35, -25, 105);
    p.rightArm = Limb(50, -10, 85);
    // Caps the lean at 2 and then tips it back by 3, so the torso leans at least 1 degree
    // backwards.
    p.lean = std::min(p.lean, 2.0f) - 3;
    p.headPitch = 12;
}

CharacterPose PickingUp(float t) {
    CharacterPose p;
    // Reaches the ground halfway through the state and is upright again at the end; past the end
    // it stays upright.
    const float e = Arc(Once(t));
    p.lean = 75 * e;
    p.headPitch = 20 * e;
    p.drop = 0.3f * e;
    p.leftLeg = p.rightLeg = Limb(40 * e, 6, 75 * e);
    p.rightArm = Limb(75 * e, 5, 15);
    p.leftArm = Limb(45 * e, 10, 25);
    return p;
}

CharacterPose Pulling(float t) {
    CharacterPose p;
    // Runs from 0 to 1 and back twice in a loop. The torso goes from 30 degrees forward to 5 back
    // while the elbows fold from 20 to 70.
    const float s = 0.5f + 0.5f * std::sin(kTau * Fraction(t) * 2);
    p.drop = 0.15f;
    p.lean = 30 - 35 * s;
    p.headPitch = 15;
    p.leftArm = p.rightArm = Limb(70 - 10 * s, -10, 20 + 50 * s);
    p.leftLeg = Limb(40, 8, 60);
    p.rightLeg = Limb(-10, 8, 30);
    return p;
}

CharacterPose Kneeling(float t) {
    CharacterPose p;
    const float s = std::sin(kTau * Fraction(t) * 2);
    p.drop = 0.45f;
    p.lean = 35 + 10 * s;
    p.headPitch = 25;
    p.leftLeg = Limb(85, 5, 85);
    // The thigh hangs straight and the shin folds back, which brings this knee to about 0.04 above
    // the ground: 0.95 - 0.45 - 0.02 - 0.44.
    p.rightLeg = Limb(0, 5, 95);
    p.rightArm = Limb(45 + 25 * s, 0, 35);
    p.leftArm = Limb(40 - 15 * s, 5, 40);
    return p;
}

CharacterPose Watering(float t) {
    CharacterPose p;
    const float s = std::sin(kTau * Fraction(t));
    p.lean = 10;
    p.headPitch = 20;
    p.rightArm = Limb(60 + 8 * s, 5, 20);
    p.leftArm = Limb(15, 8, 30);
    p.twist = 10 * s;
    return p;
}

CharacterPose Working(float t) {
    CharacterPose p;
    const float s = std::sin(kTau * Fraction(t) * 2);
    p.lean = 15;
    p.headPitch = 25;
    p.leftArm = Limb(50 + 10 * s, -5, 55);
    p.rightArm = Limb(50 - 10 * s, -5, 55);
    return p;
}

CharacterPose Shopping(float t, const CharacterMotion& m) {
    CharacterPose p = Standing(m);
    p.rightArm = Limb(55 + 5 * Arc(Fraction(t)), 0, 30);
    p.headPitch = 10;
    return p;
}

CharacterPose Driving(const CharacterMotion& m) {
    CharacterPose p = Sitting();
    p.leftArm = p.rightArm = Limb(62, -6, 35);
    // Follows game time instead of the state's time, so the driver keeps swaying gently even in a
    // state that does not advance.
    p.twist = 3 * std::sin(m.seconds * 0.9f);
    return p;
}

CharacterPose Paddling(float t, const CharacterMotion& m) {
    CharacterPose p = Sitting();
    const float s = std::sin(kTau * Fraction(t + m.seconds * 0.5f));
    p.drop = 0.5f;
    p.leftLeg = p.rightLeg = Limb(80, 10, 40);
    p.leftArm = Limb(60 + 25 * s, -10, 30);
    p.rightArm = Limb(60 - 25 * s, -10, 30);
    p.twist = 25 * s;
    p.lean = 10;
    return p;
}

CharacterPose Crouching(const CharacterMotion& m) {
    CharacterPose p;
    const float pace = Math::Clamp01(m.speed / 1.5f);
    // The pace scales the whole cycle, so a figure at rest holds a still crouch and one at speed
    // 1.5 or above takes full steps.
    const float s = std::sin(kTau * m.stride) * pace;
    p.drop = 0.35f;
    p.lean = 22;
    p.leftLeg = Limb(50 + 18 * s, 6, 95 - 10 * s);
    p.rightLeg = Limb(50 - 18 * s, 6, 95 + 10 * s);
    p.leftArm = Limb(25 - 10 * s, 8, 35);
    p.rightArm = Limb(25 + 10 * s, 8, 35);
    return p;
}

// Looking about: a hand shading the eyes, the torso turning one way, then the other.
CharacterPose Watching(float t, const CharacterMotion& m) {
    CharacterPose p = Standing(m);
    // One look to both sides takes two loops of the state: the torso is turned 35 degrees one way
    // at t 0.5 and 35 the other way at 1.5.
    const float look = std::sin(kTau * Fraction(t * 0.5f));
    p.twist = 35 * look;
    p.headPitch = -8;
    p.rightArm = Limb(150, 20, 125);
    p.leftArm = Limb(5, 10, 20);
    return p;
}

CharacterPose InTheAir() {
    CharacterPose p;
    // A negative drop raises the hips above standing height.
    p.drop = -0.08f;
    p.leftLeg = Limb(35, 5, 65);
    p.rightLeg = Limb(10, 5, 45);
    p.leftArm = Limb(25, 40, 30);
    p.rightArm = Limb(15, 45, 30);
    return p;
}

// Does not clamp t; values outside 0..1 would overshoot the joint angles.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
LimbPose Lerp(const LimbPose& a, const LimbPose& b, float t) {
    return {Lerp(a.swing, b.swing, t), Lerp(a.spread, b.spread, t), Lerp(a.bend, b.bend, t)};
}

}  // namespace

// Reduces the name to lower-case letters without separators and returns the kind of the first
// table word found anywhere in it. "Get-Knock_Out" becomes "getknockout" and gives KnockedOut; an
// empty name matches nothing and gives Locomotion.
PoseKind PoseKindOf(std::string_view stateName) {
    std::string key;
    for (char c : stateName) {
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        if (c != ' ' && c != '_' && c != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const Keyword& k : kKeywords) {
        if (key.find(k.word) == std::string::npos) continue;
        // Applies only when a punch word matched first: "Attack_B" becomes "attackb" and leads
        // with the left arm, while "Stab" has already matched as a Swing.
        if (k.kind == PoseKind::Punch && !key.empty() && key.back() == 'b') return PoseKind::PunchLeft;
        return k.kind;
    }
    return PoseKind::Locomotion;
}

// Builds the pose of the state first and then lays the carry and swim amounts over it. Some poses
// clamp t and hold their last moment, others wrap it and repeat, so t may go beyond 1.
CharacterPose PoseFor(PoseKind kind, float t, const CharacterMotion& m) {
    CharacterPose p;
    switch (kind) {
        case PoseKind::Locomotion: p = Walking(m, 1.5f, 28); break;
        case PoseKind::Crouch: p = Crouching(m); break;
        case PoseKind::Airborne: p = InTheAir(); break;
        case PoseKind::Stance: p = Guard(m); break;
        case PoseKind::Punch: p = Punching(false, t, m); break;
        case PoseKind::PunchLeft: p = Punching(true, t, m); break;
        case PoseKind::Swing: p = Swinging(t, m); break;
        // Kicking clamps its time, so the wrap here is what makes a looping kick state repeat.
        case PoseKind::Kick: p = Kicking(Fraction(t), m); break;
        case PoseKind::Chokehold: p = Choking(t); break;
        case PoseKind::Uppercut: p = Uppercutting(t, m); break;
        case PoseKind::Throw: p = Throwing(t, m); break;
        case PoseKind::Aim: p = Aiming(t); break;
        case PoseKind::Recoil: p = Recoiling(t); break;
        case PoseKind::KnockedOut: p = Falling(t, 0.35f, 0.8f, true); break;
        case PoseKind::Dead: p = Falling(t, 0, 0.5f, false); break;
        case PoseKind::Swim: p = Swimming(t, m); break;
        case PoseKind::Carry:
            p = Walking(m, 1.5f, 22);
            CarryingArms(p);
            break;
        case PoseKind::Cradle:
            p = Walking(m, 1.5f, 20);
            CradlingArms(p);
            break;
        case PoseKind::PickUp: p = PickingUp(t); break;
        case PoseKind::Pull: p = Pulling(t); break;
        case PoseKind::Kneel: p = Kneeling(t); break;
        case PoseKind::Water: p = Watering(t); break;
        case PoseKind::Work: p = Working(t); break;
        case PoseKind::Shop: p = Shopping(t, m); break;
        case PoseKind::Drive: p = Driving(m); break;
        case PoseKind::Paddle: p = Paddling(t, m); break;
        case PoseKind::Sit: p = Sitting(); break;
        case PoseKind::Watch: p = Watching(t, m); break;
    }
    // Only the arms and the lean differ between the two poses, so the legs keep their motion. With
    // carry 0.5 an arm at swing 0 rises to 32.5, half of 65.
    if (m.carry > 0 && kind != PoseKind::Carry && kind != PoseKind::Cradle) {
        CharacterPose carrying = p;
        CarryingArms(carrying);
        p = Blend(p, carrying, Math::Clamp01(m.carry));
    }
    // Comes after carrying on purpose: a full swim amount replaces the whole pose, carried load
    // included.
    if (m.swim > 0 && kind != PoseKind::Swim) p = Blend(p, Swimming(t, m), Math::Clamp01(m.swim));
    return p;
}

// Mixes the angles in a straight line, so a body pitch of 0 and one of -90 meet at -45. A field
// added to CharacterPose must be added here as well, or it drops to its default in every blended
// pose.
CharacterPose Blend(const CharacterPose& a, const CharacterPose& b, float t) {
    CharacterPose p;
    p.drop = Lerp(a.drop, b.drop, t);
    p.bodyPitch = Lerp(a.bodyPitch, b.bodyPitch, t);
    p.lean = Lerp(a.lean, b.lean, t);
    p.twist = Lerp(a.twist, b.twist, t);
    p.headPitch = Lerp(a.headPitch, b.headPitch, t);
    p.leftArm = Lerp(a.leftArm, b.leftArm, t);
    p.rightArm = Lerp(a.rightArm, b.rightArm, t);
    p.leftLeg = Lerp(a.leftLeg, b.leftLeg, t);
    p.rightLeg = Lerp(a.rightLeg, b.rightLeg, t);
    return p;
}

namespace {

// Proportions of the figure at its natural height; BuildFigure scales them.
constexpr float kNaturalHeight = 1.83f;
// Goes with the leg lengths in AddLimb: the leg hangs from 0.93, two segments of 0.44 leave 0.05,
// and the foot box fills that gap. Change them together.
constexpr float kHipHeight = 0.95f;
const Vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

Mat4 Rotate(Mat4 m, float degrees, Vec3 axis) { return glm::rotate(m, degrees * Math::kDegToRad, axis); }
// The scale comes last so that it shapes this box alone. Joints further out must be built from the
// unscaled joint matrix, or they would be stretched too.
Mat4 Box(const Mat4& joint, Vec3 center, Vec3 size) { return glm::scale(glm::translate(joint, center), size); }

// An arm or leg hanging from `joint`: swing forward (about -X), spread outward
// (about Z, mirrored for the left side), bend at the middle joint.
void AddLimb(const Mat4& joint, const LimbPose& limb, bool rightSide, bool arm, BodyPart* upper, BodyPart* lower,
             BodyPart* foot) {
    Mat4 m = Rotate(joint, rightSide ? limb.spread : -limb.spread, kZ);
    m = Rotate(m, -limb.swing, kX);
    const float upperLength = arm ? 0.3f : 0.44f;
    const float lowerLength = arm ? 0.3f : 0.44f;
    const Vec3 upperSize = arm ? Vec3(0.12f, upperLength, 0.12f) : Vec3(0.16f, upperLength, 0.16f);
    const Vec3 lowerSize = arm ? Vec3(0.1f, lowerLength, 0.1f) : Vec3(0.13f, lowerLength, 0.13f);
    upper->transform = Box(m, Vec3(0, -upperLength / 2, 0), upperSize);
    Mat4 middle = glm::translate(m, Vec3(0, -upperLength, 0));
    // Elbows and knees fold in opposite directions: a forearm comes forward, a shin goes back.
    middle = Rotate(middle, arm ? -limb.bend : limb.bend, kX);
    lower->transform = Box(middle, Vec3(0, -lowerLength / 2, 0), lowerSize);
    // The foot sits in the shin's frame and turns with the knee. Arms pass a null foot.
    if (foot) foot->transform = Box(middle, Vec3(0, -lowerLength - 0.03f, 0.06f), Vec3(0.14f, 0.07f, 0.27f));
}

}  // namespace

void BuildFigure(const CharacterPose& pose, float height, Figure& out) {
    // A height of zero or less falls back to the natural size, and a height of 0.915 gives a scale
    // of 0.5.
    const float s = (height > 0 ? height : kNaturalHeight) / kNaturalHeight;
    // A figure lying down rests on its back or front rather than half in the ground.
    const float lying = std::abs(std::sin(pose.bodyPitch * Math::kDegToRad));
    Mat4 root = glm::scale(Mat4(1), Vec3(s));
    // The lift is applied before the pitch, so it points straight up however the body lies. At
    // full pitch it is 0.12, about half of the torso's depth of 0.25.
    root = glm::translate(root, Vec3(0, 0.12f * lying, 0));
    root = Rotate(root, pose.bodyPitch, kX);
    // Nothing pulls the feet to the ground: a pose has to pair its drop with leg angles that take
    // up the same height, or the figure floats or sinks.
    const Mat4 hips = glm::translate(root, Vec3(0, kHipHeight - pose.drop, 0));
    out[kHips] = {Box(hips, Vec3(0, 0.02f, 0), Vec3(0.36f, 0.16f, 0.22f)), BodyColor::Trousers};

    // Twisting first makes the lean follow the way the chest faces. The legs hang from the hips
    // and do not turn with it.
    Mat4 torso = Rotate(hips, pose.twist, kY);
    torso = Rotate(torso, pose.lean, kX);
    out[kTorso] = {Box(torso, Vec3(0, 0.36f, 0), Vec3(0.44f, 0.56f, 0.25f)), BodyColor::Shirt};
    const Mat4 neck = Rotate(glm::translate(torso, Vec3(0, 0.64f, 0)), pose.headPitch, kX);
    out[kHead] = {Box(neck, Vec3(0, 0.14f, 0.01f), Vec3(0.24f, 0.26f, 0.25f)), BodyColor::Skin};
    // The hair caps the head and covers its back; the face looks out of the front.
    out[kHair] = {Box(neck, Vec3(0, 0.24f, -0.02f), Vec3(0.26f, 0.08f, 0.27f)), BodyColor::Hair};
    // The front of the head lies at 0.01 + 0.125 = 0.135, so features centred there stick out by
    // half their depth of 0.02 and are not hidden inside the head.
    out[kLeftEye] = {Box(neck, Vec3(-0.055f, 0.17f, 0.135f), Vec3(0.045f, 0.035f, 0.02f)), BodyColor::Eyes};
    out[kRightEye] = {Box(neck, Vec3(0.055f, 0.17f, 0.135f), Vec3(0.045f, 0.035f, 0.02f)), BodyColor::Eyes};
    out[kMouth] = {Box(neck, Vec3(0, 0.07f, 0.135f), Vec3(0.08f, 0.02f, 0.02f)), BodyColor::Mouth};

    for (const bool right : {false, true}) {
        const float side = right ? 1.0f : -1.0f;
        // Shoulders hang from the torso, so twist and lean carry the arms along.
        const Mat4 shoulder = glm::translate(torso, Vec3(0.28f * side, 0.6f, 0));
        BodyPart* upperArm = &out[right ? kRightUpperArm : kLeftUpperArm];
        BodyPart* lowerArm = &out[right ? kRightLowerArm : kLeftLowerArm];
        AddLimb(shoulder, right ? pose.rightArm : pose.leftArm, right, true, upperArm, lowerArm, nullptr);
        // AddLimb writes only transforms, so the colours must be set here for every limb box.
        upperArm->color = BodyColor::Shirt;
        lowerArm->color = BodyColor::Skin;

        const Mat4 hip = glm::translate(hips, Vec3(0.1f * side, -0.02f, 0));
        BodyPart* upperLeg = &out[right ? kRightUpperLeg : kLeftUpperLeg];
        BodyPart* lowerLeg = &out[right ? kRightLowerLeg : kLeftLowerLeg];
        BodyPart* foot = &out[right ? kRightFoot : kLeftFoot];
        AddLimb(hip, right ? pose.rightLeg : pose.leftLeg, right, false, upperLeg, lowerLeg, foot);
        upperLeg->color = lowerLeg->color = BodyColor::Trousers;
        foot->color = BodyColor::Shoes;
    }
}

}  // namespace hg
