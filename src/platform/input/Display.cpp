/*
 * Keeps a pixels-per-dp density, safe insets in dp and a fixed-size flag in one static state, and
 * combines them with the pixel size held by Input to answer in screen pixels. Apply parses a whole
 * text line before it sets anything, and the scenario command wraps it with an error prefix and
 * one frame. Reserved areas are not stored by their owners here: registered fillers are called
 * afresh on each query.
 */
#include "platform/input/Display.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/ScenarioCommands.h"
#include "platform/input/Input.h"

namespace hg::Display {
namespace {

constexpr float kPhoneShortSideDp = 360;

struct State {
    float density = 0;  // 0: the phone default
    Insets insets;
    bool sizeFixed = false;
    std::vector<ReservationFiller> fillers;
    std::vector<Area> reserved;
};

// Built on first use, so a registrar in another source file can add its filler during static
// initialization, whatever the order.
State& S() {
    static State s;
    return s;
}

}  // namespace

// The comparisons are strict: areas that only share an edge, such as x 0 to 10 and x 10 to 20, do
// not overlap.
bool Area::Overlaps(const Area& o) const {
    return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
           position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
}

float Density() {
    if (S().density > 0) return S().density;
    const Vec2 screen = Input::ScreenSize();
    // A 1280x720 screen gives 720 / 360 = 2 pixels per dp. The floor of one pixel keeps the result
    // above zero.
    return std::max(std::min(screen.x, screen.y), 1.0f) / kPhoneShortSideDp;
}

void SetDensity(float pixelsPerDp) { S().density = pixelsPerDp > 0 ? pixelsPerDp : 0; }

Insets SafeInsets() { return S().insets; }

void SetSafeInsets(Insets dp) {
    S().insets = {std::max(dp.left, 0.0f), std::max(dp.top, 0.0f), std::max(dp.right, 0.0f),
                  std::max(dp.bottom, 0.0f)};
}

Area SafeArea() {
    const Vec2 screen = Input::ScreenSize();
    const float d = Density();
    const Insets& i = S().insets;
    // Both corners are clamped so the size cannot go negative. At 1280x720 and density 2, insets
    // of 40 left and 20 bottom give a corner at (80, 0) and a size of 1200x680.
    const Vec2 from = glm::min(Vec2(i.left, i.top) * d, screen);
    const Vec2 to = glm::max(screen - Vec2(i.right, i.bottom) * d, from);
    return {from, to - from};
}

bool SizeFixed() { return S().sizeFixed; }

void FixSize(Vec2 pixels) {
    S().sizeFixed = false;
    Input::SetScreenSize(pixels);
    S().sizeFixed = true;
}

// The fillers stay, since they register only once, and so does the pixel size in Input.
void Reset() {
    State& s = S();
    s.density = 0;
    s.insets = {};
    s.sizeFixed = false;
}

void RegisterReservation(ReservationFiller filler) { S().fillers.push_back(filler); }

// All callers share one vector, refilled here, so a filler must not call this itself.
const std::vector<Area>& Reserved() {
    State& s = S();
    s.reserved.clear();
    for (ReservationFiller f : s.fillers) f(Input::ScreenSize(), Density(), s.reserved);
    return s.reserved;
}

namespace {

using CommandResult = Result<std::optional<ScenarioCheck>>;

bool ReadNumber(std::string_view word, float& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The whole word must be used up: "640px" parses as 640 but stops early and is refused.
    return ec == std::errc() && end == word.data() + word.size();
}

std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') ++i;
        size_t j = i;
        while (j < rest.size() && rest[j] != ' ') ++j;
        if (j > i) words.push_back(rest.substr(i, j - i));
        i = j;
    }
    return words;
}

}  // namespace

std::string Apply(std::string_view spec) {
    const std::string usage = "expected WIDTHxHEIGHT [density D] [insets LEFT TOP RIGHT BOTTOM], got \"" +
                              std::string(spec) + "\"";
    const std::vector<std::string_view> words = Words(spec);
    if (words.empty()) return usage;
    const size_t x = words[0].find('x');
    float width = 0, height = 0;
    if (x == std::string_view::npos || !ReadNumber(words[0].substr(0, x), width) ||
        !ReadNumber(words[0].substr(x + 1), height) || width < 64 || height < 64 || width > 16384 || height > 16384) {
        return std::string(words[0]) + ": each side must be from 64 to 16384 pixels";
    }
    float density = 0;
    Insets insets;
    // An option is taken only when all its values follow; otherwise the usage text is returned. A
    // repeated option overrides the earlier one.
    for (size_t i = 1; i < words.size();) {
        if (words[i] == "density" && i + 1 < words.size()) {
            if (!ReadNumber(words[i + 1], density) || density <= 0 || density > 10) {
                return "density " + std::string(words[i + 1]) + " is not a number above 0 and at most 10";
            }
            i += 2;
        } else if (words[i] == "insets" && i + 4 < words.size()) {
            float v[4];
            for (int k = 0; k < 4; ++k) {
                if (!ReadNumber(words[i + 1 + k], v[k]) || v[k] < 0 || v[k] > 1000) {
                    return "inset " + std::string(words[i + 1 + k]) + " is not a number of dp from 0 to 1000";
                }
            }
            insets = {v[0], v[1], v[2], v[3]};
            i += 5;
        } else {
            return usage;
        }
    }
    // Reached only when all words parsed, so a bad line changes nothing. An omitted density is
    // still 0 here and restores the phone default; omitted insets become zero.
    SetDensity(density);
    SetSafeInsets(insets);
    FixSize(Vec2(width, height));
    return {};
}

namespace {

CommandResult DisplayCommand(std::string_view rest, ScenarioContext& context) {
    const std::string problem = Apply(rest);
    if (!problem.empty()) return Error{"display: " + problem};
    context.RunFrames(1);
    return std::optional<ScenarioCheck>{};
}

const ScenarioCommandRegistrar displayCommand("display", DisplayCommand);

}  // namespace
}  // namespace hg::Display
