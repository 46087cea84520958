/*
 * Draws two textures on each GUI pass, a frame and the minimap picture inside it. OnGuiPass reads
 * the screen size and has the two rectangle methods scale their stored fractions to pixels.
 */
#include "world/GUIManager.h"

#include "platform/render/Screen.h"
#include "platform/ui/Gui.h"

namespace hg {

// With the defaults on a 1920 x 1080 screen: x 19.2, y 162, width 230.4, height 226.8.
ScreenRect GUIManager::MapRect(Vec2 screen) const {
    return {X * screen.x, Y * screen.y, WidthX * screen.x, WidthY * screen.y};
}

ScreenRect GUIManager::FrameRect(Vec2 screen) const {
    return {BlackX * screen.x, BlackY * screen.y, BlackWidthX * screen.x, BlackWidthY * screen.y};
}

void GUIManager::OnCreate() { offset = 10; }

void GUIManager::OnGuiPass() {
    const Vec2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // The frame has to go first: its rectangle covers the whole map area and would hide the
    // picture.
    Gui::DrawTexture(FrameRect(screen), BlackMiniMapTexture.Id(), BlackMapMaterial.Id());
    Gui::DrawTexture(MapRect(screen), MiniMapTexture.Id(), MiniMapMaterial.Id());
}

void GUIManager::Describe(TypeInfo<GUIManager>& t) {
    t.base<Behaviour>()
        .field("MiniMapTexture", &GUIManager::MiniMapTexture)
        .field("MiniMapMaterial", &GUIManager::MiniMapMaterial)
        .field("offset", &GUIManager::offset)
        .field("X", &GUIManager::X)
        .field("Y", &GUIManager::Y)
        .field("WidthX", &GUIManager::WidthX)
        .field("WidthY", &GUIManager::WidthY)
        .field("BlackX", &GUIManager::BlackX)
        .field("BlackY", &GUIManager::BlackY)
        .field("BlackWidthX", &GUIManager::BlackWidthX)
        .field("BlackWidthY", &GUIManager::BlackWidthY)
        .field("BlackMiniMapTexture", &GUIManager::BlackMiniMapTexture)
        .field("BlackMapMaterial", &GUIManager::BlackMapMaterial);
}
HG_REGISTER_TYPE(GUIManager)

}  // namespace hg
