/*
 * Checks how a camera maps pixels to rays and back, and how the main camera is chosen. The first
 * test compares ray angles with trigonometry and then sends pixels out and back; the second
 * changes enabling, activity and tags step by step, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"

namespace hg::test {
namespace {

TEST(Camera, RaysAndScreenPointsAgreeAcrossItsViewportWhateverWayItFaces) {
    ScreenSize screen(Vec2(1024, 576));
    SceneTestContext s;
    Camera& camera = AddCamera(s, "Camera", 0);
    Transform& t = camera.GetTransform();
    t.SetPosition(Vec3(3, 2, -5));
    t.SetEulerAngles(Vec3(20, 30, 0));
    camera.rect = {0.5f, 0, 0.5f, 0.5f};  // the top-right quarter: 512 x 288 pixels from (512, 0)
    // Half the vertical field of view, which is why the top and bottom edges below lie 30 degrees
    // off the axis.
    const float tanHalf = std::tan(30 * Math::kDegToRad);
    // Widens the horizontal half angle: atan(0.577 * 1.778) is about 45.7 degrees.
    const float aspect = 512.0f / 288.0f;

    struct Edge {
        Vec2 pixel;
        float degreesOffAxis;
        Vec3 leaning;  // which of the camera's own axes the ray leans toward
    };
    // Pixel y grows downwards, so y = 0 leans towards Up; the viewport's centre is (512 + 256,
    // 144).
    const Edge kEdges[] = {
        {Vec2(768, 144), 0, Vec3(0)},
        {Vec2(768, 0), 30, t.Up()},
        {Vec2(768, 288), 30, -t.Up()},
        {Vec2(1024, 144), std::atan(tanHalf * aspect) * Math::kRadToDeg, t.Right()},
        {Vec2(512, 144), std::atan(tanHalf * aspect) * Math::kRadToDeg, -t.Right()},
    };
    for (const Edge& e : kEdges) {
        const Ray ray = camera.ScreenPointToRay(e.pixel);
        EXPECT_NEAR(Math::Angle(ray.direction, t.Forward()), e.degreesOffAxis, 1e-3f) << e.pixel.x << "," << e.pixel.y;
        // The angle alone cannot tell left from right or up from down; the ray on the axis has no
        // lean to check.
        if (e.degreesOffAxis > 0) {
            EXPECT_GT(Math::Dot(ray.direction, e.leaning), 0.1f);
        }
        // Rays start on the near plane, not at the camera's position.
        EXPECT_NEAR(Math::Dot(ray.origin - t.Position(), t.Forward()), camera.nearClipPlane, 1e-4f);
    }

    for (Vec2 pixel : {Vec2(520, 10), Vec2(1000, 280), Vec2(700, 200)}) {
        const Vec3 back = camera.WorldToScreenPoint(camera.ScreenPointToRay(pixel).GetPoint(7));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_GT(back.z, 0);
    }
    const Vec3 ahead = camera.WorldToScreenPoint(t.Position() + t.Forward() * 10.0f);
    EXPECT_NEAR(ahead.x, 768, 1e-2f);
    EXPECT_NEAR(ahead.y, 144, 1e-2f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(camera.WorldToScreenPoint(t.Position() - t.Forward()).z, 0);
}

TEST(Camera, TheMainCameraIsTheEarliestEnabledLiveOneTaggedMainCamera) {
    SceneTestContext s;
    EXPECT_EQ(Camera::Main(), nullptr);
    AddCamera(s, "Untagged", 0);
    Camera& player = AddCamera(s, "PlayerCamera", 0);
    Camera& car = AddCamera(s, "CarCamera", 0);
    player.Owner().SetTag("MainCamera");
    car.Owner().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &player);

    player.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &car);
    player.SetEnabled(true);
    // Enabling again puts the player behind the car: the order follows when cameras were enabled,
    // not when they were added.
    EXPECT_EQ(Camera::Main(), &car);
    car.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), &player);
    player.Owner().SetTag("Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace hg::test
