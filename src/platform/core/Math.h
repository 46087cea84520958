#pragma once
// Vector and rotation types shared by the engine and the game.
// The frame: Y up, Z forward, X right; angles in degrees unless a name says otherwise.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace hg {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z
using Mat4 = glm::mat4;  // column-major

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace Math {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat FromEuler(Vec3 degrees);
// Each angle read back in [0, 360); a pure yaw reads (0, yaw, 0).
Vec3 ToEuler(Quat q);
Quat AngleAxis(float degrees, Vec3 axis);
// The rotation whose forward is `forward` and whose up leans toward `up`.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// The smallest angle between two directions, in [0, 180].
float Angle(Vec3 a, Vec3 b);
float Distance(Vec3 a, Vec3 b);
float Length(Vec3 v);
Vec3 Normalized(Vec3 v);  // zero stays zero
float Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
Vec3 Lerp(Vec3 a, Vec3 b, float t);       // t clamped to [0, 1]
float Lerp(float a, float b, float t);    // t clamped to [0, 1]
Quat Slerp(Quat a, Quat b, float t);      // t clamped to [0, 1]
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Repeat(float v, float length);      // v wrapped to [0, length)
float DeltaAngle(float from, float to);   // shortest signed difference, degrees
Vec3 RotateVector(Quat q, Vec3 v);
}  // namespace Math

}  // namespace hg
