/*
 * Animates, lays out, hit-tests and draws the UI. A layout walks the root canvases depth first
 * into one flat list of nodes, from which hit targets and later draw targets are built in the same
 * order, so a later entry lies on top. The walk also records the values it depended on, and the
 * next request compares them with the present to decide whether the nodes still hold. Colours are
 * read afresh for each draw instead. Running tweens are copies in an array, tied to their tweens
 * by index; stopping one marks its run, and the erasing waits until the frame's loop is over.
 */
#include "platform/ui/internal/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIBackdrop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISafeArea.h"
#include "platform/ui/UIScrollRect.h"

namespace hg {
namespace {

// Adding an item again keeps its first position, which for canvases decides who is on top among
// equal render orders.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    Ref<T> ref(item);
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Rectangles that do not meet give zero width or height, never negative: spans 0 to 10 and 20 to
// 30 give x0 = 20 and x1 = 10, so the width is max(0, -10) = 0.
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

HG_REGISTER_SUBSYSTEM(UiSystem)

UiSystem::UiSystem(Engine&) {}

UiSystem::~UiSystem() = default;

UiSystem* UiSystem::Current() { return Engine::Find<UiSystem>(); }

void UiSystem::AddCanvas(Canvas& canvas) {
    AddOnce(canvases, canvas);
    LayoutChanged();
}

// The run of `tween`, or nullptr when it has none. An index alone is not proof, as runs move when
// others are dropped; the run must also point back at this tween.
const UiSystem::TweenRun* UiSystem::RunOf(const Tween& tween) const {
    const auto index = static_cast<size_t>(tween.runIndex);
    if (tween.runIndex < 0 || index >= tweenRuns.size() || tweenRuns[index].tween != &tween) return nullptr;
    return &tweenRuns[index];
}

// A tween that still has a run, even one stopped earlier in this frame, gets that run started over
// instead of a second one. DropStoppedTweens goes by the phase, so a revived run survives it.
void UiSystem::AddTween(Tween& tween) {
    if (TweenRun* run = RunOf(tween)) {
        run->phase = TweenRun::Phase::Starting;
        return;
    }
    tween.runIndex = static_cast<int>(tweenRuns.size());
    tweenRuns.push_back(TweenRun{.tween = &tween});
}

// Makes the next AdvanceTweens read the tween's settings again, its delay included. A stopped run
// stays stopped; AddTween is what revives it.
void UiSystem::RestartTween(Tween& tween) {
    TweenRun* run = RunOf(tween);
    if (run && run->phase != TweenRun::Phase::Stopped) run->phase = TweenRun::Phase::Starting;
}

// Hands the live progress back to the tween before the run goes, since while moving it is kept in
// the run. The run is only marked here: this can be called while AdvanceTweens is looping, and
// erasing would shift the runs under it.
void UiSystem::StopTween(Tween& tween) {
    if (TweenRun* run = RunOf(tween)) {
        if (run->Started()) tween.progress = run->progress;
        run->phase = TweenRun::Phase::Stopped;
        tweenStopped = true;
    }
}

// Once a run has started, its own progress is the current one and the tween's field may lag behind
// it.
float UiSystem::TweenProgress(const Tween& tween) const {
    const TweenRun* run = RunOf(tween);
    return run && run->Started() ? run->progress : tween.progress;
}

// Cuts the link both ways for a tween that will no longer be reachable. The run keeps its place
// with a null tween until it is dropped, so code going over the runs must check for Stopped before
// using the pointer.
void UiSystem::ForgetTween(Tween& tween) {
    if (TweenRun* run = RunOf(tween)) {
        run->phase = TweenRun::Phase::Stopped;
        run->tween = nullptr;
        tweenStopped = true;
    }
    tween.runIndex = -1;
}
void UiSystem::AddPanel(TweenPanel& panel) { AddOnce(panels, panel); }
void UiSystem::AddScrollRect(UIScrollRect& scrollRect) { AddOnce(scrollRects, scrollRect); }

// Looks the object's components up afresh and stores them under its id's slot, with the generation
// telling which object the entry was filled for. `parts` may grow here, so a reference returned
// earlier should not be used after another call.
const UiParts& UiSystem::FindParts(const SceneObject& object) {
    ObjectId id = object.Id();
    if (id.slot >= parts.size()) parts.resize(id.slot + 1);
    UiParts& p = parts[id.slot];
    p.generation = id.generation;
    p.stale = false;
    p.rect = object.Get<UIRect>();
    p.graphic = object.Get<UIGraphic>();
    // Without a graphic the kind keeps its old value, which does no harm: nodes without a graphic
    // are left out of the draw targets.
    if (p.graphic) p.kind = p.graphic->DrawKind();
    p.group = object.Get<CanvasGroup>();
    p.button = object.Get<UIButton>();
    p.safeArea = object.Get<UISafeArea>();
    p.backdrop = object.Get<UIBackdrop>();
    return p;
}

// Only marks the entry, leaving the lookup for later. A slot past the end of the array has nothing
// remembered that could be out of date.
void UiSystem::PartsChanged(const SceneObject& object) {
    ObjectId id = object.Id();
    if (id.slot < parts.size()) parts[id.slot].stale = true;
    LayoutChanged();
}

void UiSystem::PollInput() {
    for (const PointerEvent& e : Input::FramePointerEvents()) Dispatch(e);
}

void UiSystem::LateUpdate(float realSeconds) {
    const float gameSeconds = Time::DeltaTime();
    AdvanceTweens(realSeconds, gameSeconds);

    bool anyStopped = false;
    // Advancing a panel may add others, so the count is taken first and the list is indexed, not
    // iterated. Panels added meanwhile wait for the next frame.
    const size_t panelCount = panels.size();
    for (size_t i = 0; i < panelCount; ++i) {
        TweenPanel* p = panels[i].Get();
        if (p && p->IsActiveAndEnabled()) p->Advance(p->ignoreTimeScale ? realSeconds : gameSeconds);
        anyStopped = anyStopped || !p || !p->IsActiveAndEnabled() || !p->IsMoving();
    }
    if (anyStopped) {
        std::erase_if(panels, [](const Ref<TweenPanel>& r) {
            const TweenPanel* p = r.Get();
            return !p || !p->IsActiveAndEnabled() || !p->IsMoving();
        });
    }
}

// Copies what the frame loop needs out of the tween, so later edits to those fields have no effect
// until the run starts again. The phase becomes Waiting even with no delay; AdvanceTweens moves on
// from it in the same frame.
void UiSystem::TweenRun::Start() {
    const Tween& t = *tween;
    from = t.from;
    change = t.to - t.from;
    progress = t.progress;
    direction = static_cast<float>(t.direction);
    // A duration of zero or less is flagged, which also keeps the division below from being done
    // with zero.
    arrivesAtOnce = t.duration <= 0;
    inverseDuration = arrivesAtOnce ? 0.0f : 1.0f / t.duration;
    delayLeft = t.delay;
    pose = &t.GetTransform();
    ease = t.ease;
    style = t.style;
    property = t.property;
    realTime = t.ignoreTimeScale;
    phase = Phase::Waiting;
}

// Sets the pose for the present progress: from 10 to 30 with an eased value of 0.25 gives 10 + 20
// * 0.25 = 15.
inline void UiSystem::TweenRun::Show() const {
    const float eased = ApplyEase(ease, progress);
    // Most tweens move a position.
    if (property == Tween::Property::Position) {
        pose->SetLocalPosition(from + change * eased);
    } else if (property == Tween::Property::Scale) {
        pose->SetLocalScale(from + change * eased);
    } else {
        pose->SetLocalEulerAngles(from + change * eased);
    }
}

void UiSystem::AdvanceTweens(float realSeconds, float gameSeconds) {
    // Tweens started by a finishing tween's list join in the next frame.
    const size_t count = tweenRuns.size();
    const float frameSeconds[2] = {gameSeconds, realSeconds};  // by TweenRun::realTime
    for (size_t i = 0; i < count; ++i) {
        TweenRun& run = tweenRuns[i];
        float seconds = frameSeconds[run.realTime];
        if (run.phase != TweenRun::Phase::Moving) {
            if (run.phase == TweenRun::Phase::Stopped) continue;
            if (run.phase == TweenRun::Phase::Starting) {
                run.Start();
                // Which clock the tween follows is known only after Start has read it, so the time
                // is picked again.
                seconds = frameSeconds[run.realTime];
            }
            if (run.delayLeft > 0) {
                run.delayLeft -= seconds;
                if (run.delayLeft > 0) continue;
                // Time left over from the delay goes into the movement: with 0.1 s of delay left
                // and a frame of 0.25 s, delayLeft becomes -0.15 and the tween moves by 0.15 s.
                seconds = -run.delayLeft;
                run.delayLeft = 0;
            }
            if (run.arrivesAtOnce) {
                ReachEnd(i);
                continue;
            }
            run.phase = TweenRun::Phase::Moving;
        }
        // Direction is the sign of travel, so a backward run counts down from 1 towards 0. With a
        // duration of 0.5 s, a frame of 0.1 s moves it by 0.1 * 2 = 0.2.
        run.progress += run.direction * seconds * run.inverseDuration;
        if (!(run.progress > 0 && run.progress < 1)) {
            // `run` must not be used after this call, as a finishing tween can make the array
            // move; hence the continue.
            ReachEnd(i);
            continue;
        }
        run.Show();
    }
    if (tweenStopped) DropStoppedTweens();
}

// Handles a run whose progress is at or past 0 or 1, or that has no duration. Such a run finishes
// whatever its style, as there is no span to loop or bounce over.
void UiSystem::ReachEnd(size_t index) {
    TweenRun& run = tweenRuns[index];
    Tween& tween = *run.tween;
    if (run.arrivesAtOnce) run.progress = run.direction > 0 ? 1.0f : 0.0f;
    if (run.arrivesAtOnce || run.style == TweenStyle::Once) {
        // Standing at its start (the game frozen, say) is not arriving.
        const bool arrived = run.direction > 0 ? run.progress >= 1 : run.progress <= 0;
        run.progress = std::clamp(run.progress, 0.0f, 1.0f);
        // Written back before Finish, so that code run from there finds the final progress in the
        // tween.
        tween.progress = run.progress;
        if (arrived) {
            // Its onFinished may add tweens (and move this array) or destroy the tween.
            tween.Finish();
            return;
        }
    } else if (run.progress > 1 || run.progress < 0) {
        if (run.style == TweenStyle::Loop) {
            // Keeps the overshoot, in either direction: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            run.progress -= std::floor(run.progress);
        } else {
            // Reflects at each end until the progress is in range, turning round each time: 1.25
            // becomes 0.75 going the other way, while 2.3 becomes -0.3 and then 0.3, with the
            // direction back as it was.
            while (run.progress > 1 || run.progress < 0) {
                run.progress = run.progress > 1 ? 2 - run.progress : -run.progress;
                run.direction = -run.direction;
            }
            tween.direction = run.direction > 0 ? 1 : -1;
        }
    }
    tween.progress = run.progress;
    run.Show();
}

// Closes the gaps in place and keeps the order of the remaining runs. Each run that moves has its
// tween's index updated with it, or RunOf would no longer find it.
void UiSystem::DropStoppedTweens() {
    size_t kept = 0;
    for (size_t i = 0; i < tweenRuns.size(); ++i) {
        TweenRun& run = tweenRuns[i];
        if (run.phase == TweenRun::Phase::Stopped) {
            if (run.tween) run.tween->runIndex = -1;
            continue;
        }
        if (kept != i) {
            run.tween->runIndex = static_cast<int>(kept);
            tweenRuns[kept] = run;
        }
        ++kept;
    }
    tweenRuns.erase(tweenRuns.begin() + static_cast<std::ptrdiff_t>(kept), tweenRuns.end());
    tweenStopped = false;
}

// Colour, tint and button state are applied on each call, over targets kept from the last layout,
// so a colour change needs no new layout. Items that end up fully transparent are left out.
void UiSystem::Gui() {
    LayOutIfChanged();
    if (drawTargetsStale) BuildDrawTargets();
    drawItems.clear();
    for (const UiDrawTarget& t : drawTargets) {
        Color color = t.item.graphic->color;
        if (t.button) color = Multiply(color, t.button->Tint(t.interactable));
        color.a *= t.alpha;
        if (color.a <= 0) continue;
        drawItems.push_back(t.item);
        drawItems.back().color = color;
    }
    RunGuiPass();
}

// Takes a group's values for later comparison. They are plain fields that can be changed without
// any notice to the layout, so LayoutHolds has to compare them. The const_cast only serves to make
// the Ref.
UiSystem::GroupSeen UiSystem::SeeGroup(const CanvasGroup& group) {
    return {Ref<CanvasGroup>(const_cast<CanvasGroup&>(group)), group.IsActiveAndEnabled(), group.alpha,
            group.interactable, group.blocksRaycasts, group.ignoreParentGroups};
}

UiSystem::SafeAreaSeen UiSystem::SeeSafeArea(const UISafeArea& safeArea) {
    return {Ref<UISafeArea>(const_cast<UISafeArea&>(safeArea)), safeArea.avoidAds, safeArea.roomTop,
            safeArea.roomTopRight, safeArea.fitSize};
}

// Whether the last layout is still right. The single comparisons come first, then the recorded
// canvases, groups and safe areas; one that has been destroyed counts as a change.
bool UiSystem::LayoutHolds() const {
    if (!laidOut || layoutVersion != laidOutVersion || Transform::WatchedChanges() != laidOutTransformChanges) {
        return false;
    }
    if (Input::ScreenSize() != laidOutScreen || !(Display::SafeArea() == laidOutSafeArea) ||
        Display::Density() != laidOutDensity || Display::Reserved() != laidOutReserved) {
        return false;
    }
    for (const CanvasSeen& seen : canvasesSeen) {
        const Canvas* c = seen.canvas.Get();
        if (!c || c->ScaleFactor() != seen.scale || c->renderOrder != seen.renderOrder) return false;
    }
    for (const GroupSeen& seen : groupsSeen) {
        const CanvasGroup* g = seen.group.Get();
        if (!g || !(SeeGroup(*g) == seen)) return false;
    }
    for (const SafeAreaSeen& seen : safeAreasSeen) {
        const UISafeArea* a = seen.safeArea.Get();
        if (!a || !(SeeSafeArea(*a) == seen)) return false;
    }
    return true;
}

void UiSystem::LayOutIfChanged() {
    // Comes before the check, so that whatever the scroll rects change is taken into account in
    // this layout and not a frame later.
    FollowScrollbars();
    if (!LayoutHolds()) LayOutCanvases();
}

void UiSystem::Layout() {
    FollowScrollbars();
    LayOutCanvases();
}

void UiSystem::FollowScrollbars() {
    for (const Ref<UIScrollRect>& r : scrollRects) {
        if (UIScrollRect* s = r.Get(); s && s->IsActiveAndEnabled()) s->FollowScrollbars();
    }
    // Disabled scroll rects stay listed and are merely skipped above; only destroyed ones are
    // removed.
    std::erase_if(scrollRects, [](const Ref<UIScrollRect>& r) { return !r.Get(); });
}

void UiSystem::LayOutCanvases() {
    // Destroyed canvases must go first, as the loop below uses each pointer without a check.
    std::erase_if(canvases, [](const Ref<Canvas>& r) { return !r.Get(); });

    sortedCanvases.clear();
    for (const Ref<Canvas>& r : canvases) {
        const Canvas* c = r.Get();
        // A canvas nested in another is passed over here, because the walk from its root canvas
        // reaches it as an ordinary child.
        if (c->IsActiveAndEnabled() && UiLayout::RootCanvasOf(c->Owner()) == c) {
            sortedCanvases.emplace_back(c->renderOrder, c);
        }
    }
    // Insertion sort: stable (equal orders keep enabling order) and allocation-free.
    for (size_t i = 1; i < sortedCanvases.size(); ++i) {
        for (size_t j = i; j > 0 && sortedCanvases[j - 1].first > sortedCanvases[j].first; --j) {
            std::swap(sortedCanvases[j - 1], sortedCanvases[j]);
        }
    }

    // Noted before the walk, so a version change during it leaves the two numbers different and
    // brings another layout.
    laidOutVersion = layoutVersion;
    laidOutScreen = Input::ScreenSize();
    laidOutSafeArea = Display::SafeArea();
    laidOutDensity = Display::Density();
    laidOutReserved = Display::Reserved();
    canvasesSeen.clear();
    groupsSeen.clear();
    safeAreasSeen.clear();
    nodes.clear();
    for (const auto& [order, canvas] : sortedCanvases) {
        canvasesSeen.push_back({Ref<Canvas>(const_cast<Canvas&>(*canvas)), canvas->ScaleFactor(), canvas->renderOrder});
        UiInherited root;
        root.unitScale = canvas->ScaleFactor();
        // Groups above the canvas still switch its buttons off.
        const SceneObject* above = canvas->Owner().Parent();
        root.interactable = !above || CanvasGroup::AllowsInteraction(*above);
        // Objects above the canvas get no nodes, but their transforms and groups are followed as
        // well, so that a change there also ends this layout.
        for (const SceneObject* o = above; o; o = o->Parent()) {
            o->GetTransform().Watch();
            if (const CanvasGroup* g = o->Get<CanvasGroup>()) groupsSeen.push_back(SeeGroup(*g));
        }
        Walk(canvas->Owner(), UiLayout::CanvasPlacement(*canvas), root, PartsOf(canvas->Owner()));
    }
    BuildHitTargets();
    drawTargetsStale = true;
    // Read after the walk, since the walk is what puts these transforms under watch; later changes
    // are measured from here.
    laidOutTransformChanges = Transform::WatchedChanges();
    laidOut = true;
}

// raycastTarget is not looked at here but in HitTest, as switching it does not cause a new layout.
// The node's index is kept for the exact test of turned rectangles.
void UiSystem::BuildHitTargets() {
    hitTargets.clear();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        if (!n.graphic || !n.blocksRaycasts) continue;
        hitTargets.push_back({n.bounds, n.clip, n.object, n.graphic, static_cast<uint32_t>(i), n.clipped,
                              !n.placement.toScreen.AxisAligned()});
    }
}

// Called from Gui only when a layout has happened since the last build, so layouts made just for a
// raycast do not pay for corners and draw data.
void UiSystem::BuildDrawTargets() {
    drawTargets.clear();
    for (const UiNode& n : nodes) {
        if (!n.graphic || n.bounds.width <= 0 || n.bounds.height <= 0) continue;
        UiDrawTarget& t = drawTargets.emplace_back();
        t.item.graphic = n.graphic;
        t.item.kind = n.kind;
        t.item.corners = n.placement.Corners();
        t.item.bounds = n.bounds;
        t.item.clipped = n.clipped;
        t.item.clip = n.clip;
        t.item.unitScale = n.unitScale;
        t.button = n.button;
        t.alpha = n.alpha;
        t.interactable = n.interactable;
    }
    drawTargetsStale = false;
}

// Adds the object's node, then those of its active children in order, so children lie over their
// parent and later siblings over earlier ones. `own` may refer into `parts`, so it is read before
// the children are looked up.
void UiSystem::Walk(SceneObject& object, const UiPlacement& placement, const UiInherited& inherited,
                    const UiParts& own) {
    UiInherited state = inherited;
    object.GetTransform().Watch();
    const CanvasGroup* g = own.group;
    // Recorded even when disabled, so that enabling it later is noticed.
    if (g) groupsSeen.push_back(SeeGroup(*g));
    if (own.safeArea) safeAreasSeen.push_back(SeeSafeArea(*own.safeArea));
    UIGraphic* graphic = own.graphic;
    const UIButton* button = own.button;
    const bool clipChildren = own.rect && own.rect->ClipChildren();
    if (g && g->IsActiveAndEnabled()) {
        // A group that ignores its parents replaces the inherited values; otherwise they combine.
        // With 0.5 inherited and 0.5 of its own, the alpha is 0.5 in the first case and 0.25 in
        // the second.
        if (g->ignoreParentGroups) {
            state.alpha = g->alpha;
            state.blocksRaycasts = g->blocksRaycasts;
            state.interactable = g->interactable;
        } else {
            state.alpha *= g->alpha;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
            state.interactable = state.interactable && g->interactable;
        }
    }
    UIGraphic* shown = graphic && graphic->IsActiveAndEnabled() ? graphic : nullptr;
    const UIButton* tinting = shown && button && button->IsActiveAndEnabled() ? button : nullptr;
    // Made in place from every field: a node made empty first costs a fill of its bytes.
    const UiNode& node = nodes.emplace_back(UiNode{&object, shown, tinting, placement, placement.Bounds(), state.alpha,
                                                   state.blocksRaycasts, state.clipped, state.clip, state.unitScale,
                                                   state.interactable, own.kind});
    // Done after the node is made, so an element clips its children but not itself. Nested clips
    // narrow: x from 0 to 100 inside a clip from 50 to 150 leaves 50 to 100.
    if (clipChildren) {
        state.clip = state.clipped ? Intersect(state.clip, node.bounds) : node.bounds;
        state.clipped = true;
    }

    for (SceneObject* child : object.Children()) {
        if (!child->ActiveInHierarchy()) continue;
        const UiParts& p = PartsOf(*child);
        const UiPlacement childPlacement = p.safeArea || p.backdrop
                                               ? UiLayout::PlaceChild(placement, *child, p.rect, p.safeArea, p.backdrop)
                                               : UiLayout::PlaceChild(placement, *child, p.rect);
        Walk(*child, childPlacement, state, p);
    }
}

// Goes from the last target to the first, so the topmost match wins. The cheap bounds test rejects
// most points; a turned rectangle is then tested exactly through its node, which is valid because
// hit targets are rebuilt with every layout.
SceneObject* UiSystem::HitTest(Vec2 p) const {
    for (size_t i = hitTargets.size(); i-- > 0;) {
        const UiHitTarget& t = hitTargets[i];
        if (!t.bounds.Contains(p) || (t.clipped && !t.clip.Contains(p)) || !t.graphic->raycastTarget) continue;
        if (t.turned && !nodes[t.node].placement.Contains(p)) continue;
        return t.object;
    }
    return nullptr;
}

// Brings the layout up to date first, so the point is tested against where things are now.
SceneObject* UiSystem::Raycast(Vec2 screenPoint) {
    LayOutIfChanged();
    return HitTest(screenPoint);
}

namespace Ui {

// Returns a reference, so a static empty list stands in while there is no UiSystem. Otherwise the
// list is the one filled by the latest Gui.
const std::vector<UiDrawItem>& DrawItems() {
    static const std::vector<UiDrawItem> none;
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->DrawItems() : none;
}

}  // namespace Ui
}  // namespace hg
