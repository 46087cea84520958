#pragma once
// The content validator (hearthguard --validate) and the checks modules add to it.
//
// Validation builds every scene of content/build.json and every template (those in
// content/templates and any a scene refers to) asleep in the running engine, runs
// the checks below on them, and destroys them again.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace hg {

class Component;

// Appends one message per problem found to `problems`, each naming the file and the
// place. Fails (with a count) when it found any. Needs a running engine.
Result<void> ValidateContent(std::vector<std::string>& problems);

namespace ContentChecks {
// A whole-content check (animator files, UI layouts, ...). Its messages name their
// own files. Checks run in name order.
void Register(std::string name, std::function<void(std::vector<std::string>& problems)> check);
// A check on every built component of type `typeName` or a type derived from it,
// with its fields set ("an array shorter than its partner array"). Its messages are
// prefixed with the component's file and place.
void RegisterType(std::string typeName,
                  std::function<void(const Component& component, std::vector<std::string>& problems)> check);
}  // namespace ContentChecks

// Registers a check from a module's .cpp at start-up:
//     static const ContentCheckRegistrar animators("animators", CheckAnimatorFiles);
struct ContentCheckRegistrar {
    ContentCheckRegistrar(std::string name, std::function<void(std::vector<std::string>&)> check) {
        ContentChecks::Register(std::move(name), std::move(check));
    }
};
struct ContentTypeCheckRegistrar {
    ContentTypeCheckRegistrar(std::string typeName,
                              std::function<void(const Component&, std::vector<std::string>&)> check) {
        ContentChecks::RegisterType(std::move(typeName), std::move(check));
    }
};

}  // namespace hg
