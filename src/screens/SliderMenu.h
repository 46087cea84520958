#pragma once
// The level-selection page slider: the level pages sit side by side on a scrolled
// content, a scroll bar (0..1) is the scroll position, the page in the centre is
// enlarged, and the bar snaps to the nearest page. It opens on the level after the one
// last chosen. Blends are per frame, not per second.
//
// With s = ScrollSteps, page i (from 0) owns the positions from s × (i − 0.5),
// exclusive, to s × (i + 0.5) capped at 1, inclusive, and rests at s × i. A slider
// with a single page has a step of 0 and that page owns every position.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIScrollbar.h"

namespace hg {

class SliderMenu : public Behaviour {
public:
    Ref<UIScrollbar> HorizontalScrollBar;
    bool Enable_Show_ScrollBar = false;
    Ref<UIRect> ScrollContent;
    std::vector<Ref<SceneObject>> LevelThumbnails;  // page i shows level i + 1
    std::string Background;  // sprite set on the object named "Background"
    float Element_Width = 0;
    float Element_Height = 0;
    float Element_Margin = 0;  // on each side of a page
    float Element_Scale = 0;   // of the page in the centre
    float Transition_In = 0;   // per-frame blend toward the centre scale, 0..1
    float Transition_Out = 0;  // per-frame blend back to 1, 0..1
    bool DesktopPlatform = false;  // no snapping of the scroll bar
    float k = 0;                   // target scroll position, 0..1
    bool ButtonClicked = false;    // the scroll bar eases toward k
    float n = 0;                   // pages − 1
    float ScrollSteps = 0;         // scroll distance of one page

    // Not used by the slider.
    Ref<Canvas> YourCanvas;
    int SlidesInView = 0;
    bool ShowButtons = false;
    std::string ButtonSprite;
    std::string SlidesNamePrefix = "Button 0";
    Color PreviousSlideColor{1, 1, 1, 255};
    Color ActiveSlideColor{1, 1, 1, 255};
    Color NextSlideColor{1, 1, 1, 255};

    void OnFirstFrame() override;
    void OnFrame() override;

    void NextButton();
    void PreviousButton();
    void ContentDrag();

    // One page forward (the ">" button), as PreviousButton goes one back.
    void NextPage();

    static void Describe(TypeInfo<SliderMenu>& t);

private:
    int PageAt(float position) const;  // -1 without pages
    void Advance(int64_t times);
};

}  // namespace hg
