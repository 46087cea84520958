#pragma once
// CharacterModel: draws its object as a character: a blocky figure of boxes (head,
// torso, hips, upper and lower arms and legs, feet) standing on the object's origin,
// facing its forward, `height` tall at scale 1. The figure takes its pose every
// frame from the Animator on the same object (its base layer's state name and
// normalized time; see CharacterPose.h for which names give which pose) and from how
// fast the object moves; without an animator it stands, walks or runs as it moves.
#include <string>

#include "platform/render/Renderer.h"

namespace hg {

class CharacterModel final : public Renderer {
public:
    float height = 1.8f;  // scene units, feet to the top of the head, before the object's scale
    Color skinColor{0.87f, 0.68f, 0.55f, 1};
    Color shirtColor{0.25f, 0.45f, 0.8f, 1};
    Color trousersColor{0.2f, 0.22f, 0.3f, 1};
    Color shoesColor{0.12f, 0.1f, 0.1f, 1};
    // Float parameters of the animator that blend the figure into swimming and into
    // carrying (0 none .. 1 fully); empty, or a name the controller lacks: not read.
    std::string swimParameter;
    std::string carryParameter;

    static void Describe(TypeInfo<CharacterModel>& t);
};

}  // namespace hg
