#include "platform/assets/ContentChecks.h"

#include <algorithm>
#include <set>

#include "platform/assets/Content.h"
#include "platform/assets/internal/SceneBuilder.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineAccess.h"
#include "platform/core/TypeRegistry.h"

namespace hg {
namespace {

struct WholeCheck {
    std::string name;
    std::function<void(std::vector<std::string>&)> check;
};

struct TypeCheck {
    std::string typeName;
    std::function<void(const Component&, std::vector<std::string>&)> check;
};

std::vector<WholeCheck>& WholeChecks() {
    static std::vector<WholeCheck> checks;
    return checks;
}

std::vector<TypeCheck>& TypeChecks() {
    static std::vector<TypeCheck> checks;
    return checks;
}

struct ResolvedTypeCheck {
    const TypeDesc* type;
    const TypeCheck* check;
};

void RunTypeChecks(const std::vector<ResolvedTypeCheck>& checks, const std::vector<detail::BuiltComponent>& built,
                   std::vector<std::string>& problems) {
    for (const detail::BuiltComponent& b : built) {
        for (const ResolvedTypeCheck& c : checks) {
            if (!b.component->Type().IsA(*c.type)) continue;
            std::vector<std::string> found;
            c.check->check(*b.component, found);
            for (const std::string& message : found) {
                problems.push_back(b.where + ": " + b.component->Type().Name() + ": " + message + b.usedBy);
            }
        }
    }
}

// Builds one file asleep, checks what it made and destroys it again.
void CheckFile(std::string_view path, bool asTemplate, const std::vector<ResolvedTypeCheck>& checks,
               std::vector<std::string>& problems, const std::string& listedAt = {}) {
    if (auto found = Content::FullPath(path); !found) {
        problems.push_back(found.ErrorMessage() + listedAt);
        return;
    }
    std::vector<detail::BuiltComponent> built;
    auto roots = detail::BuildContentFile(path, asTemplate, built);
    if (!roots) {
        problems.push_back(roots.ErrorMessage());
        return;
    }
    RunTypeChecks(checks, built, problems);
    EngineAccess::DestroyNow(roots.Value());
}

}  // namespace

namespace ContentChecks {

void Register(std::string name, std::function<void(std::vector<std::string>& problems)> check) {
    WholeChecks().push_back({std::move(name), std::move(check)});
}

void RegisterType(std::string typeName,
                  std::function<void(const Component& component, std::vector<std::string>& problems)> check) {
    TypeChecks().push_back({std::move(typeName), std::move(check)});
}

}  // namespace ContentChecks

Result<void> ValidateContent(std::vector<std::string>& problems) {
    if (!Engine::CurrentOrNull()) return Error{"content validation needs a running engine"};
    const size_t before = problems.size();

    std::vector<ResolvedTypeCheck> typeChecks;
    for (const TypeCheck& check : TypeChecks()) {
        if (const TypeDesc* type = Registry::Find(check.typeName)) {
            typeChecks.push_back({type, &check});
        } else {
            problems.push_back("a content check is registered for the unknown type \"" + check.typeName + "\"");
        }
    }

    auto scenes = SceneFiles::BuildList();
    if (scenes) {
        for (size_t i = 0; i < scenes->size(); ++i) {
            CheckFile(scenes.Value()[i], false, typeChecks, problems, SceneFiles::ListedAt(i));
        }
    } else {
        problems.push_back(scenes.ErrorMessage());
    }

    // Templates in the folder and its subfolders, and any the scenes loaded from elsewhere.
    std::set<std::string> templates;
    for (std::string& path : Content::List("templates", ".json", true)) templates.insert(std::move(path));
    for (std::string& path : detail::LoadedTemplatePaths()) templates.insert(std::move(path));
    for (const std::string& path : templates) CheckFile(path, true, typeChecks, problems);

    std::vector<const WholeCheck*> whole;
    for (const WholeCheck& check : WholeChecks()) whole.push_back(&check);
    std::stable_sort(whole.begin(), whole.end(),
                     [](const WholeCheck* a, const WholeCheck* b) { return a->name < b->name; });
    for (const WholeCheck* check : whole) check->check(problems);

    const size_t found = problems.size() - before;
    if (found == 0) return Success();
    return Error{std::to_string(found) + (found == 1 ? " problem" : " problems") + " in the content"};
}

}  // namespace hg
