#pragma once
// CharacterModel: draws its object as a character: a blocky figure of boxes (head
// with hair, eyes and mouth, torso, hips, upper and lower arms and legs, feet)
// standing on the object's origin, facing its forward, `height` tall at scale 1. The
// figure takes its pose from what the object's animation plays (its base layer's
// state and normalized time) and from how fast the object moves over the ground;
// poses ease into each other the way cross-fades would. Without an animation it
// stands, walks or runs as it moves. Each frame's animation step only follows how the
// object moves; the pose is taken when the figure is asked for (drawing it), from the
// game time and the state played then, so a frame that draws nothing poses nothing.
//
// The state's name picks the pose by the first of these words it contains (case,
// spaces, hyphens and underscores ignored), in this order:
//   dead, death, dying                                   Dead (falls onto its back, stays)
//   getknockout, getcounterknockout, knockedout          KnockedOut (staggers, collapses)
//   counterknockout2                                      Kick
//   counterknockout                                       Uppercut
//   knockout                                              Chokehold (the takedown from behind)
//   hitrecoil, hitreaction, gethit, hurt                  Recoil
//   throw                                                 Throw
//   autorifle, firing, fire, shoot, aim                   Aim (arms out at shoulder height)
//   kick                                                  Kick
//   swing, slash, chop, stab                              Swing (a weapon blow from overhead)
//   punch, attack, melee, strike                          Punch, or PunchLeft for a name ending in "b"
//   swim                                                  Swim
//   cradle, baby                                          Cradle (a child held in both arms)
//   carry, crate                                          Carry
//   pick                                                  PickUp (bends to the ground)
//   pull                                                  Pull
//   dig, plant, seed, knee                                Kneel (works the ground on its knees)
//   water                                                 Water (pours ahead of it)
//   table, work                                           Work (hands busy at waist height)
//   shop, buy                                             Shop
//   drive, driving, steer                                 Drive (seated, hands on a wheel)
//   paddle, raft, rowing                                  Paddle
//   sit                                                   Sit
//   watch, lookout, search                                Watch (a hand shading the eyes, looking about)
//   crouch, sneak                                         Crouch (walks crouched when moving)
//   airborne, jump                                        Airborne
//   alert, fightstance, stance, fight, guard              Stance (fists up)
// and any other name (Free Movement, Idle, Walk, Run, ...) is Locomotion: it stands,
// walks or runs by the object's speed. Animators written for a character name their
// states so; a new kind of state extends this table (CharacterPose.h).
#include <cstdint>
#include <string>

#include "platform/render/CharacterPose.h"
#include "platform/render/Renderer.h"

namespace hg {

class CharacterModel final : public Renderer {
public:
    float height = 1.8f;  // scene units, feet to the top of the head, before the object's scale
    // What the character wears and looks like; a template sets them so the hero, the
    // thugs and the passers-by read apart. The mouth is a darker shade of the skin.
    Color skinColor{0.87f, 0.68f, 0.55f, 1};
    Color hairColor{0.25f, 0.17f, 0.1f, 1};
    Color eyeColor{0.08f, 0.08f, 0.1f, 1};
    Color shirtColor{0.25f, 0.45f, 0.8f, 1};
    Color trousersColor{0.2f, 0.22f, 0.3f, 1};
    Color shoesColor{0.12f, 0.1f, 0.1f, 1};
    // Float parameters of the animation that blend the figure into swimming and into
    // carrying (0 none .. 1 fully); empty, or a name the controller lacks: not read.
    std::string swimParameter;
    std::string carryParameter;

    void OnEnable() override;
    void OnDisable() override;
    void Draw(DrawList& list, const DrawView& view) const override;

    // The figure posed as of now, in the object's frame (feet at the origin).
    const Figure& PosedFigure() const;

    static void Describe(TypeInfo<CharacterModel>& t);

private:
    friend class RenderSystem;
    // Follows the object's motion over `gameSeconds` since the last step; 0 holds the
    // pose (time scale 0).
    void Advance(float gameSeconds);
    // Eases `pose` toward the one of now over the seconds advanced since it was taken.
    void TakePose() const;

    bool moved = false;
    Vec3 lastPosition{0};
    float speed = 0;   // scene units per second over the ground, eased
    float stride = 0;  // 0..1 through the walk cycle
    // The pose is taken on demand, so it and what it caches change under const access.
    mutable bool posed = false;
    mutable bool poseStale = true;
    mutable float unposedSeconds = 0;
    mutable Ref<const Component> player;  // what animates the object, once found
    // The pose kind of the state last played, looked up once per state change.
    mutable bool stateKnown = false;
    mutable uint32_t stateHash = 0;
    mutable PoseKind stateKind = PoseKind::Locomotion;
    mutable CharacterPose pose;
    // Built from `pose` when first asked for after it changed.
    mutable Figure figure{};
    mutable bool figureStale = true;
};

}  // namespace hg
