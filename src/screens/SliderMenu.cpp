/*
 * Lays the level pages out in a row, then eases the scroll bar, the target position k and the page
 * scales a little further each frame. The buttons only move k and raise ButtonClicked; OnFrame
 * then carries the bar toward k, while ContentDrag lowers the flag and takes k from the bar.
 * PageAt turns a position into a page index for both snapping and enlarging. ScrollSteps has to be
 * set before a button moves k, since it is the distance of one step.
 */
#include "screens/SliderMenu.h"

#include <algorithm>
#include <cstdint>

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UIImage.h"
#include "screens/MainMenuController.h"

namespace hg {

namespace {
void BlendScale(SceneObject& page, float target, float blend) {
    Transform& t = page.GetTransform();
    const Vec3 now = t.LocalScale();
    const float b = Math::Clamp01(blend);
    t.SetLocalScale(Vec3(Math::Lerp(now.x, target, b), Math::Lerp(now.y, target, b), 0));
}
}  // namespace

void SliderMenu::OnFirstFrame() {
    if (SceneObject* background = SceneObject::Find("Background")) {
        if (auto* image = background->Get<UIImage>()) image->sprite = Background;
    }
    const int pages = static_cast<int>(LevelThumbnails.size());
    for (int i = 0; i < pages; ++i) {
        const Ref<SceneObject>& page = LevelThumbnails[i];
        if (!page) continue;
        if (auto* rect = page->Get<UIRect>()) rect->SetSize(Vec2(Element_Width, Element_Height));
        // Page centres sit at odd multiples of half a pitch, a pitch being a width plus two
        // margins. With width 200 and margin 10, page 0 lands at 300 + 30 = 330 and page 1 at 500
        // + 50 = 550. That leaves one empty pitch before the first page and, with the content
        // width below, one after the last.
        const float slot = static_cast<float>(2 * i + 3);
        page->GetTransform().SetLocalPosition(Vec3(Element_Width * slot * 0.5f + Element_Margin * slot, 0, 10));
    }
    if (ScrollContent) {
        ScrollContent->SetSize(Vec2((Element_Width + 2 * Element_Margin) * static_cast<float>(pages + 2), Element_Height));
    }
    n = static_cast<float>(pages - 1);
    // No page or a single one gives n of -1 or 0, hence the test before dividing.
    ScrollSteps = n > 0 ? 1 / n : 0;
    NextButton();
}

void SliderMenu::OnFrame() {
    const float s = ScrollSteps;
    if (HorizontalScrollBar) {
        HorizontalScrollBar->Owner().SetActive(Enable_Show_ScrollBar);
        if (!DesktopPlatform && Input::TouchCount() == 0) {
            const float v = HorizontalScrollBar->Value();
            const int page = PageAt(v);
            if (page >= 0) HorizontalScrollBar->SetValue(v + (s * static_cast<float>(page) - v) * 0.1f);
        }
    }
    if (const int page = PageAt(k); page >= 0) k += (s * static_cast<float>(page) - k) * 0.1f;
    if (HorizontalScrollBar) {
        const int centre = PageAt(HorizontalScrollBar->Value());
        for (int i = 0; i < static_cast<int>(LevelThumbnails.size()); ++i) {
            SceneObject* page = LevelThumbnails[i].Get();
            if (!page) continue;
            if (i == centre) {
                BlendScale(*page, Element_Scale, Transition_In);
                page->SetAsLastSibling();
            } else {
                BlendScale(*page, 1, Transition_Out);
            }
        }
        // Without DesktopPlatform and with no finger down, the snap above pulls as well. From page
        // 0 toward a k one step away, the two pulls would balance near 0.53 of a step, just beyond
        // the 0.5 boundary, so the bar crosses over. A weaker pull here could leave it stuck
        // between pages.
        if (ButtonClicked) {
            const float v = HorizontalScrollBar->Value();
            HorizontalScrollBar->SetValue(v + (k - v) * 0.1f);
        }
    }
}

void SliderMenu::NextButton() {
    // Stored counts are outside input: worked out wide, so no value can overflow.
    const int64_t unlocked = Prefs::GetInt("LevelsUnlocked", 0);
    // With 5 stored, a currentLevel of 2 advances two steps from k = 0 to page 2, which shows
    // level 3; a currentLevel of 5 fails the test and advances four, to page 4. Nothing stored
    // gives 1 - 1 = 0 steps.
    if (MainMenuController::currentLevel < unlocked - 1) {
        Advance(MainMenuController::currentLevel);
    } else {
        Advance(int64_t{Prefs::GetInt("LevelsUnlocked", 1)} - 1);
    }
}

void SliderMenu::PreviousButton() {
    k = Math::Clamp01(k - ScrollSteps);
    ButtonClicked = true;
}

void SliderMenu::NextPage() { Advance(1); }

void SliderMenu::ContentDrag() {
    ButtonClicked = false;
    // Later button steps then start from where the drag ended, not from the old target.
    if (HorizontalScrollBar) k = Math::Clamp01(HorizontalScrollBar->Value());
}

int SliderMenu::PageAt(float position) const {
    const int pages = static_cast<int>(LevelThumbnails.size());
    if (pages == 0) return -1;
    if (ScrollSteps <= 0) return 0;
    const float s = ScrollSteps;
    for (int i = 0; i < pages; ++i) {
        // With five pages the step is 0.25, so page 1 owns 0.125 to 0.375 and 0.3 gives 1; 0.375
        // itself still gives 1, because page 2 excludes its lower end.
        const float low = s * (static_cast<float>(i) - 0.5f);
        const float high = std::min(s * (static_cast<float>(i) + 0.5f), 1.0f);
        if (position > low && position <= high) return i;
    }
    return -1;
}

// Past the last page further advances change nothing, so a stored count far beyond
// the pages costs no more than the pages themselves.
void SliderMenu::Advance(int64_t times) {
    // A zero or negative count runs no step and leaves ButtonClicked as it was.
    const int64_t steps = std::min<int64_t>(times, static_cast<int64_t>(LevelThumbnails.size()));
    for (int64_t i = 0; i < steps; ++i) {
        k = Math::Clamp01(k + ScrollSteps);
        ButtonClicked = true;
    }
}

void SliderMenu::Describe(TypeInfo<SliderMenu>& t) {
    t.base<Behaviour>()
        .field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar)
        .field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar)
        .field("ScrollContent", &SliderMenu::ScrollContent)
        .field("LevelThumbnails", &SliderMenu::LevelThumbnails)
        .field("Background", &SliderMenu::Background)
        .field("Element_Width", &SliderMenu::Element_Width)
        .field("Element_Height", &SliderMenu::Element_Height)
        .field("Element_Margin", &SliderMenu::Element_Margin)
        .field("Element_Scale", &SliderMenu::Element_Scale)
        .field("Transition_In", &SliderMenu::Transition_In)
        .field("Transition_Out", &SliderMenu::Transition_Out)
        .field("DesktopPlatform", &SliderMenu::DesktopPlatform)
        .field("k", &SliderMenu::k)
        .field("ButtonClicked", &SliderMenu::ButtonClicked)
        .field("n", &SliderMenu::n)
        .field("ScrollSteps", &SliderMenu::ScrollSteps)
        .field("YourCanvas", &SliderMenu::YourCanvas)
        .field("SlidesInView", &SliderMenu::SlidesInView)
        .field("ShowButtons", &SliderMenu::ShowButtons)
        .field("ButtonSprite", &SliderMenu::ButtonSprite)
        .field("SlidesNamePrefix", &SliderMenu::SlidesNamePrefix)
        .field("PreviousSlideColor", &SliderMenu::PreviousSlideColor)
        .field("ActiveSlideColor", &SliderMenu::ActiveSlideColor)
        .field("NextSlideColor", &SliderMenu::NextSlideColor)
        .method("NextButton", &SliderMenu::NextButton)
        .method("PreviousButton", &SliderMenu::PreviousButton)
        .method("NextPage", &SliderMenu::NextPage)
        .method("ContentDrag", &SliderMenu::ContentDrag);
}
HG_REGISTER_TYPE(SliderMenu)

}  // namespace hg
