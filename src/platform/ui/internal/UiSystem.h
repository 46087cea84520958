#pragma once
// The UI module's part in the frame loop (not for use outside the module):
// frame step 1 dispatches pointer events, LateUpdate moves tweens and panels, the
// GUI phase after the cameras lays out the canvases when anything the layout reads
// changed, builds the draw list and runs the GUI pass.
#include <cstdint>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Display.h"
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
// One laid-out object of a canvas. Its graphic and button stay valid while the layout
// holds: a UI component leaving its object makes the UI lay out again.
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

// One element that can take a pointer hit, in draw order. The hit test scans these
// alone and asks a scene object only once one lies under the point.
struct UiHitTarget {
    ScreenRect bounds;
    ScreenRect clip;  // when clipped
    SceneObject* object = nullptr;
    const UIGraphic* graphic = nullptr;  // asked whether it is a raycast target
    uint32_t node = 0;                   // its laid-out node
    bool clipped = false;
    bool turned = false;  // not aligned with the screen: the node's placement decides
};

// One graphic to draw, in draw order, with all of its draw item but the colour, which
// game code writes directly and so is read each frame.
struct UiDrawTarget {
    UiDrawItem item;
    const UIButton* button = nullptr;  // tints the graphic
    float alpha = 1;                   // of its groups
    bool interactable = true;          // its groups allow interaction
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
    // The topmost object taking hits at a screen point, from a current layout.
    SceneObject* Raycast(Vec2 screenPoint);
    // Lays out every enabled canvas now.
    void Layout();
    // Lays out again when anything the layout read changed since the last one.
    void LayOutIfChanged();
    // Something the layout reads changed: a UI component joined, left, was enabled or
    // disabled, or a rectangle's field was set. Transforms tell through Transform::Watch;
    // screens, canvases, canvas groups and safe areas are compared at each layout check.
    void LayoutChanged() { ++layoutVersion; }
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

    // What the last layout read, to tell whether it still holds. The fields of canvases,
    // canvas groups and safe areas are written directly by game code and tweens, and
    // they are few, so their values are kept and compared.
    struct CanvasSeen {
        Ref<Canvas> canvas;
        float scale = 1;
        int renderOrder = 0;
    };
    struct GroupSeen {
        Ref<CanvasGroup> group;
        bool enabled = false;
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool ignoreParentGroups = false;
        bool operator==(const GroupSeen&) const = default;
    };
    struct SafeAreaSeen {
        Ref<UISafeArea> safeArea;
        bool avoidAds = false;
        Vec2 roomTop{0};
        Vec2 roomTopRight{0};
        Vec2 fitSize{0};
        bool operator==(const SafeAreaSeen&) const = default;
    };
    static GroupSeen SeeGroup(const CanvasGroup& group);
    static SafeAreaSeen SeeSafeArea(const UISafeArea& safeArea);
    // Scroll content follows its scroll bars before each layout.
    void FollowScrollbars();
    void LayOutCanvases();
    // Nothing the last layout read has changed since.
    bool LayoutHolds() const;
    // The hit targets of the nodes just laid out.
    void BuildHitTargets();
    // The draw targets, made at the first GUI phase after a layout.
    void BuildDrawTargets();

    uint32_t layoutVersion = 0;
    bool laidOut = false;
    uint32_t laidOutVersion = 0;
    uint32_t laidOutTransformChanges = 0;
    Vec2 laidOutScreen{0};
    Display::Area laidOutSafeArea;
    float laidOutDensity = 0;
    std::vector<Display::Area> laidOutReserved;
    std::vector<CanvasSeen> canvasesSeen;
    std::vector<GroupSeen> groupsSeen;
    std::vector<SafeAreaSeen> safeAreasSeen;
    std::vector<UiHitTarget> hitTargets;
    std::vector<UiDrawTarget> drawTargets;
    bool drawTargetsStale = true;  // laid out since they were made
};

// Runs every live behaviour's OnGuiPass, recording its draws (Gui.cpp).
void RunGuiPass();

// For the UI components' OnCreate and OnDestroy.
inline void UiPartsChanged(const SceneObject& object) {
    if (UiSystem* ui = UiSystem::Current()) ui->PartsChanged(object);
}

// For the UI components' OnEnable, OnDisable and setters.
inline void UiLayoutChanged() {
    if (UiSystem* ui = UiSystem::Current()) ui->LayoutChanged();
}

}  // namespace hg
