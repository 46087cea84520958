/*
 * Builds each picture one pixel at a time. The loop turns a pixel into a point (u, v) of the unit
 * square, a pattern function gives that point's colour, and the loop stores it as bytes. The
 * patterns mix layers of lattice noise drawn from a hash, with no state kept between calls. Each
 * layer passes its own seed, 1 to 8, so that no layer repeats another's shapes.
 */
#include "platform/render/SurfacePatterns.h"

#include <algorithm>
#include <cmath>

namespace hg {
namespace {

// A repeatable hash of a lattice point, 0..1.
float Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth noise over a lattice of `cells` a side that wraps, so the picture tiles.
float Noise(float u, float v, int cells, uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // The lattice wraps: with 4 cells, column 4 reads column 0 and column -1 reads column 3, so
    // opposite edges of the tile meet without a seam.
    const auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    // The eased weights have zero slope at the lattice points, which hides the grid lines that
    // plain linear blending would show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

struct Rgb {
    float r, g, b;
};

Rgb Grass(float u, float v) {
    const float patches = Noise(u, v, 4, 1) * 0.6f + Noise(u, v, 16, 2) * 0.4f;
    const float blades = Noise(u, v, 64, 3);
    const float k = 0.74f + 0.16f * patches + 0.1f * blades;
    return {k * (0.92f + 0.08f * patches), k, k * 0.9f};
}

Rgb Asphalt(float u, float v) {
    const float grain = Noise(u, v, 128, 4);
    const float stains = Noise(u, v, 6, 5);
    const float speck = Hash(static_cast<int>(u * 256), static_cast<int>(v * 256), 6) > 0.93f ? 0.08f : 0;
    const float k = 0.8f + 0.1f * grain + 0.08f * stains + speck;
    return {k, k, k * 1.01f};
}

// Slabs a quarter of the tile across with darker joints between them.
Rgb Pavement(float u, float v) {
    const float su = u * 4 - std::floor(u * 4), sv = v * 4 - std::floor(v * 4);
    const float edge = std::min({su, 1 - su, sv, 1 - sv});
    // Numbers the 16 slabs row by row: u 0.6 and v 0.3 give 2 + 4 * 1 = 6. The hash turns that
    // number into one shade for the whole slab.
    const int slab = static_cast<int>(std::floor(u * 4)) + 4 * static_cast<int>(std::floor(v * 4));
    const float k = edge < 0.025f ? 0.68f : 0.84f + 0.08f * Hash(slab, 0, 7) + 0.06f * Noise(u, v, 64, 8);
    return {k, k * 0.98f, k * 0.95f};
}

}  // namespace

std::vector<uint8_t> SurfacePatternPixels(SurfacePattern pattern, int size) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    if (pattern == SurfacePattern::None) return pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre: at size 4 the first column is u = 0.125.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const Rgb c = pattern == SurfacePattern::Grass     ? Grass(u, v)
                          : pattern == SurfacePattern::Asphalt ? Asphalt(u, v)
                                                               : Pavement(u, v);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // Asphalt can add up to 1.06, which is 270 on the byte scale; without the clamp it
            // would wrap to 14, a dark dot.
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        }
    }
    return pixels;
}

}  // namespace hg
