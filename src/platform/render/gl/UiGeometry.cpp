/*
 * Turns quads, filled images and glyphs into one growing list of coloured, textured triangles.
 * Positions are the given corners or points that QuadPoint interpolates between them, so rotated
 * boxes need no special case. Everything ends in Triangle, which decides whether a new batch
 * starts. The clip rectangle is state that later triangles pick up, from SetClip until ClearClip
 * or Clear.
 */
#include "platform/render/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace hg::gl {

// Blends along the top and bottom edges by u, then between those two points by v. Values outside
// 0..1 carry on past the edges, so a glyph overhanging its box is still placed.
Vec2 QuadPoint(const Corners& c, float u, float v) {
    const Vec2 top = c[0] + (c[1] - c[0]) * u;
    const Vec2 bottom = c[3] + (c[2] - c[3]) * u;
    return top + (bottom - top) * v;
}

void UiGeometry::Clear() {
    vertices.clear();
    batches.clear();
    clipped = false;
}

void UiGeometry::SetClip(ScreenRect rect) {
    clipped = true;
    clip = rect;
}

void UiGeometry::ClearClip() { clipped = false; }

void UiGeometry::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, unsigned texture,
                          UiShading shading) {
    // Only the last batch can be extended, which keeps triangles in the order they were added:
    // textures A, B, A make three batches. The rectangle is compared only while clipping is on,
    // since ClearClip leaves the old one in place.
    const bool joins = !batches.empty() && batches.back().texture == texture && batches.back().shading == shading &&
                       batches.back().clipped == clipped && (!clipped || batches.back().clip == clip);
    if (!joins) {
        batches.push_back({texture, shading, clipped, clip, static_cast<uint32_t>(vertices.size()), 0});
    }
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batches.back().count += 3;
}

void UiGeometry::AddQuad(const Corners& corners, Vec4 color, unsigned texture, float uvTop, float uvBottom) {
    const UiVertex tl{corners[0], {0, uvTop}, color}, tr{corners[1], {1, uvTop}, color};
    const UiVertex br{corners[2], {1, uvBottom}, color}, bl{corners[3], {0, uvBottom}, color};
    Triangle(tl, tr, br, texture, UiShading::Picture);
    Triangle(tl, br, bl, texture, UiShading::Picture);
}

void UiGeometry::AddImage(const Corners& corners, Vec4 color, unsigned texture, const UIImage& image) {
    if (image.type != ImageType::Filled) {
        AddQuad(corners, color, texture);
        return;
    }
    const float amount = image.FillAmount();
    if (amount <= 0) return;
    if (image.fillMethod == FillMethod::Radial360) {
        AddRadial(corners, color, texture, image);
        return;
    }
    // The shown part as (u0..u1, v0..v1) of the image.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    // Position and uv are cut alike, so the picture is cropped, not squeezed. An amount of 0.25
    // shows u 0.75..1 for horizontal origin 1, and v 0.75..1 for vertical origin 0.
    if (image.fillMethod == FillMethod::Horizontal) {
        if (image.fillOrigin == 1) u0 = 1 - amount; else u1 = amount;
    } else {
        if (image.fillOrigin == 1) v1 = amount; else v0 = 1 - amount;
    }
    const auto at = [&](float u, float v) { return UiVertex{QuadPoint(corners, u, v), {u, v}, color}; };
    Triangle(at(u0, v0), at(u1, v0), at(u1, v1), texture, UiShading::Picture);
    Triangle(at(u0, v0), at(u1, v1), at(u0, v1), texture, UiShading::Picture);
}

void UiGeometry::AddRadial(const Corners& corners, Vec4 color, unsigned texture, const UIImage& image) {
    // Angles on the screen from the centre: 0 points up, growing clockwise.
    const float start = static_cast<float>(std::clamp(image.fillOrigin, 0, 3)) * 90.0f;
    const float sweep = image.FillAmount() * 360.0f * (image.fillClockwise ? 1.0f : -1.0f);
    const auto edgePoint = [&](float degrees) {
        const float a = degrees * Math::kDegToRad;
        Vec2 d(std::sin(a), -std::cos(a));  // screen: x right, y down
        // Dividing by the larger component pushes the direction out to the square's edge: 0
        // degrees lands at (0.5, 0) and 45 at the corner (1, 0).
        d /= std::max(std::abs(d.x), std::abs(d.y));
        const float u = 0.5f + 0.5f * d.x, v = 0.5f + 0.5f * d.y;
        return UiVertex{QuadPoint(corners, u, v), {u, v}, color};
    };
    const UiVertex center{QuadPoint(corners, 0.5f, 0.5f), {0.5f, 0.5f}, color};
    // Between two corners of the square the edge is straight, so the fan needs a
    // vertex only at the start, at each corner passed and at the end.
    const float end = start + sweep;
    const float direction = sweep > 0 ? 1.0f : -1.0f;
    float at = start;
    UiVertex previous = edgePoint(at);
    // Half a turn clockwise from 0 stops at 45, 135 and 180: three triangles. The 1e-4 inside
    // floor and ceil moves on when `at` already sits on a corner; without it rounding could pick
    // the same corner again and the loop would not advance.
    while (direction * (end - at) > 1e-4f) {
        // The next corner (45 + k * 90 degrees) beyond `at` in the sweep's direction.
        const float k = direction > 0 ? std::floor((at - 45) / 90 + 1e-4f) + 1 : std::ceil((at - 45) / 90 - 1e-4f) - 1;
        const float corner = 45 + k * 90;
        at = direction > 0 ? std::min(corner, end) : std::max(corner, end);
        const UiVertex next = edgePoint(at);
        Triangle(center, previous, next, texture, UiShading::Picture);
        previous = next;
    }
}

void UiGeometry::AddText(const Corners& corners, const std::vector<GlyphQuad>& glyphs, Vec4 color, unsigned atlas) {
    const float width = Math::Length(Vec3(corners[1] - corners[0], 0));
    const float height = Math::Length(Vec3(corners[3] - corners[0], 0));
    // Glyph positions are divided by these lengths, so an empty box adds nothing; written as a
    // negation, the test also catches NaN.
    if (!(width > 0) || !(height > 0)) return;
    for (const GlyphQuad& g : glyphs) {
        const auto at = [&](float x, float y, float u, float v) {
            return UiVertex{QuadPoint(corners, x / width, y / height), {u, v}, color};
        };
        const UiVertex tl = at(g.topLeft.x, g.topLeft.y, g.uvTopLeft.x, g.uvTopLeft.y);
        const UiVertex tr = at(g.bottomRight.x, g.topLeft.y, g.uvBottomRight.x, g.uvTopLeft.y);
        const UiVertex br = at(g.bottomRight.x, g.bottomRight.y, g.uvBottomRight.x, g.uvBottomRight.y);
        const UiVertex bl = at(g.topLeft.x, g.bottomRight.y, g.uvTopLeft.x, g.uvBottomRight.y);
        Triangle(tl, tr, br, atlas, UiShading::Text);
        Triangle(tl, br, bl, atlas, UiShading::Text);
    }
}

}  // namespace hg::gl
