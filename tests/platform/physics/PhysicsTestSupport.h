#pragma once
// Small scenes for physics tests: colliders and bodies made in one line, and a
// behaviour that writes down every contact callback it gets.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "OutsideMeshes.h"
#include "SceneTestContext.h"
#include "platform/core/Core.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace hg {

// An engine reading the tests' own data folder (the outside meshes).
inline EngineOptions TestDataOptions() {
    EngineOptions o = TestEngineOptions();
    o.contentDir = HG_TEST_DATA_DIR;
    return o;
}

// Writes each callback as "<Callback> <other object's name>".
class ContactLog final : public Behaviour {
public:
    std::vector<std::string> lines;
    Collision lastEnter;  // the last OnCollisionEnter's argument

    void OnTriggerEnter(Collider& other) override { lines.push_back("TriggerEnter " + other.Owner().Name()); }
    void OnTriggerStay(Collider& other) override { lines.push_back("TriggerStay " + other.Owner().Name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("TriggerExit " + other.Owner().Name()); }
    void OnCollisionEnter(Collision& c) override {
        lines.push_back("CollisionEnter " + c.Object().Name());
        lastEnter = c;
    }
    void OnCollisionExit(Collision& c) override { lines.push_back("CollisionExit " + c.Object().Name()); }

    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }
    // The lines with runs of one line shortened to "<line> xN".
    std::vector<std::string> Runs() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < lines.size();) {
            size_t j = i;
            while (j < lines.size() && lines[j] == lines[i]) ++j;
            out.push_back(j - i == 1 ? lines[i] : lines[i] + " x" + std::to_string(j - i));
            i = j;
        }
        return out;
    }
};

// Moves its object's body each physics step, as game code does.
class Driver final : public Behaviour {
public:
    std::function<void(Rigidbody&)> drive;
    void OnPhysicsStep() override { drive(*Owner().Get<Rigidbody>()); }
};

// Runs `call` once, inside the next frame's updates, as game code would.
class DuringFrame final : public Behaviour {
public:
    std::function<void()> call;
    void OnFrame() override {
        if (call) call();
        call = nullptr;
    }
};

// A running engine with the shipped content, for physics scenes built in code.
class PhysicsScene : public ::testing::Test {
protected:
    SceneObject& Object(const std::string& name, Vec3 position) {
        SceneObject& o = s.Object(name);
        o.GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
        auto& box = Object(name, position).Add<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // A ball with a rigidbody; no gravity unless asked, so it keeps the velocity it is given.
    Rigidbody& Ball(const std::string& name, Vec3 position, float radius = 0.5f, bool gravity = false) {
        SceneObject& o = Object(name, position);
        o.Add<SphereCollider>().radius = radius;
        auto& body = o.Add<Rigidbody>();
        body.useGravity = gravity;
        return body;
    }

    SceneTestContext s{TestDataOptions()};
};

}  // namespace hg
