#pragma once
// A box, `size` across in the object's local frame, scaled with the object. For steady
// contacts its edges and corners are rounded by 4 cm (less on a thinner box).
#include "platform/physics/Collider.h"

namespace hg {

class BoxCollider final : public Collider {
public:
    Vec3 size{1};  // edge lengths along the object's local X, Y and Z, each >= 0

    ColliderShape Shape() const override { return ColliderShape::Box; }
    // Half the edge lengths once the object's world `scale` is applied.
    Vec3 ScaledHalfExtents(Vec3 scale) const;

    void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    void AppendOutline(std::vector<LineSegment>& lines) const override;

    static void Describe(TypeInfo<BoxCollider>& t);
};

}  // namespace hg
