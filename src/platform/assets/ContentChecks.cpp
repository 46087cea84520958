/*
 * Builds and inspects the running engine's content and gathers what is wrong as text. Modules
 * first add checks to lists held by functions; ValidateContent then builds scenes, then templates,
 * runs the type checks on the built components and destroys the objects. Next it parses JSON left
 * over from those passes, runs the whole-content checks and looks for unused files. The order
 * matters: templates loaded by scenes from elsewhere are known only once the scenes were built,
 * and the shared set of checked paths keeps a later pass from building a file again.
 */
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

// The name only orders the checks; it is not put into their messages.
struct WholeCheck {
    std::string name;
    std::function<void(std::vector<std::string>&)> check;
};

// The type is kept by name and looked up when validation runs, so a check may be registered before
// its type is.
struct TypeCheck {
    std::string typeName;
    std::function<void(const Component&, std::vector<std::string>&)> check;
};

// Held inside the function so that the list exists on first use: registrars in different source
// files run during static initialisation, in no fixed order between files.
std::vector<WholeCheck>& WholeChecks() {
    static std::vector<WholeCheck> checks;
    return checks;
}

std::vector<TypeCheck>& TypeChecks() {
    static std::vector<TypeCheck> checks;
    return checks;
}

std::vector<std::string>& ReadByNamePaths() {
    static std::vector<std::string> paths;
    return paths;
}

bool IsNote(std::string_view path) { return path.ends_with(".txt") || path.ends_with(".md"); }

// Every string in `value` that is the content path of a file in `files`.
void CollectNamedFiles(const Value& value, const std::set<std::string>& files, std::vector<std::string>& named) {
    if (value.Kind() == ValueKind::String) {
        // Normalising first lets "./ui/hud.json" count as naming "ui/hud.json". A string that
        // Check refuses is passed over, and record keys are not looked at.
        auto path = Content::Check(value.ToString().Value());
        if (path && files.contains(path.Value())) named.push_back(path.Value());
    } else if (auto list = value.ToList()) {
        for (const Value& item : *list.Value()) CollectNamedFiles(item, files, named);
    } else if (auto record = value.ToRecord()) {
        for (const auto& [key, field] : *record.Value()) CollectNamedFiles(field, files, named);
    }
}

// Walks from the files used by name through the files each used JSON file names.
void WarnOfUnusedFiles(const std::vector<std::string>& all, std::vector<std::string>& warnings) {
    const std::set<std::string> files(all.begin(), all.end());
    // Paths still to be followed. If build.json names scenes/a.json and that names
    // templates/b.json, each is pushed when the file before it is read, and all three end up in
    // `used`.
    std::vector<std::string> pending;
    for (const std::string& path : all) {
        if (path.find('/') == std::string::npos || path.starts_with("config/")) pending.push_back(path);
    }
    for (const std::string& path : ReadByNamePaths()) {
        // A registered path without a file is dropped here without a message.
        if (files.contains(path)) pending.push_back(path);
    }
    std::set<std::string> used;
    while (!pending.empty()) {
        std::string path = std::move(pending.back());
        pending.pop_back();
        // The insert fails for a path already walked, which ends cycles such as two templates
        // naming each other. Files other than JSON are marked as used but not opened.
        if (!used.insert(path).second || !path.ends_with(".json")) continue;
        // A file that cannot be read stays marked as used, but nothing it names is followed, so
        // those files may be warned about too.
        if (auto json = Content::ReadJson(path)) CollectNamedFiles(json.Value(), files, pending);
    }
    for (const std::string& path : all) {
        if (!used.contains(path) && !IsNote(path)) {
            warnings.push_back(Content::Label(path) + ": nothing in the content uses this file");
        }
    }
}

// `check` points into the registered list, so no type check may be registered while validation
// runs: a growing vector moves its elements.
struct ResolvedTypeCheck {
    const TypeDesc* type;
    const TypeCheck* check;
};

