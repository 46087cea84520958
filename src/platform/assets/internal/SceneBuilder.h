#pragma once
// Inside the assets module: what the content validator needs of the scene builder.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace hg {

class Component;
class SceneObject;

namespace detail {

// A component a build made, and where its entry is: "content/scenes/x.json: /objects/3/components/0".
// `usedBy` names the template instance that brought it in, or is empty.
struct BuiltComponent {
    const Component* component = nullptr;  // valid until the build's objects are destroyed
    std::string where;
    std::string usedBy;
};

// Builds a scene file, or (`asTemplate`) a template file on its own and outside the
// template cache, asleep; lists every component it made in `built`.
Result<std::vector<SceneObject*>> BuildContentFile(std::string_view contentPath, bool asTemplate,
                                                   std::vector<BuiltComponent>& built);

// The content paths of the templates the running engine has loaded.
std::vector<std::string> LoadedTemplatePaths();

}  // namespace detail
}  // namespace hg
