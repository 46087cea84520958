#pragma once
// Player: a small keyboard mover. Each frame it turns its object about the vertical
// axis by the "Horizontal" axis and moves it along its forward by the "Vertical" axis.
#include "platform/core/Core.h"

namespace hg {

class Player : public Behaviour {
public:
    float movementSpeed = 10;  // scene units per second at full axis
    float turningSpeed = 60;   // degrees per second at full axis

    void OnFrame() override;

    static void Describe(TypeInfo<Player>& t);
};

}  // namespace hg
