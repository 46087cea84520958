/*
 * Exercises getting into and out of cars, picking their locks, and the stops where a car may be
 * left. A door trigger that meets the player shows the enter button and hands itself to the
 * buttons as their current car; pressing a button then acts on that car. Getting in or out runs
 * behind a fade, and the swap of player, cameras and driving happens once the screen is covered,
 * so the tests advance simulated time in steps placed before and after the swap. CarLevel builds a
 * fresh level for each case and leaves it with the player already standing at the door.
 */
#include <gtest/gtest.h>

#include "../level/LevelTestScene.h"
#include "platform/audio/AudioListener.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIButton.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicles/CarDoorButton.h"
#include "vehicles/CarStop.h"
#include "vehicles/EnterCar.h"
#include "world/miniCameraScript.h"

namespace hg {
namespace {

// A level with a parked car whose door trigger the player stands in, the three car
// buttons, the fade panel, the walking, car and minimap cameras.
struct CarLevel : level_test::LevelScene {
    // The car stands at x 1.5 and its door at -1.5 from it, which puts the door trigger at world x
    // 0. Being 1.4 wide and 3 long, it covers x -0.7 to 0.7 and z -1.5 to 1.5, so a player at the
    // origin is inside and one moved to x -10 or -20 is well outside.
    explicit CarLevel(bool locked, int lockpicks) {
        fade = &s.Object("FadePanel");
        fadePanel = &fade->Add<TweenPanel>();
        // This value differs from the 0.7 that the car switch sets, so tests can tell whether a
        // switch has begun and whether the panel's own duration was put back.
        fadePanel->duration = 3;
        ui->FadePanel = fade;
        ui->EnterCarDoor_UI = &Button("EnterCarDoor");
        ui->LockPick_UI = &Button("LockPick");
        ui->ExitCarDoor_UI = &Button("ExitCarDoor");

        SceneObject& playerCam = s.Object("PlayerCamera");
        playerCam.Add<Camera>();
        playerCam.Add<AudioListener>();
        SceneObject& carCam = s.Object("CarCamera");
        carCam.Add<VehicleCamera>();
        minimap = &s.Object("MiniMapCamera", &playerCam);
        minimap->Add<miniCameraScript>();
        lens = &s.Object("Lens", minimap);
        // The lens sits 40 units behind the minimap camera along its view, so when that camera
        // looks straight down the lens must end up 40 units above it.
        lens->GetTransform().SetLocalPosition(Vec3(0, 0, -40));
        gm->player_Cam = &playerCam;
        gm->car_Cam = &carCam;
        gm->minimapCam = minimap;
        gm->lockpickCount = lockpicks;

        car = &s.Object("Car");
        // The car stays inactive until its wheels, door and trigger are attached and the lock
        // state is set, so that everything becomes active together with its final values.
        car->SetActive(false);
        car->SetTag("PlayerCar");
        car->GetTransform().SetPosition(Vec3(1.5f, 0, 0));
        auto& box = car->Add<BoxCollider>();
        box.center = Vec3(0, 0.85f, 0);
        box.size = Vec3(1.8f, 0.9f, 4);
        body = &car->Add<Rigidbody>();
        body->mass = 1200;
        // A kinematic body with a disabled controller is the parked state. Getting in reverses
        // both and getting out must restore both.
        body->isKinematic = true;
        driving = &car->Add<VehicleController>();
        driving->SetEnabled(false);
        const Vec3 wheels[] = {
            {-0.85f, 0.35f, 1.3f}, {0.85f, 0.35f, 1.3f}, {-0.85f, 0.35f, -1.3f}, {0.85f, 0.35f, -1.3f}};
        // The first two positions have a positive z and go to the front axle, the other two to the
        // rear.
        for (int i = 0; i < 4; ++i) {
            SceneObject& w = s.Object("Wheel", car);
            w.GetTransform().SetLocalPosition(wheels[i]);
            (i < 2 ? driving->frontWheels : driving->rearWheels).push_back(Ref<Transform>(&w.GetTransform()));
        }
        SceneObject& door = s.Object("Door", car);
        door.GetTransform().SetLocalPosition(Vec3(-1.5f, 0, 0));
        door.Add<AudioSource>();
        trigger = &s.Object("DoorTrigger", &door);
        auto& area = trigger->Add<BoxCollider>();
        area.isTrigger = true;
        area.center = Vec3(0, 1, 0);
        area.size = Vec3(1.4f, 2, 3);
        trigger->Add<AudioSource>();
        enterCar = &trigger->Add<EnterCar>();
        enterCar->isLocked = locked;
        car->SetActive(true);

        // Past the intro's freeze, straight into play.
        s.Frames(1);
        ui->StopRoutine("StartingShashka");
        Time::SetTimeScale(1);
        // This short run lets the door trigger notice the player, so a test starts with the
        // buttons already offered and their car already set.
        s.Simulate(0.1);
    }

