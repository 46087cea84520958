/*
 * Forwards gravity and ray questions to the function pointers last installed, answering zero
 * gravity or no hit while the pointer is null.
 */
#include "platform/core/SceneQueries.h"

namespace hg {

namespace {
// Built on first use, so Install also works during static initialisation.
SceneQueryAnswers& Answers() {
    static SceneQueryAnswers answers;
    return answers;
}
}  // namespace

void SceneQueries::Install(SceneQueryAnswers answers) { Answers() = answers; }

Vec3 SceneQueries::Gravity() { return Answers().gravity ? Answers().gravity() : Vec3(0); }

SceneObject* SceneQueries::FirstHit(Vec3 origin, Vec3 direction, float reach, uint32_t layerBits) {
    return Answers().firstHit ? Answers().firstHit(origin, direction, reach, layerBits) : nullptr;
}

}  // namespace hg
