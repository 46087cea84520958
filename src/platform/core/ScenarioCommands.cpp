#include "platform/core/ScenarioCommands.h"

#include <map>

namespace hg {

namespace {
std::map<std::string, ScenarioCommandHandler, std::less<>>& Handlers() {
    static std::map<std::string, ScenarioCommandHandler, std::less<>> handlers;
    return handlers;
}
}  // namespace

void ScenarioCommands::Register(std::string keyword, ScenarioCommandHandler handler) {
    Handlers()[std::move(keyword)] = std::move(handler);
}

const ScenarioCommandHandler* ScenarioCommands::Find(std::string_view keyword) {
    auto& handlers = Handlers();
    auto it = handlers.find(keyword);
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace hg