    // Buttons start hidden, so one that is visible later was shown by the code under test or by
    // the test itself.
    SceneObject& Button(const std::string& name) {
        SceneObject& o = s.Object(name);
        o.Add<UIButton>();
        o.Add<CarDoorButton>();
        o.SetActive(false);
        return o;
    }
    static bool Interactable(const Ref<SceneObject>& o) { return o->Get<UIButton>()->interactable; }
    CarDoorButton& Door(const Ref<SceneObject>& o) { return *o->Get<CarDoorButton>(); }
    // Presses the enter button and waits 1.5 seconds, long enough for the 0.7 second fade, the
    // swap behind it and the return of the panel's own duration. It needs the button's current car
    // to be set, so the player must have been at the door.
    void Enter() {
        Door(ui->EnterCarDoor_UI).enterexit(true);
        s.Simulate(1.5);
    }

    SceneObject* fade = nullptr;
    TweenPanel* fadePanel = nullptr;
    SceneObject* minimap = nullptr;
    SceneObject* lens = nullptr;
    SceneObject* car = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* driving = nullptr;
    SceneObject* trigger = nullptr;
    EnterCar* enterCar = nullptr;
};

// The enter button is shown in both cases but can be pressed only when the car is open, while the
// lockpick button can be pressed only when it is locked.
TEST(EnterCar, TheDoorOffersTheRightButtonForALockedOrAnOpenCar) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        CarLevel level(locked, 0);
        EXPECT_TRUE(level.ui->EnterCarDoor_UI->ActiveSelf());
        EXPECT_EQ(level.Interactable(level.ui->EnterCarDoor_UI), !locked);
        EXPECT_EQ(level.Interactable(level.ui->LockPick_UI), locked);
        // The current car held by a button is the door trigger object that carries EnterCar, not
        // the root object of the car.
        EXPECT_EQ(level.Door(level.ui->EnterCarDoor_UI).currentCar.Get(), level.trigger);
        EXPECT_EQ(level.Door(level.ui->LockPick_UI).currentCar.Get(), level.trigger);
    }
}

// The lock button must go away with the player and come back usable. Picking with the single
// lockpick then enables the enter button and leaves none.
TEST(EnterCar, ALockedCarOffersItsLockAgainAfterThePlayerWalkedAwayAndCameBack) {
    CarLevel level(true, 1);
    level.player->GetTransform().SetPosition(Vec3(-20, 0, 0));
    level.s.Simulate(0.2);
    ASSERT_FALSE(level.ui->LockPick_UI->ActiveSelf());

    level.player->GetTransform().SetPosition(Vec3(0, 0, 0));
    level.s.Simulate(0.2);
    EXPECT_TRUE(level.ui->LockPick_UI->ActiveSelf());
    EXPECT_TRUE(level.Interactable(level.ui->LockPick_UI));
    level.Door(level.ui->LockPick_UI).PickCarLock();
    EXPECT_TRUE(level.Interactable(level.ui->EnterCarDoor_UI));
    EXPECT_EQ(level.gm->lockpickCount, 0);
}

TEST(EnterCar, ThePlayersCarBringsUpTheOfferButOnlyTheWalkingPlayerTakesItAway) {
    CarLevel level(false, 0);
    level.player->GetTransform().SetPosition(Vec3(-20, 0, 0));
    level.s.Simulate(0.2);
    ASSERT_FALSE(level.ui->EnterCarDoor_UI->ActiveSelf());

    // A second object with the car tag is brought into the trigger while the player is away. It
    // starts at z 20, outside, so that moving it to the door is a real entry.
    SceneObject& other = level.s.Object("OtherCar");
    other.SetTag("PlayerCar");
    other.GetTransform().SetPosition(Vec3(0, 0, 20));
    other.Add<BoxCollider>();
    other.Add<Rigidbody>().isKinematic = true;
    level.s.Simulate(0.1);
    other.GetTransform().SetPosition(Vec3(0, 0.5f, 0));
    level.s.Simulate(0.1);
    EXPECT_TRUE(level.ui->EnterCarDoor_UI->ActiveSelf());
    // The tagged car leaves again, yet the button must stay with its car still set; earlier in
    // this test the player's own departure did hide it.
    other.GetTransform().SetPosition(Vec3(0, 0, 20));
    level.s.Simulate(0.1);
    EXPECT_TRUE(level.ui->EnterCarDoor_UI->ActiveSelf());
    EXPECT_EQ(level.Door(level.ui->EnterCarDoor_UI).currentCar.Get(), level.trigger);
}

