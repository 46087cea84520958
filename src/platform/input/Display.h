#pragma once
// Display: what the game knows of the physical screen beyond its size in pixels
// (Input::ScreenSize): its density, the part of it no notch, rounded corner or
// system bar covers, and what banners hold on it now.
//
// A density-independent pixel (dp) is 1/160 of an inch. Headless, and in a desktop
// window that cannot tell a phone's density, the screen counts as a phone held
// sideways: its shorter side is 360 dp. `--density` and `--safe-insets` (and the
// scenario command `display`) set a phone's values instead.
//
// Scenario command (registered here):
//   display WIDTHxHEIGHT [density D] [insets LEFT TOP RIGHT BOTTOM]
//     gives the frame that size in pixels and keeps it (a phone's screen does not
//     change shape when a scene asks for a resolution); D is pixels per dp, the
//     insets are dp.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace hg::Display {

// A rectangle on the screen in pixels; `position` is its top-left corner.
struct Area {
    Vec2 position{0};
    Vec2 size{0};
    bool Overlaps(const Area& other) const;
    friend bool operator==(const Area&, const Area&) = default;
};

struct Insets {  // dp from each edge
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Pixels per dp.
float Density();
// `pixelsPerDp` > 0 sets it; 0 goes back to the phone default.
void SetDensity(float pixelsPerDp);

Insets SafeInsets();
void SetSafeInsets(Insets dp);  // negative values count as 0
// The screen less the safe insets, in pixels; never smaller than nothing.
Area SafeArea();

// True once `display` (or the launch's flags) fixed the frame's size: scenes'
// resolution requests are then noted and not applied.
bool SizeFixed();
void FixSize(Vec2 pixels);
// Sets the display from "WIDTHxHEIGHT [density D] [insets LEFT TOP RIGHT BOTTOM]"
// (the `display` command's and `--display`'s words); the reason when it cannot.
std::string Apply(std::string_view spec);
// Back to the defaults: phone density, no insets, a size scenes may change.
void Reset();

// A module showing something over the screen that buttons must keep clear of (a
// banner) registers a filler once, at start-up; it adds the areas it holds now.
using ReservationFiller = void (*)(Vec2 screen, float pixelsPerDp, std::vector<Area>& areas);
void RegisterReservation(ReservationFiller filler);
// Every area held now, in pixels; valid until the next call.
const std::vector<Area>& Reserved();

struct ReservationRegistrar {
    explicit ReservationRegistrar(ReservationFiller filler) { RegisterReservation(filler); }
};

}  // namespace hg::Display

#define HG_REGISTER_SCREEN_RESERVATION(name, filler) \
    static const ::hg::Display::ReservationRegistrar hg_screen_reservation_registrar_##name(filler);
