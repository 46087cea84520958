#pragma once
// SceneQueries: what engine modules ask of the scene's physics without depending on
// the physics module (a tap picking the object it hit, particles falling). The
// physics module installs the answers at start-up; without it nothing is hit and
// nothing falls.
#include <cstdint>

#include "platform/core/Math.h"

namespace hg {

class SceneObject;

struct SceneQueryAnswers {
    // The world's gravity in scene units per second squared; 0 while no world runs.
    Vec3 (*gravity)() = nullptr;
    // The object of the nearest collider a ray hits within `reach` scene units on the
    // layers in `layerBits` (one bit per layer number), with every object's pose as it
    // is now; nullptr when it hits none.
    SceneObject* (*firstHit)(Vec3 origin, Vec3 direction, float reach, uint32_t layerBits) = nullptr;
};

namespace SceneQueries {
void Install(SceneQueryAnswers answers);
Vec3 Gravity();
SceneObject* FirstHit(Vec3 origin, Vec3 direction, float reach, uint32_t layerBits);
}  // namespace SceneQueries

}  // namespace hg
