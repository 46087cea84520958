#pragma once
// Transform: the pose of a scene object, local to its parent and in the world.
//
// The frame is Y up, Z forward, X right. A positive yaw turns right; a rotation of
// -45 degrees about X tilts the forward axis 45 degrees up. Euler angles are in
// degrees, applied Z, then X, then Y, and read back each in [0, 360); a pure yaw
// reads back as (0, yaw, 0).
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hg {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p) {
        localPosition = p;
        LocalChanged();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat q);
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s) {
        localScale = s;
        LocalChanged();
    }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 LossyScale() const;  // the world scale, ignoring shear

    Vec3 Forward() const;  // local +Z in the world
    Vec3 Right() const;    // local +X
    Vec3 Up() const;       // local +Y
    // Turns so that forward points along `direction` (nothing for a zero direction).
    void SetForward(Vec3 direction);

    // Turns forward toward `target`, keeping up toward `worldUp`.
    void LookAt(Vec3 target, Vec3 worldUp = Vec3(0, 1, 0));
    void LookAt(const Transform& target, Vec3 worldUp = Vec3(0, 1, 0));
    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 world) const;
    Vec3 TransformVector(Vec3 local) const;     // rotation and scale
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;

    // The hierarchy lives on the scene object; these forward to it.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const;
    Transform* Child(int index) const;
    Transform* Find(std::string_view path) const;

    // Counts every change of this transform's local pose; physics uses it to notice
    // objects moved by hand.
    uint32_t Version() const { return version; }
    // Changes with every change of the world pose: of this transform's local pose, of an
    // ancestor's, or of its parent. Equal values from two reads mean the same world pose.
    uint32_t WorldVersion() const {
        if (cache.stale) World();
        return worldVersion;
    }
    // Starts fetching what WorldVersion reads, for a pass over many transforms that
    // asks each in turn.
    void PrefetchWorldVersion() const { __builtin_prefetch(&worldVersion); }

    static void Describe(TypeInfo<Transform>& t);

    // Watching, for a pass that keeps what it worked out from many transforms until one
    // of them changes (the UI layout): every change of a watched transform's local pose,
    // of its parent, of its own children or of their order adds one to WatchedChanges.
    // A transform stays watched.
    void Watch() { watched = true; }
    static uint32_t WatchedChanges() { return watchedChanges; }

private:
    friend class SceneObject;
    friend struct EngineAccess;

    // The world pose is cached and worked out again on the first read after a change.
    // A stale transform's descendants are stale too, so marking stops at a stale one.
    // The flags come first, beside the versions that are read with them.
    struct WorldCache {
        bool stale = true;
        bool inverseStale = true;
        Mat4 matrix{1};
        Mat4 inverse{1};
        Quat rotation{1, 0, 0, 0};
        Vec3 position{0};
        Vec3 scale{1};
    };
    // Inline, as UI tweens move hundreds of transforms a frame; the walk down the
    // descendants is out of line.
    void LocalChanged() {
        ++version;
        ++worldVersion;
        CountWatchedChange();
        if (!cache.stale) MarkStale();
    }
    void WorldMoved();  // this transform's world pose changed, and so its descendants'
    void MarkStale();   // of a fresh world cache, with its descendants'
    const WorldCache& World() const;

    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1};
    // A move writes the position and both versions and reads the stale flag: they sit
    // together, most often on one cache line.
    Vec3 localPosition{0};
    uint32_t version = 0;
    uint32_t worldVersion = 0;
    bool watched = false;
    mutable WorldCache cache;

    void CountWatchedChange() const {
        if (watched) ++watchedChanges;
    }
    static inline uint32_t watchedChanges = 0;
};

}  // namespace hg
