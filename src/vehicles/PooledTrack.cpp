#include "vehicles/PooledTrack.h"

#include "vehicles/TrafficPool.h"

namespace hg {

namespace {
constexpr float kRunLength = 100;
}  // namespace

void PooledTrack::OnFrame() {
    Transform& t = Owner().GetTransform();
    t.Translate(Vec3(0, 0, Time::DeltaTime() * static_cast<float>(trackSpeed)));
    TrafficPool* pool = TrafficPool::SharedInstance.Get();
    if (!pool) return;
    const Transform& frame = pool->Owner().GetTransform();
    // The pool keeps its copies as children: their local position is already in its frame.
    const Vec3 local = t.Parent() == &frame ? t.LocalPosition() : frame.InverseTransformPoint(t.Position());
    if (local.z < kRunLength) return;
    moveDelta = local.z - kRunLength;
    Owner().SetActive(false);
    pool->Shoot(moveDelta, local.x);
}

void PooledTrack::Describe(TypeInfo<PooledTrack>& t) {
    t.base<Behaviour>().field("trackSpeed", &PooledTrack::trackSpeed).field("moveDelta", &PooledTrack::moveDelta);
}
HG_REGISTER_TYPE(PooledTrack)

}  // namespace hg
