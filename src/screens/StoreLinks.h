#pragma once
// The web addresses the menus open, from content/config/links.json. The exit and
// rate-us panels and the main menu share the game's store page. A missing or broken
// file is logged with its name and the address reads empty (which opens nothing).
#include <string>

namespace hg::StoreLinks {

std::string GamePage();
std::string DeveloperPage();
std::string PrivacyPolicy();

// Open the link with Application::OpenURL. A link left empty by a broken file opens
// nothing and the refusal names the link's place in the file.
void OpenGamePage();
void OpenDeveloperPage();
void OpenPrivacyPolicy();

}  // namespace hg::StoreLinks
