#pragma once
// ScreenOverlay: what is drawn over the whole picture after the canvases and the GUI
// pass (the test ad networks' banners and full-screen ads), for modules that show
// something on the screen without depending on the render module. A module registers
// a filler once, at start-up (HG_REGISTER_SCREEN_OVERLAY); each frame the render step
// empties the overlay and asks every filler, in the order they registered, to add to
// it. Items draw in the order added, later ones over earlier ones.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace hg {

class ScreenOverlayList {
public:
    // Positions and sizes are screen pixels from the top-left corner.
    struct Item {
        Vec2 position{0};
        Vec2 size{0};
        Color color;
        std::string text;     // empty for a filled box
        float textSize = 0;   // pixels; the text is centred in the box, wrapped to its width
    };

    void AddBox(Vec2 position, Vec2 size, Color color) { items.push_back({position, size, color, {}, 0}); }
    // In the default font.
    void AddText(Vec2 position, Vec2 size, std::string text, float textSize, Color color) {
        items.push_back({position, size, color, std::move(text), textSize});
    }
    void Clear() { items.clear(); }
    const std::vector<Item>& Items() const { return items; }

private:
    std::vector<Item> items;
};

// Adds to `overlay` what to show on a screen `screenSize` pixels across.
using ScreenOverlayFiller = void (*)(Vec2 screenSize, ScreenOverlayList& overlay);

namespace ScreenOverlay {
void Register(ScreenOverlayFiller filler);
// Empties `overlay`, then has every filler add to it.
void Fill(Vec2 screenSize, ScreenOverlayList& overlay);
}  // namespace ScreenOverlay

struct ScreenOverlayRegistrar {
    explicit ScreenOverlayRegistrar(ScreenOverlayFiller filler) { ScreenOverlay::Register(filler); }
};

}  // namespace hg

#define HG_REGISTER_SCREEN_OVERLAY(name, filler) \
    static const ::hg::ScreenOverlayRegistrar hg_screen_overlay_registrar_##name(filler);