TEST(CarDoorButton, AnEnterButtonWithNoCarDoesNothing) {
    CarLevel level(false, 0);
    level.player->GetTransform().SetPosition(Vec3(-20, 0, 0));
    level.s.Simulate(0.2);
    // Walking away clears the button's current car as well as hiding the offer, which gives the
    // press below nothing to act on.
    ASSERT_FALSE(level.Door(level.ui->EnterCarDoor_UI).currentCar);
    level.Door(level.ui->EnterCarDoor_UI).enterexit(true);
    level.s.Simulate(1.5);
    EXPECT_TRUE(level.player->ActiveSelf());
    EXPECT_FALSE(level.gm->currentCar);
    // A duration still at 3 shows that no fade was set up, since getting in would have changed it
    // to 0.7.
    EXPECT_FLOAT_EQ(level.fadePanel->duration, 3);
}

TEST(CarDoorButton, ALockpickOpensTheCarForGoodAndNoneDoesNothing) {
    struct Case {
        int lockpicks;
        bool opens;
        int left;
    };
    // A successful pick uses exactly one lockpick, so 3 leaves 2. With 0 the count stays at 0 and
    // the car stays locked.
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {3, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockpicks);
        CarLevel level(true, c.lockpicks);
        // The lock button is shown by hand so that all three cases press a visible one, including
        // the case without lockpicks.
        level.ui->LockPick_UI->SetActive(true);
        level.s.Frames(1);
        level.Door(level.ui->LockPick_UI).PickCarLock();
        EXPECT_EQ(level.gm->lockpickCount, c.left);
        EXPECT_EQ(level.enterCar->isLocked, !c.opens);
        EXPECT_EQ(level.Interactable(level.ui->EnterCarDoor_UI), c.opens);
        EXPECT_EQ(level.ui->LockPick_UI->ActiveSelf(), !c.opens);
        if (!c.opens) continue;

        // Walking away and back, the car no longer asks for a lockpick.
        level.player->GetTransform().SetPosition(Vec3(-10, 0, 0));
        level.s.Simulate(0.2);
        EXPECT_FALSE(level.ui->EnterCarDoor_UI->ActiveSelf());
        level.player->GetTransform().SetPosition(Vec3(0, 0, 0));
        level.s.Simulate(0.2);
        EXPECT_TRUE(level.Interactable(level.ui->EnterCarDoor_UI));
        EXPECT_FALSE(level.Interactable(level.ui->LockPick_UI));
        // The same count after coming back shows that the open lock cost no second lockpick.
        EXPECT_EQ(level.gm->lockpickCount, c.left);
    }
}

TEST(EnterCar, GettingInAndOutSwitchesUnderTheFade) {
    CarLevel level(false, 0);
    level.Door(level.ui->EnterCarDoor_UI).enterexit(true);
    EXPECT_EQ(level.gm->currentCar.Get(), level.trigger);
    level.s.Simulate(0.6);
    // Fading out: the minimap is hidden and the player still walks.
    EXPECT_FLOAT_EQ(level.fadePanel->duration, 0.7f);
    EXPECT_TRUE(level.fadePanel->IsOpen());
    EXPECT_FALSE(level.minimap->ActiveSelf());
    EXPECT_TRUE(level.player->ActiveSelf());
    level.s.Simulate(0.2);
    EXPECT_FALSE(level.fadePanel->IsOpen());
    EXPECT_TRUE(level.minimap->ActiveSelf());
    EXPECT_FALSE(level.player->ActiveSelf());
    // The hidden player becomes a child of the door trigger and so travels with the car; getting
    // out must detach it again, leaving it without a parent.
    EXPECT_EQ(level.player->Parent(), level.trigger);
    EXPECT_FALSE(level.body->isKinematic);
    EXPECT_TRUE(level.driving->Enabled());
    EXPECT_FALSE(level.gm->player_Cam->Get<Camera>()->Enabled());
    EXPECT_EQ(level.gm->car_Cam->Get<VehicleCamera>()->target.Get(), &level.car->GetTransform());
    // The short duration still holds while the screen clears, and the panel gets its own 3 back
    // only by 1.5 seconds after the press.
    EXPECT_FLOAT_EQ(level.fadePanel->duration, 0.7f);
    level.s.Simulate(0.7);
    EXPECT_FLOAT_EQ(level.fadePanel->duration, 3);

    // The parked car is left where it stood; the player stands by its door.
    level.ui->ExitCarDoor_UI->SetActive(true);
    level.s.Frames(1);
    level.Door(level.ui->ExitCarDoor_UI).enterexit(false);
    EXPECT_EQ(level.Door(level.ui->ExitCarDoor_UI).currentCar.Get(), level.trigger);
    level.s.Simulate(0.8);
    EXPECT_TRUE(level.player->ActiveSelf());
    EXPECT_EQ(level.player->Parent(), nullptr);
    EXPECT_TRUE(level.body->isKinematic);
    EXPECT_FALSE(level.driving->Enabled());
    EXPECT_TRUE(level.gm->player_Cam->Get<Camera>()->Enabled());
    EXPECT_TRUE(level.gm->player_Cam->Get<AudioListener>()->Enabled());
    EXPECT_EQ(level.minimap->Parent(), level.gm->player_Cam.Get());
    // While driving the minimap camera looks straight down; back under the walking camera it must
    // have this tilt again.
    EXPECT_NEAR(level.minimap->GetTransform().LocalEulerAngles().x, 34, 1e-3f);
    EXPECT_EQ(level.minimap->Get<miniCameraScript>()->MiniMapTarget.Get(), &level.player->GetTransform());
    // The position is compared over a whole second, so a parked car that still rolled or sank
    // would be caught.
    const Vec3 parked = level.car->GetTransform().Position();
    level.s.Simulate(1);
    EXPECT_NEAR(Math::Distance(level.car->GetTransform().Position(), parked), 0, 1e-4f);
}

