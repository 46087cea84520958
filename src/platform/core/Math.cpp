#include "platform/core/Math.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace hg::Math {

namespace {
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a value just below 0 can round to exactly 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Quat FromEuler(Vec3 degrees) {
    Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 ToEuler(Quat q) {
    // R = Ry * Rx * Rz. With m[col][row]: m[2][1] = -sin(x),
    // m[2][0] = cos(x) sin(y), m[2][2] = cos(x) cos(y),
    // m[0][1] = cos(x) sin(z), m[1][1] = cos(x) cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 r(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
    // Snap readings within rounding of a whole turn back to 0.
    for (int i = 0; i < 3; ++i) {
        if (r[i] > 359.9999f) r[i] = 0;
    }
    return r;
}

Quat AngleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(degrees * kDegToRad, Normalized(axis));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = Normalized(forward);
    if (glm::dot(f, f) < 1e-12f) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Forward parallel to up: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: the local X, Y and Z axes in world space
    return glm::normalize(glm::quat_cast(m));
}

float Angle(Vec3 a, Vec3 b) {
    float la = Length(a), lb = Length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRadToDeg;
}

float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float Length(Vec3 v) { return glm::length(v); }
Vec3 Normalized(Vec3 v) {
    float l = glm::length(v);
    return l > 1e-12f ? v / l : Vec3(0);
}
float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }
Vec3 Cross(Vec3 a, Vec3 b) { return glm::cross(a, b); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Quat Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float l = glm::length(d);
    if (l <= maxStep || l < 1e-12f) return to;
    return from + d / l * maxStep;
}

float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Repeat(float v, float length) {
    float r = v - std::floor(v / length) * length;
    return r >= length ? 0 : r;
}

float DeltaAngle(float from, float to) {
    float d = Repeat(to - from, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

Vec3 RotateVector(Quat q, Vec3 v) { return q * v; }

}  // namespace hg::Math
