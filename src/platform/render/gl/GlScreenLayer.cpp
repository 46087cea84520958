// The screen layer over the cameras' pictures: the canvases, the GUI pass's textures
// and the screen overlay, in that order, with their fonts.
#include "platform/render/gl/GlApi.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ScreenOverlay.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/internal/GlRenderBackendImpl.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UiFrame.h"

namespace hg {

// Gathers the pictures, text and plain boxes that lie over the frame into batches of triangles,
// then draws them with one shader program. BuildScreenLayer refills ui on the CPU, and its labels
// go through AddLabel, which picks a font, lays out the glyphs and ties them to the atlas's
// texture. DrawScreenLayer takes finished geometry, so building comes first; it also refreshes
// atlas textures whose version has moved on before drawing. Fonts are cached by path, their GPU
// textures by atlas pointer.
FontAtlas* GlRenderBackend::Impl::Font(const std::string& path) {
    // A path that failed to load stays in the map as null, so later lookups take the default font
    // without reading the file or logging again.
    if (auto it = fonts.find(path); it != fonts.end()) return it->second ? it->second.get() : defaultFont;
    auto loaded = FontAtlas::Load(path);
    if (!loaded) Log::Error(loaded.ErrorMessage() + "; labels naming it use the default font");
    // The raw pointer is taken before the owner moves into the map; moving the owner leaves the
    // atlas where it is.
    FontAtlas* font = loaded ? loaded.Value().get() : nullptr;
    fonts.emplace(path, loaded ? std::move(loaded.Value()) : nullptr);
    return font ? font : defaultFont;
}

unsigned GlRenderBackend::Impl::FontTextureOf(FontAtlas* font) {
    // Keyed by atlas, not path, so every path that fell back to the default font shares one
    // texture.
    auto it = fontTextures.find(font);
    if (it == fontTextures.end()) {
        it = fontTextures.emplace(font, FontTexture{gl::UploadAlpha(font->Pixels().data(), font->Width(), font->Height()),
                                                    font->Version()}).first;
    }
    return it->second.texture.id;
}

// Glyphs drawn into an atlas since its last upload reach the GPU before the screen
// layer draws.
void GlRenderBackend::Impl::RefreshFontTextures() {
    for (auto& [font, texture] : fontTextures) {
        if (texture.version == font->Version()) continue;
        glBindTexture(GL_TEXTURE_2D, texture.texture.id);
        // Rows are one byte per pixel without padding. With GL's default alignment of 4, a
        // 510-pixel row would be read as 512 bytes and the picture would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, font->Width(), font->Height(), GL_RED, GL_UNSIGNED_BYTE,
                        font->Pixels().data());
        texture.version = font->Version();
    }
}

void GlRenderBackend::Impl::AddLabel(gl::UiGeometry& into, const gl::Corners& corners, const std::string& text,
                                     const std::string& fontPath, float pixelSize, TextAlignment alignment, bool wrap,
                                     Vec4 color) {
    FontAtlas* font = fontPath.empty() ? defaultFont : Font(fontPath);
    // Edge lengths rather than coordinate differences, so a turned box keeps its size: an edge of
    // (30, 40) measures 50.
    const Vec2 box(glm::length(corners[1] - corners[0]), glm::length(corners[3] - corners[0]));
    // The glyph list is reused from label to label; left uncleared, the previous label's glyphs
    // would be added again here.
    glyphs.clear();
    font->Layout(text, pixelSize, box, alignment, wrap, glyphs);
    into.AddText(corners, glyphs, color, FontTextureOf(font));
}

void GlRenderBackend::Impl::BuildScreenLayer(const ScreenOverlayList& overlayList) {
    ui.Clear();
    for (const UiDrawItem& item : Ui::DrawItems()) {
        if (!item.graphic) continue;
        // The clip stays set in ui until changed, so each item sets or clears its own.
        if (item.clipped) ui.SetClip(item.clip); else ui.ClearClip();
        const Vec4 color = ToVec4(item.color);
        if (item.kind == UiDrawKind::Image) {
            const auto& image = static_cast<const UIImage&>(*item.graphic);
            ui.AddImage(item.corners, color, textures.Get(image.ActiveSprite()), image);
        } else {
            const auto& label = static_cast<const UILabel&>(*item.graphic);
            // The font size is scaled to the frame: size 20 at a unit scale of 1.5 is laid out at
            // 30 pixels.
            AddLabel(ui, item.corners, label.text, label.font, label.fontSize * item.unitScale, label.alignment,
                     label.wrap, color);
        }
    }
    // Keeps the last canvas item's clip off the quads that follow.
    ui.ClearClip();
    for (const Gui::TextureDraw& draw : Gui::Records()) {
        const auto* texture = dynamic_cast<const RenderTexture*>(FindObject(draw.texture));
        if (!texture) continue;
        const gl::Target* target = RenderTargetFor(*texture);
        if (!target) continue;
        Vec4 tint(1);
        // The tint stays white unless the material id finds a mesh or sprite renderer, whose
        // colour is then used.
        if (const auto* m = dynamic_cast<const MeshRenderer*>(FindObject(draw.material))) tint = ToVec4(m->color);
        if (const auto* s = dynamic_cast<const SpriteRenderer*>(FindObject(draw.material))) tint = ToVec4(s->color);
        const ScreenRect& q = draw.rect;
        // A target's rows run from the bottom up.
        ui.AddQuad({Vec2(q.x, q.y), Vec2(q.x + q.width, q.y), Vec2(q.x + q.width, q.y + q.height), Vec2(q.x, q.y + q.height)},
                   tint, target->color, 1, 0);
    }
    for (const ScreenOverlayList::Item& item : overlayList.Items()) {
        const Vec2 a = item.position, b = item.position + item.size;
        const gl::Corners corners{a, Vec2(b.x, a.y), b, Vec2(a.x, b.y)};
        if (item.text.empty()) {
            ui.AddQuad(corners, ToVec4(item.color), textures.White());
        } else {
            AddLabel(ui, corners, item.text, {}, item.textSize, TextAlignment::Center, true, ToVec4(item.color));
        }
    }
}

void GlRenderBackend::Impl::DrawScreenLayer(const gl::UiGeometry& geometry, Vec2 screenSize, int targetHeight,
                                            float scale) {
    if (geometry.Vertices().empty()) return;
    RefreshFontTextures();
    Upload(screenBuffer, GL_ARRAY_BUFFER, geometry.Vertices().data(), geometry.Vertices().size() * sizeof(gl::UiVertex),
           screenCapacity);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: half-transparent over
    // 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    screenProgram.Use();
    glUniform2f(screen.screen, screenSize.x, screenSize.y);
    glUniform1i(screen.texture, 0);
    // The atlas stores bytes, but the shader samples them as 0 to 1, so the edge is brought to the
    // same range.
    glUniform1f(screen.edge, static_cast<float>(FontAtlas::kEdgeValue) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(screenVao);
    for (const gl::UiBatch& b : geometry.Batches()) {
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            const ScreenRect& c = b.clip;
            // Clips count down from the top, glScissor up from the bottom. At scale 1 in a target
            // 1080 high, a clip at y 100 with height 50 starts at 1080 - 100 - 50 = 930.
            const int h = static_cast<int>(std::lround(c.height * scale));
            glScissor(static_cast<int>(std::lround(c.x * scale)), targetHeight - static_cast<int>(std::lround(c.y * scale)) - h,
                      static_cast<int>(std::lround(c.width * scale)), h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(screen.text, b.shading == gl::UiShading::Text ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace hg
