// A step's contacts handed to behaviours once Bullet is done: nothing calls game code
// from inside a Bullet callback. Only behaviours whose type overrides the event's hook
// are called.
#include "platform/core/EngineAccess.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace hg {

using Impl = PhysicsWorld::Impl;

namespace {

// Calls `call` on the live behaviours of `object` that override `hook`.
template <class Call>
void SendToObject(SceneObject& object, uint32_t hook, Call call) {
    object.ForEachComponent([&](Component& component) {
        // Only behaviours have contact hook bits.
        if ((EngineAccess::Hooks(component) & hook) && component.IsLive()) call(static_cast<Behaviour&>(component));
    });
}

// The same for the collider's object, then for its body's object when that is another one.
template <class Call>
void SendToSide(Collider& self, const Ref<Rigidbody>& body, uint32_t hook, Call call) {
    SceneObject& object = self.Owner();
    SendToObject(object, hook, call);
    Rigidbody* rb = body.Get();
    if (rb && &rb->Owner() != &object) SendToObject(rb->Owner(), hook, call);
}

Collision CollisionFor(const Impl::ContactEvent& ev, bool forA) {
    Collision c;
    c.collider = forA ? ev.b : ev.a;
    c.rigidbody = forA ? ev.bodyB : ev.bodyA;
    c.relativeVelocity = forA ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
    c.contactCount = ev.pointCount;
    for (int i = 0; i < ev.pointCount; ++i) {
        c.contacts[i] = ev.points[i];
        if (!forA) c.contacts[i].normal = -c.contacts[i].normal;
    }
    if (c.contactCount > 0) c.normal = c.contacts[0].normal;
    return c;
}

}  // namespace

void Impl::Deliver(const ContactEvent& ev) {
    for (int side = 0; side < 2; ++side) {
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        // A callback may have switched either collider off: its contacts ended silently.
        if (!StillInWorld(a) || !StillInWorld(b)) return;
        const bool forA = side == 0;
        Collider& self = forA ? *a : *b;
        Collider& other = forA ? *b : *a;
        const Ref<Rigidbody>& body = forA ? ev.bodyA : ev.bodyB;
        switch (ev.kind) {
            case ContactKind::TriggerEnter:
                SendToSide(self, body, kHookTriggerEnter, [&](Behaviour& r) { r.OnTriggerEnter(other); });
                break;
            case ContactKind::TriggerStay:
                SendToSide(self, body, kHookTriggerStay, [&](Behaviour& r) { r.OnTriggerStay(other); });
                break;
            case ContactKind::TriggerExit:
                SendToSide(self, body, kHookTriggerExit, [&](Behaviour& r) { r.OnTriggerExit(other); });
                break;
            case ContactKind::CollisionEnter: {
                Collision collision = CollisionFor(ev, forA);
                SendToSide(self, body, kHookCollisionEnter, [&](Behaviour& r) { r.OnCollisionEnter(collision); });
                break;
            }
            case ContactKind::CollisionExit: {
                Collision collision = CollisionFor(ev, forA);
                SendToSide(self, body, kHookCollisionExit, [&](Behaviour& r) { r.OnCollisionExit(collision); });
                break;
            }
        }
    }
}

}  // namespace hg
