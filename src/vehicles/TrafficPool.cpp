/*
 * Builds a fixed set of inactive children once and then lends them out by their active state, so
 * there is no separate free list. Shoot and InitialTracks both take a copy from GetPooledObject,
 * place it and activate it, and the activation is what marks it as taken. OnFirstFrame fills the
 * list that they search, so it has to run first.
 */
#include "vehicles/TrafficPool.h"

namespace hg {

namespace {
constexpr float kInitialOffsets[] = {50, 100, 150, 200, 250, 300};
}  // namespace

void TrafficPool::OnCreate() { SharedInstance = this; }

void TrafficPool::OnFirstFrame() {
    pooledObjects.clear();
    if (objectsToPool.empty()) return;
    const Transform& frame = Owner().GetTransform();
    for (int i = 0; i < amountToPool; ++i) {
        const Ref<SceneObject> original = objectsToPool[temp];
        // Wraps round the templates: with three of them the index goes 0, 1, 2, 0. It moves on
        // before the empty check, so an empty slot uses up one of the amountToPool turns.
        temp = temp + 1 == static_cast<int>(objectsToPool.size()) ? 0 : temp + 1;
        if (!original) continue;
        SceneObject& copy = SceneObject::Copy(*original, frame.Position(), frame.Rotation());
        copy.SetParent(&Owner());
        copy.SetActive(false);
        pooledObjects.push_back(copy);
    }
}

Ref<SceneObject> TrafficPool::GetPooledObject() {
    for (const Ref<SceneObject>& copy : pooledObjects) {
        if (copy && !copy->ActiveInHierarchy()) return copy;
    }
    return {};
}

void TrafficPool::Shoot(float moveDelta, float lanePosition) {
    const Ref<SceneObject> copy = GetPooledObject();
    if (!copy) return;
    Transform& t = copy->GetTransform();
    // Without a poolStartPos the copy keeps the local height it already has.
    const float height = poolStartPos ? poolStartPos->GetTransform().Position().y : t.LocalPosition().y;
    t.SetLocalPosition(Vec3(lanePosition, height, moveDelta));
    copy->SetActive(true);
}

void TrafficPool::InitialTracks() {
    for (float offset : kInitialOffsets) {
        const Ref<SceneObject> copy = GetPooledObject();
        if (!copy) continue;
        Transform& t = copy->GetTransform();
        t.SetPosition(t.Position() + Vec3(offset, 0, 0));
        // Activated inside the loop so that the next search passes over this copy and finds
        // another.
        copy->SetActive(true);
    }
}

void TrafficPool::Describe(TypeInfo<TrafficPool>& t) {
    t.base<Behaviour>()
        .field("pooledObjects", &TrafficPool::pooledObjects)
        .field("objectsToPool", &TrafficPool::objectsToPool)
        .field("amountToPool", &TrafficPool::amountToPool)
        .field("poolStartPos", &TrafficPool::poolStartPos)
        .field("temp", &TrafficPool::temp)
        .method("GetPooledObject", &TrafficPool::GetPooledObject)
        .method("Shoot", &TrafficPool::Shoot)
        .method("InitialTracks", &TrafficPool::InitialTracks)
        .staticField("SharedInstance", &TrafficPool::SharedInstance);
}
HG_REGISTER_TYPE(TrafficPool)

}  // namespace hg
