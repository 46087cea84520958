#pragma once
// DrawList: what one camera draws in a frame, in a form any backend can draw. The
// render step fills it for each camera from the renderers and particle systems the
// camera sees (each adds itself: Renderer::Draw) and, in the developer view, from
// DebugDraw's lines; the backend turns it into a picture. A list is reused frame to
// frame: Clear keeps its storage, so a running level fills it without allocating.
//
// Two layers: meshes (built-in primitives or models; lit or unlit; see-through when
// their colour's alpha is below 1), then the world layer: textured triangles and
// lines in world space, blended over the meshes in the order added, lines over
// everything. Pictures are named by the content path the renderer holds; the list
// keeps a pointer to that string, so it is drawn before the renderers change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace hg {

struct DrawTexture {
    enum class Kind : uint8_t { Plain, Picture, ParticleDot, Pattern };  // Plain: white
    Kind kind = Kind::Plain;
    const std::string* picture = nullptr;  // the content path, for Picture
    SurfacePattern pattern = SurfacePattern::None;  // for Pattern, tiled over the ground plane

    // Plain for an empty path.
    static DrawTexture Of(const std::string& path) {
        return path.empty() ? DrawTexture{} : DrawTexture{Kind::Picture, &path};
    }
    static DrawTexture Of(SurfacePattern pattern) { return DrawTexture{Kind::Pattern, nullptr, pattern}; }
    static DrawTexture ParticleDot() { return DrawTexture{Kind::ParticleDot, nullptr}; }
    bool operator==(const DrawTexture&) const = default;
};

// Where the camera draws from, for what faces it.
struct DrawView {
    Vec3 eye{0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
};

struct MeshDrawItem {
    PrimitiveMesh primitive = PrimitiveMesh::Box;
    const std::string* model = nullptr;  // content path of a model; null for the primitive
    DrawTexture texture;
    bool lit = true;
    Mat4 world{1};
    Color color;
};

// Laid out as a backend's vertex buffer takes it.
struct WorldVertex {
    Vec3 position{0};
    Vec2 uv{0};
    Vec4 color{1};
};

// Consecutive world vertices of one texture, as triangles or as lines.
struct WorldRun {
    DrawTexture texture;
    bool lines = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

class DrawList {
public:
    void Clear();

    void AddMesh(const MeshDrawItem& mesh) { meshes.push_back(mesh); }
    // A square `size` across facing the view, centred on `center`.
    void AddSprite(const DrawView& view, Vec3 center, Vec2 size, Color color, DrawTexture texture);
    // A triangle of the world layer, corners in any winding.
    void AddTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c, DrawTexture texture);
    void AddLine(Vec3 from, Vec3 to, Color color);

    const std::vector<MeshDrawItem>& Meshes() const { return meshes; }
    const std::vector<WorldVertex>& WorldVertices() const { return worldVertices; }
    const std::vector<WorldRun>& WorldRuns() const { return worldRuns; }

private:
    void Push(const WorldVertex& v, DrawTexture texture, bool lines);

    std::vector<MeshDrawItem> meshes;
    std::vector<WorldVertex> worldVertices;
    std::vector<WorldRun> worldRuns;
};

inline Vec4 ToVec4(Color c) { return Vec4(c.r, c.g, c.b, c.a); }

}  // namespace hg
