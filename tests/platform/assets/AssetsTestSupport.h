/*
 * Guard and Lamp combine described fields of many kinds with undescribed members that their hooks
 * and methods write. A test can load data into the former and read from the latter what ran, and
 * when.
 */
#pragma once
// Small component types the scene file tests build, and a throwaway content folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/assets/Content.h"
#include "platform/core/Core.h"

namespace assets_test {

using namespace hg;

enum class Mood { Calm = 0, Wary = 1, Angry = 2 };

}  // namespace assets_test

namespace hg {
// The numbers repeat the enumerators by hand and must be kept in step with them.
HG_ENUM_NAMES(assets_test::Mood, {"Calm", 0}, {"Wary", 1}, {"Angry", 2})
}  // namespace hg

namespace assets_test {

// Needed because Patrol refers to a Guard while Guard holds a Patrol by value.
class Guard;

struct Patrol {
    float speed = 1;
    std::vector<Vec3> points;
    Ref<Guard> leader;
    static void Describe(TypeInfo<Patrol>& t);
};

class Guard : public Behaviour {
public:
    int health = 100;
    float speed = 2;
    std::string title;
    bool alert = false;
    Mood mood = Mood::Calm;
    Vec3 home{0};
    Color tint;
    Ref<Guard> partner;
    std::vector<Ref<Guard>> partners;
    Ref<SceneObject> target;
    Ref<Transform> eye;
    Ref<SceneObject> blood;
    Patrol patrol;
    EventList onAlarm;

    // A running total: Raise(2.5) followed by Shout(2, 3) leaves 8.5.
    float raisedBy = 0;
    bool hadPartnerAtCreate = false;

    // Records whether the reference was already set when OnCreate ran, which cannot be told
    // afterwards.
    void OnCreate() override { hadPartnerAtCreate = static_cast<bool>(partner); }
    void Raise(float amount) { raisedBy += amount; }
    void Shout(int times, int loudness) { raisedBy += static_cast<float>(times * loudness); }

    static void Describe(TypeInfo<Guard>& t);
};

class Lamp : public Behaviour {
public:
    int on = 0;
    Ref<Guard> owner;
    Ref<SceneObject> anchor;
    bool created = false;

    void OnCreate() override { created = true; }
    // Any nonzero value counts as on, so 2 turns to 0 and not to 1.
    void Toggle() { on = on ? 0 : 1; }

    static void Describe(TypeInfo<Lamp>& t);
};

// Every object and component alive in the process, asleep ones included.
inline int LiveObjects() { return static_cast<int>(Object::LiveCount()); }

using hg::TempContent;

}  // namespace assets_test
