/*
 * Checks the laid-out UI for buttons that a player could not fully see or reach, and offers the
 * result as a scenario command. CheckButtons lays everything out, then compares the visible part
 * of each usable button with the safe area, the reserved areas and the nodes later in the list,
 * which count as lying on top. A button can collect up to three faults, one of each kind.
 */
#include "platform/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/ScenarioCommands.h"
#include "platform/input/Display.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {
namespace {

// Overlaps and excursions below this many pixels are rounding, not faults.
constexpr float kTolerance = 1;

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a negative difference, which becomes 0: spans 0 to 10 and
    // 20 to 30 yield 10 - 20, so width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Empty(const ScreenRect& r) { return r.width <= 0 || r.height <= 0; }

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect i = Intersect(a, b);
    // Both sides must exceed the tolerance, so a strip 50 pixels long and 1 high is no overlap.
    return i.width > kTolerance && i.height > kTolerance;
}

ScreenRect InView(const UiNode& n) { return n.clipped ? Intersect(n.bounds, n.clip) : n.bounds; }

bool TakesHits(const UiNode& n) { return n.graphic && n.graphic->raycastTarget && n.blocksRaycasts; }

// A label without text draws nothing.
bool Drawn(const UiNode& n) {
    if (!n.graphic || n.graphic->color.a * n.alpha <= 0) return false;
    const auto* label = n.graphic->DrawKind() == UiDrawKind::Label ? static_cast<const UILabel*>(n.graphic) : nullptr;
    return !label || !label->text.empty();
}

std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
    return path;
}

// Rounds up, so an excursion of 1.2 pixels reads as 2 px.
std::string Pixels(float p) { return std::to_string(static_cast<int>(std::ceil(p))) + " px"; }

}  // namespace

void UiSystem::CheckButtons(std::vector<LayoutCheck::Fault>& faults) {
    Layout();
    const Display::Area safe = Display::SafeArea();
    const ScreenRect safeRect{safe.position.x, safe.position.y, safe.size.x, safe.size.y};
    const std::vector<Display::Area>& ads = Display::Reserved();
    for (size_t i = 0; i < nodes.size(); ++i) {
        const UiNode& n = nodes[i];
        // Buttons that are switched off, take no hits or are fully faded are skipped, as they
        // cannot be pressed or seen.
        if (!n.button || !n.interactable || !n.button->interactable || !TakesHits(n) || n.alpha <= 0) continue;
        const ScreenRect r = InView(n);
        // A button clipped away entirely, such as one scrolled out of its view, is no fault.
        if (Empty(r)) continue;
        // True when a hit-taking backdrop covers the visible part of the button to within a pixel
        // each way. Such a button is out of reach while the backdrop is there, so it is left out
        // of all three checks.
        const auto behindModal = [&](size_t j) {
            const UiNode& m = nodes[j];
            if (!TakesHits(m) || !PartsOf(*m.object).backdrop) return false;
            const ScreenRect c = Intersect(r, InView(m));
            return c.width >= r.width - kTolerance && c.height >= r.height - kTolerance;
        };
        bool hidden = false;
        for (size_t j = i + 1; j < nodes.size() && !hidden; ++j) hidden = behindModal(j);
        if (hidden) continue;

        const std::string name = PathOf(*n.object);
        // The largest of the four overshoots, negative when the button is well inside. With a safe
        // area from 0 to 1000, a button at 980 with width 50 leaves it by 30.
        const float out = std::max({safeRect.x - r.x, safeRect.y - r.y, r.x + r.width - (safeRect.x + safeRect.width),
                                    r.y + r.height - (safeRect.y + safeRect.height)});
        if (out > kTolerance) faults.push_back({name, "leaves the safe area by " + Pixels(out)});
        for (const Display::Area& ad : ads) {
            if (Overlap(r, {ad.position.x, ad.position.y, ad.size.x, ad.size.y})) {
                faults.push_back({name, "is under a banner"});
                break;
            }
        }
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            const UiNode& o = nodes[j];
            // Invisible nodes count too if they take hits, since they would catch the press. The
            // button's own descendants, such as its label, are expected on top of it.
            if (!(Drawn(o) || TakesHits(o)) || o.object->IsDescendantOf(*n.object)) continue;
            if (Overlap(r, InView(o))) {
                faults.push_back({name, "is under \"" + PathOf(*o.object) + "\""});
                // The first cover found is enough; others are not listed.
                break;
            }
        }
    }
}

namespace LayoutCheck {

std::vector<Fault> ButtonFaults() {
    std::vector<Fault> faults;
    // Without a current UiSystem the list stays empty, which the scenario check below reports as
    // no faults.
    if (UiSystem* ui = UiSystem::Current()) ui->CheckButtons(faults);
    return faults;
}

}  // namespace LayoutCheck

namespace {

Result<std::optional<ScenarioCheck>> ExpectButtonsFit(std::string_view rest, ScenarioContext&) {
    // A wrong word is an error in the command itself, distinct from a check that ran and failed.
    if (rest != "fit") return Error{"expect buttons: expected \"expect buttons fit\""};
    const std::vector<LayoutCheck::Fault> faults = LayoutCheck::ButtonFaults();
    std::string actual = faults.empty() ? "no faults" : std::to_string(faults.size()) + " faults:";
    for (const LayoutCheck::Fault& f : faults) actual += " " + f.button + " " + f.problem + ";";
    return std::optional<ScenarioCheck>{ScenarioCheck{faults.empty(), "no faults", actual}};
}

const ScenarioCommandRegistrar buttonsFit("expect buttons", ExpectButtonsFit);

}  // namespace
}  // namespace hg
