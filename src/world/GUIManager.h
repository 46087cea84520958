#pragma once
// GUIManager: draws the minimap in the GUI pass: first its black frame, then the minimap
// camera's picture over it. Rectangles are fractions of the screen's width (x, width)
// and height (y, height) from the top-left corner, read against the screen's size anew
// on every pass; the defaults leave 0.005 of the screen of frame on every side.
#include "platform/core/Core.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/ui/UIRect.h"

namespace hg {

class GUIManager : public Behaviour {
public:
    Ref<RenderTexture> MiniMapTexture;
    Ref<Renderer> MiniMapMaterial;  // its colour tints the picture; empty: drawn as it is
    float offset = 10;              // set on creation; not used for drawing
    float X = 0.01f;
    float Y = 0.15f;
    float WidthX = 0.12f;
    float WidthY = 0.21f;
    float BlackX = 0.005f;
    float BlackY = 0.145f;
    float BlackWidthX = 0.13f;
    float BlackWidthY = 0.22f;
    Ref<RenderTexture> BlackMiniMapTexture;
    Ref<Renderer> BlackMapMaterial;

    // The two rectangles in pixels of a screen of `screen` size.
    ScreenRect MapRect(Vec2 screen) const;
    ScreenRect FrameRect(Vec2 screen) const;

    void OnCreate() override;
    void OnGuiPass() override;

    static void Describe(TypeInfo<GUIManager>& t);
};

}  // namespace hg
