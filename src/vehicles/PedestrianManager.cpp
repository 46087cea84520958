/*
 * Builds a pool of pedestrian copies and places free ones on nodes. OnFirstFrame fills
 * pooledObjects, GetPooledObject draws one that is free, and Shoot positions, sets up and
 * activates it. Activation is what marks a pedestrian as taken; it is free again once inactive,
 * unless its EnemyAI_Alternate says it is dead.
 */
#include "vehicles/PedestrianManager.h"

#include "enemies/EnemyAI_Alternate.h"
#include "platform/navigation/NavAgent.h"
#include "vehicles/PedestrianBehaviour.h"

namespace hg {

namespace {
constexpr float kPlacedSpeed = 0.5f;
constexpr float kPlacedStoppingDistance = 0.3f;

bool IsFree(const Ref<SceneObject>& pedestrian) {
    if (!pedestrian || pedestrian->ActiveInHierarchy()) return false;
    const auto* ai = pedestrian->Get<EnemyAI_Alternate>();
    return !(ai && ai->isDead);
}
}  // namespace

void PedestrianManager::OnFirstFrame() {
    if (pedsToPool.empty()) return;
    for (int i = 0; i < noOfPeds; ++i) {
        const Ref<SceneObject> original = pedsToPool[Random::Range(0, static_cast<int>(pedsToPool.size()))];
        // An empty template slot uses up its turn, so the pool can end up smaller than noOfPeds.
        if (!original) continue;
        SceneObject& copy = SceneObject::Copy(*original);
        copy.SetActive(false);
        copy.SetParent(&Owner(), true);
        pooledObjects.push_back(copy);
    }
}

Ref<SceneObject> PedestrianManager::GetPooledObject() {
    int free = 0;
    for (const Ref<SceneObject>& pedestrian : pooledObjects) free += IsFree(pedestrian) ? 1 : 0;
    if (free == 0) return {};
    int pick = Random::Range(0, free);
    // With three free and pick 2, the first two lower it to 0 and the third is returned. IsFree is
    // tested first so that busy ones do not lower the count.
    for (const Ref<SceneObject>& pedestrian : pooledObjects) {
        if (IsFree(pedestrian) && pick-- == 0) return pedestrian;
    }
    return {};
}

void PedestrianManager::Shoot(Ref<SceneObject> node) {
    const Ref<SceneObject> pedestrian = GetPooledObject();
    if (!pedestrian || !node) return;
    pedestrian->GetTransform().SetPosition(node->GetTransform().Position());
    if (auto* walker = pedestrian->Get<PedestrianBehaviour>()) {
        // ParentNode has to be set first, since Select_Target_Node draws from its neighbours.
        walker->ParentNode = node;
        walker->Select_Target_Node();
    }
    if (auto* agent = pedestrian->Get<NavAgent>()) {
        agent->speed = kPlacedSpeed;
        agent->stoppingDistance = kPlacedStoppingDistance;
    }
    // Last, so that the pedestrian wakes already placed and set up.
    pedestrian->SetActive(true);
}

void PedestrianManager::Describe(TypeInfo<PedestrianManager>& t) {
    t.base<Behaviour>()
        .field("pedsToPool", &PedestrianManager::pedsToPool)
        .field("noOfPeds", &PedestrianManager::noOfPeds)
        .field("pooledObjects", &PedestrianManager::pooledObjects)
        .method("GetPooledObject", &PedestrianManager::GetPooledObject)
        .method("Shoot", &PedestrianManager::Shoot);
}
HG_REGISTER_TYPE(PedestrianManager)

}  // namespace hg
