/*
 * Holds two process-wide registries: command handlers found by keyword, and hooks run in the order
 * they were added.
 */
#include "platform/core/ScenarioCommands.h"

#include <map>
#include <vector>

namespace hg {

namespace {
// Built on first use, so static initialisers elsewhere can register before main.
std::map<std::string, ScenarioCommandHandler, std::less<>>& Handlers() {
    static std::map<std::string, ScenarioCommandHandler, std::less<>> handlers;
    return handlers;
}
std::vector<std::function<void()>>& RunStart() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

void ScenarioCommands::OnRunStart(std::function<void()> hook) { RunStart().push_back(std::move(hook)); }

void ScenarioCommands::RunStartHooks() {
    for (const auto& hook : RunStart()) hook();
}

void ScenarioCommands::Register(std::string keyword, ScenarioCommandHandler handler) {
    Handlers()[std::move(keyword)] = std::move(handler);
}

const ScenarioCommandHandler* ScenarioCommands::Find(std::string_view keyword) {
    auto& handlers = Handlers();
    auto it = handlers.find(keyword);
    // Map entries do not move, so this pointer survives later registrations of other keywords.
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace hg