// The car is driven first, so the minimap is checked against a moving target and not only at the
// place where it was attached.
TEST(EnterCar, TheMinimapCameraLooksStraightDownFromTheDrivenCar) {
    CarLevel level(false, 0);
    level.Enter();
    level.driving->Throttle(1);
    level.s.Simulate(1.5);
    const Vec3 car = level.car->GetTransform().Position();
    EXPECT_GT(car.z, 1.0f);
    EXPECT_EQ(level.minimap->Parent(), level.car);
    EXPECT_NEAR(Math::Distance(level.minimap->GetTransform().Position(), car), 0, 1e-3f);
    EXPECT_NEAR(level.minimap->GetTransform().Forward().y, -1, 0.02f);
    const Vec3 lens = level.lens->GetTransform().Position();
    // At 40 units, a sideways error of 1 unit is a tilt of about 1.4 degrees. These checks are
    // therefore much stricter than the one on the forward direction, which lets about 11 degrees
    // through.
    EXPECT_NEAR(lens.x, car.x, 1.0f);
    EXPECT_NEAR(lens.z, car.z, 1.0f);
    EXPECT_NEAR(lens.y, car.y + 40, 1.0f);
}

TEST(CarStop, ShowsTheExitButtonOnlyWhileThePlayersCarStandsInIt) {
    CarLevel level(false, 0);
    SceneObject& spot = level.s.Object("Stop");
    // The stop lies on the car's line at x 1.5 and covers z 26 to 34. The car's box reaches 2
    // units to each end, so it should enter near z 24 and be clear near z 36, which fits the
    // limits of 20 and 30 checked below.
    spot.GetTransform().SetPosition(Vec3(1.5f, 0, 30));
    auto& area = spot.Add<BoxCollider>();
    area.isTrigger = true;
    area.size = Vec3(5, 2, 8);
    spot.Add<CarStop>().carDoorButton = level.ui->ExitCarDoor_UI;

    level.player->GetTransform().SetPosition(Vec3(1.5f, 0, 30));  // not a car
    level.s.Simulate(0.2);
    EXPECT_FALSE(level.ui->ExitCarDoor_UI->ActiveSelf());
    // The player has to go back to the door, and the trigger needs time to notice, before Enter
    // has a car to act on.
    level.player->GetTransform().SetPosition(Vec3(0, 0, 0));
    level.s.Simulate(0.2);

    level.Enter();
    level.driving->Throttle(1);
    // The frame limit turns a car that never arrives into a failed expectation instead of an
    // endless loop. The throttle is not released, so the car drives on through the stop in the
    // next loop.
    for (int frame = 0; frame < 600 && !level.ui->ExitCarDoor_UI->ActiveSelf(); ++frame) level.s.Frames(1);
    EXPECT_TRUE(level.ui->ExitCarDoor_UI->ActiveSelf());
    EXPECT_GT(level.car->GetTransform().Position().z, 20);
    for (int frame = 0; frame < 600 && level.ui->ExitCarDoor_UI->ActiveSelf(); ++frame) level.s.Frames(1);
    EXPECT_FALSE(level.ui->ExitCarDoor_UI->ActiveSelf());
    EXPECT_GT(level.car->GetTransform().Position().z, 30);
}

}  // namespace
}  // namespace hg