void RunTypeChecks(const std::vector<ResolvedTypeCheck>& checks, const std::vector<detail::BuiltComponent>& built,
                   std::vector<std::string>& problems) {
    for (const detail::BuiltComponent& b : built) {
        for (const ResolvedTypeCheck& c : checks) {
            if (!b.component->Type().IsA(*c.type)) continue;
            // Collected apart so that each message can be wrapped with its place and the
            // component's own type name, which may be a type derived from the one the check was
            // registered for.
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
    // Resolved before building so that a missing file is reported together with the place that
    // lists it; build errors below do not carry `listedAt`.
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
    // Must follow the checks, which still use the components through `built`.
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

void ReadByName(std::string contentPath) { ReadByNamePaths().push_back(std::move(contentPath)); }

}  // namespace ContentChecks

Result<void> ValidateContent(std::vector<std::string>& problems) {
    std::vector<std::string> warnings;
    return ValidateContent(problems, warnings);
}

Result<void> ValidateContent(std::vector<std::string>& problems, std::vector<std::string>& warnings) {
    if (!Engine::CurrentOrNull()) return Error{"content validation needs a running engine"};
    // The caller's list may already hold messages: with 2 before and 5 after, the error says "3
    // problems in the content". Warnings are not counted.
    const size_t before = problems.size();

    std::vector<ResolvedTypeCheck> typeChecks;
    for (const TypeCheck& check : TypeChecks()) {
        if (const TypeDesc* type = Registry::Find(check.typeName)) {
            typeChecks.push_back({type, &check});
        } else {
            problems.push_back("a content check is registered for the unknown type \"" + check.typeName + "\"");
        }
    }

    std::set<std::string> checked;
    auto scenes = SceneFiles::BuildList();
    if (scenes) {
        for (size_t i = 0; i < scenes->size(); ++i) {
            CheckFile(scenes.Value()[i], false, typeChecks, problems, SceneFiles::ListedAt(i));
            // Recorded in normalised form, so that a differently written entry still matches the
            // path the folder listing gives.
            if (auto path = Content::Check(scenes.Value()[i])) checked.insert(path.Value());
        }
    } else {
        problems.push_back(scenes.ErrorMessage());
    }
    // A scene outside the build list can still be opened by name and must not hide a fault.
    for (const std::string& path : Content::List("scenes", ".json", true)) {
        if (checked.insert(path).second) CheckFile(path, false, typeChecks, problems);
    }

    // Templates in the folders and their subfolders, and any the scenes loaded from elsewhere.
    std::set<std::string> templates;
    for (std::string& path : Content::List("templates", ".json", true)) templates.insert(std::move(path));
    for (std::string& path : Content::List("ui", ".json", true)) templates.insert(std::move(path));
    for (std::string& path : detail::LoadedTemplatePaths()) templates.insert(std::move(path));
    for (const std::string& path : templates) {
        if (checked.insert(path).second) CheckFile(path, true, typeChecks, problems);
    }

    // The rest of the JSON: animator controllers and configuration have checks of their own
    // that read them; anything else must at least parse.
    const std::vector<std::string> all = Content::List("", "", true);
    for (const std::string& path : all) {
        // Left out are files built above, animator and configuration files, and files at the top
        // of the content folder: "audio/mix.json" is parsed here, "build.json" is not.
        if (!path.ends_with(".json") || checked.contains(path) || path.starts_with("animators/") ||
            path.starts_with("config/") || path.find('/') == std::string::npos) {
            continue;
        }
        if (auto json = Content::ReadJson(path); !json) problems.push_back(json.ErrorMessage());
    }

    std::vector<const WholeCheck*> whole;
    for (const WholeCheck& check : WholeChecks()) whole.push_back(&check);
    // Stable, so checks that share a name keep their registration order.
    std::stable_sort(whole.begin(), whole.end(),
                     [](const WholeCheck* a, const WholeCheck* b) { return a->name < b->name; });
    for (const WholeCheck* check : whole) check->check(problems);
    WarnOfUnusedFiles(all, warnings);

    const size_t found = problems.size() - before;
    if (found == 0) return Success();
    return Error{std::to_string(found) + (found == 1 ? " problem" : " problems") + " in the content"};
}

}  // namespace hg
