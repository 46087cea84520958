/*
 * Binds the names used in scene data to members of Patrol, Guard and Lamp. The two components are
 * registered under their type names; Patrol is not, as it is a plain value held inside Guard's
 * "patrol" field.
 */
#include "AssetsTestSupport.h"

namespace assets_test {

void Patrol::Describe(TypeInfo<Patrol>& t) {
    t.field("speed", &Patrol::speed).field("points", &Patrol::points).field("leader", &Patrol::leader);
}

// raisedBy and hadPartnerAtCreate are left out of the list, so they are not described as data and
// stay plain results for tests to read.
void Guard::Describe(TypeInfo<Guard>& t) {
    t.base<Behaviour>()
        .field("health", &Guard::health)
        .field("speed", &Guard::speed)
        .field("title", &Guard::title)
        .field("alert", &Guard::alert)
        .field("mood", &Guard::mood)
        .field("home", &Guard::home)
        .field("tint", &Guard::tint)
        .field("partner", &Guard::partner)
        .field("partners", &Guard::partners)
        .field("target", &Guard::target)
        .field("eye", &Guard::eye)
        .field("blood", &Guard::blood)
        .field("patrol", &Guard::patrol)
        .field("onAlarm", &Guard::onAlarm)
        .method("Raise", &Guard::Raise)
        .method("Shout", &Guard::Shout);
}
HG_REGISTER_TYPE(Guard)

void Lamp::Describe(TypeInfo<Lamp>& t) {
    t.base<Behaviour>()
        .field("on", &Lamp::on)
        .field("owner", &Lamp::owner)
        .field("anchor", &Lamp::anchor)
        .method("Toggle", &Lamp::Toggle);
}
HG_REGISTER_TYPE(Lamp)

}  // namespace assets_test
