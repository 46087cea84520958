#pragma once
// TrailRenderer: a ribbon behind its moving object (a swung blade). While emitting,
// each frame of game time adds the object's world position once it has moved
// `minVertexDistance` from the newest point; every point fades out `time` seconds of
// game time after it was added. At time scale 0 the trail stands still. Disabling
// the renderer (or deactivating its object) clears it, so a trail switched back on
// starts where the object is rather than where it was.
#include <vector>

#include "platform/render/Renderer.h"

namespace hg {

struct TrailPoint {
    Vec3 position{0};  // world space
    float age = 0;     // seconds of game time since it was added
};

class TrailRenderer final : public Renderer {
public:
    float time = 5;                  // seconds of game time a point stays
    float width = 1;                 // scene units across, at the newest point; narrows to 0 at the oldest
    Color color;
    float minVertexDistance = 0.1f;  // scene units
    bool emitting = true;            // false: no new points; the old ones still fade

    void Clear() { points.clear(); }
    // Oldest first.
    const std::vector<TrailPoint>& Points() const { return points; }

    void OnEnable() override;
    void OnDisable() override;

    void Draw(DrawList& list, const DrawView& view) const override;

    static void Describe(TypeInfo<TrailRenderer>& t);

private:
    friend class RenderSystem;
    void Advance(float gameSeconds);

    std::vector<TrailPoint> points;
};

}  // namespace hg
