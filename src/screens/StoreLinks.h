#pragma once
// The web addresses the menus open. The exit / rate-us panels and the main menu share
// the game's store page.
#include <string_view>

namespace hg::StoreLinks {

inline constexpr std::string_view kGamePage = "market://details?id=games.hearthguard";
inline constexpr std::string_view kDeveloperPage = "market://dev?id=hearthguard.games";
inline constexpr std::string_view kPrivacyPolicy = "https://hearthguard.example/privacy-policy";

}  // namespace hg::StoreLinks
