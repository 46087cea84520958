#pragma once
// The UI module's part in the frame loop (not for use outside the module):
// frame step 1 dispatches pointer events, LateUpdate moves tweens and panels, the
// GUI phase after the cameras lays out the canvases, builds the draw list and runs
// the GUI pass.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Input.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFrame.h"
#include "platform/ui/UiLayout.h"

namespace hg {

class Canvas;
class CanvasGroup;
class TweenPanel;
class UIBackdrop;
class UIButton;
class UISafeArea;
class UIScrollRect;
// One laid-out object of a canvas. Pointers are valid until the next layout.
struct UiNode {
    SceneObject* object = nullptr;
    UIGraphic* graphic = nullptr;        // live graphic, or null
    const UIButton* button = nullptr;    // live button beside the graphic, or null
    UiPlacement placement;
    ScreenRect bounds;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    ScreenRect clip;
    float unitScale = 1;
    bool interactable = true;  // the canvas groups at and above it allow interaction
    UiDrawKind kind = UiDrawKind::Image;  // the graphic's
};

// The UI components of one object, found once and kept until one of them joins or
// leaves the object (their OnCreate and OnDestroy say so).
struct UiParts {
    uint32_t generation = 0;  // of the object the entry was made for
    bool stale = true;
    UIRect* rect = nullptr;
    UIGraphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    UIButton* button = nullptr;
    UISafeArea* safeArea = nullptr;
    UIBackdrop* backdrop = nullptr;
    UiDrawKind kind = UiDrawKind::Image;  // the graphic's, asked once
};

// What a pointer is doing, between its frames.
struct UiPointerTrack {
    int id = 0;
    bool down = false;
    Vec2 position{0};
    Vec2 pressPosition{0};
    Ref<SceneObject> press;   // took the down (or would take the tap)
    Ref<SceneObject> drag;    // a drag goes here once it begins
    std::vector<Ref<SceneObject>> hovered;  // under the pointer and up, deepest first
    bool pressHitUi = false;
    bool dragging = false;
    bool eligibleForTap = false;
    bool useDragThreshold = true;
};

// What a laid-out object passes on to its children.
struct UiInherited {
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;  // the groups above allow interaction
    bool clipped = false;
    ScreenRect clip;
    float unitScale = 1;
};

class UiSystem final : public Subsystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;
    // The running engine's UI, or nullptr between launches.
    static UiSystem* Current();

    void PollInput() override;
    void LateUpdate(float realSeconds) override;
    void Gui() override;

    void AddCanvas(Canvas& canvas);
    // A tween that became live or was played; it starts at its next step.
    void AddTween(Tween& tween);
    // A running tween goes back to its start: it reads its fields again at its next step.
    void RestartTween(Tween& tween);
    void StopTween(Tween& tween);    // it is no longer live
    // Where the tween stands: while it runs, its progress is kept here.
    float TweenProgress(const Tween& tween) const;
    void ForgetTween(Tween& tween);  // it is being destroyed
    void AddPanel(TweenPanel& panel);
    void AddScrollRect(UIScrollRect& scrollRect);

    // The draw list of this frame's GUI phase: every canvas laid out, then the GUI pass.
    const std::vector<UiDrawItem>& DrawItems() const { return drawItems; }
    // The topmost object taking hits at a screen point, from a fresh layout.
    SceneObject* Raycast(Vec2 screenPoint);
    // Lays out every enabled canvas now.
    void Layout();
    // Lays out and adds every fault of the buttons that can be pressed (LayoutCheck.h).
    void CheckButtons(std::vector<LayoutCheck::Fault>& faults);

    // The UI components of a live object; a UI component joining or leaving its
    // object calls PartsChanged.
    const UiParts& PartsOf(const SceneObject& object) {
        const ObjectId id = object.Id();
        if (id.slot < parts.size()) {
            const UiParts& p = parts[id.slot];
            if (!p.stale && p.generation == id.generation) return p;
        }
        return FindParts(object);
    }
    void PartsChanged(const SceneObject& object);

private:
    // What a running tween's step reads and writes, copied from the tween when it starts,
    // so a frame steps every tween from one contiguous array.
    struct TweenRun {
        // Stopped: no longer live, dropped at the end of the step. Starting: reads its
        // tween's fields at its next step. Waiting: out its delay, or about to arrive at
        // once. Moving: on its way, the one case a step tests first.
        enum class Phase : uint8_t { Stopped, Starting, Waiting, Moving };
        // Started, and so holding the tween's progress.
        bool Started() const { return phase == Phase::Waiting || phase == Phase::Moving; }

        Vec3 from{0};
        Vec3 change{0};  // to - from
        float progress = 0;
        float direction = 1;
        float inverseDuration = 0;
        float delayLeft = 0;
        Transform* pose = nullptr;
        Tween* tween = nullptr;  // null once it is destroyed
        Ease ease = Ease::Linear;
        TweenStyle style = TweenStyle::Once;
        Tween::Property property = Tween::Property::Position;
        Phase phase = Phase::Starting;
        bool realTime = false;
        bool arrivesAtOnce = false;  // a duration of 0 or less
        // Copies the tween's fields.
        void Start();
        // Puts the property at the eased progress on the transform.
        void Show() const;
    };
    // The tween's entry, or null when it has none.
    const TweenRun* RunOf(const Tween& tween) const;
    TweenRun* RunOf(const Tween& tween) {
        return const_cast<TweenRun*>(static_cast<const UiSystem*>(this)->RunOf(tween));
    }
    void AdvanceTweens(float realSeconds, float gameSeconds);
    // A run that reached or passed an end of its way; it may run the tween's onFinished.
    void ReachEnd(size_t index);
    void DropStoppedTweens();

    // Finds and keeps the object's UI components.
    const UiParts& FindParts(const SceneObject& object);
    // `own` is the object's parts; the walk reads them before it goes down, as the walk
    // below may grow the table.
    void Walk(SceneObject& object, const UiPlacement& placement, const UiInherited& inherited, const UiParts& own);
    SceneObject* HitTest(Vec2 screenPoint) const;
    void Dispatch(const PointerEvent& event);
    UiPointerTrack* Track(int pointerId, bool create);
    void UpdateHover(UiPointerTrack& track, SceneObject* hit, const PointerEventData& data);

    std::vector<Ref<Canvas>> canvases;
    std::vector<TweenRun> tweenRuns;
    bool tweenStopped = false;  // a run stopped since the last drop
    std::vector<Ref<TweenPanel>> panels;
    std::vector<Ref<UIScrollRect>> scrollRects;
    std::vector<std::pair<int, const Canvas*>> sortedCanvases;  // reused each layout
    std::vector<UiParts> parts;  // by object slot
    std::vector<UiNode> nodes;
    std::vector<UiDrawItem> drawItems;
    std::vector<UiPointerTrack> pointers;
    bool layoutStale = true;  // a handler ran since the last layout
};

// Runs every live behaviour's OnGuiPass, recording its draws (Gui.cpp).
void RunGuiPass();

// For the UI components' OnCreate and OnDestroy.
inline void UiPartsChanged(const SceneObject& object) {
    if (UiSystem* ui = UiSystem::Current()) ui->PartsChanged(object);
}

}  // namespace hg
