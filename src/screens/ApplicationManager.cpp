/*
 * Offers one method, registered by name, that passes straight on to the platform's own quit call.
 */
#include "screens/ApplicationManager.h"

#include "platform/app/Application.h"

namespace hg {

void ApplicationManager::Quit() { Application::Quit(); }

void ApplicationManager::Describe(TypeInfo<ApplicationManager>& t) {
    t.base<Behaviour>().method("Quit", &ApplicationManager::Quit);
}
HG_REGISTER_TYPE(ApplicationManager)

}  // namespace hg
