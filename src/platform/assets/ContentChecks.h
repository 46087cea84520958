#pragma once
// The content validator (hearthguard --validate) and the checks modules add to it.
//
// Validation builds every scene (those of content/build.json and every file in
// content/scenes) and every template (those in content/templates and content/ui and
// any a scene refers to) asleep in the running engine, runs the checks below on them,
// and destroys them again. Other JSON files must at least parse.
//
// A file nothing uses is a warning, not a problem. Used are the files at the top of the
// content folder and in content/config (configuration the engine reads by name), the
// files registered as read by name, and every file a used JSON file names: a string
// that is the content path of an existing file. Text files (.txt, .md) are notes and
// never counted as unused.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace hg {

class Component;

// Appends one message per problem found to `problems`, each naming the file and the
// place. Fails (with a count) when it found any. Needs a running engine.
Result<void> ValidateContent(std::vector<std::string>& problems);
// The same, with one warning per content file nothing uses, named.
Result<void> ValidateContent(std::vector<std::string>& problems, std::vector<std::string>& warnings);

namespace ContentChecks {
// A whole-content check (animator files, UI layouts, ...). Its messages name their
// own files. Checks run in name order.
void Register(std::string name, std::function<void(std::vector<std::string>& problems)> check);
// A check on every built component of type `typeName` or a type derived from it,
// with its fields set ("an array shorter than its partner array"). Its messages are
// prefixed with the component's file and place.
void RegisterType(std::string typeName,
                  std::function<void(const Component& component, std::vector<std::string>& problems)> check);
// A content file the engine reads by its path in code ("fonts/DejaVuSans.ttf"), so it is
// used though no content names it.
void ReadByName(std::string contentPath);
}  // namespace ContentChecks

// Registers a check from a module's .cpp at start-up:
//     static const ContentCheckRegistrar animators("animators", CheckAnimatorFiles);
struct ContentCheckRegistrar {
    ContentCheckRegistrar(std::string name, std::function<void(std::vector<std::string>&)> check) {
        ContentChecks::Register(std::move(name), std::move(check));
    }
};
struct ContentReadByNameRegistrar {
    explicit ContentReadByNameRegistrar(std::string contentPath) { ContentChecks::ReadByName(std::move(contentPath)); }
};
struct ContentTypeCheckRegistrar {
    ContentTypeCheckRegistrar(std::string typeName,
                              std::function<void(const Component&, std::vector<std::string>&)> check) {
        ContentChecks::RegisterType(std::move(typeName), std::move(check));
    }
};

}  // namespace hg
