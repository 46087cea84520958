// The scenario command that puts a template into the running scene:
//   spawn <template path> as <Name> at [x, y, z]            (optionally: yaw D)
// The copy is a root object named <Name> at that position, turned D degrees about the
// vertical axis; it wakes as any copy made mid-frame does (OnCreate and OnEnable at
// once, OnFirstFrame before its first frame update).
#include <string>

#include "platform/app/ScenarioScript.h"
#include "platform/assets/SceneFiles.h"
#include "platform/core/ScenarioCommands.h"
#include "platform/core/SceneObject.h"

namespace hg {
namespace {

constexpr std::string_view kUsage = "spawn needs \"<template path> as <Name> at [x, y, z]\" and optionally \"yaw D\"";

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

Result<std::optional<ScenarioCheck>> Spawn(std::string_view rest, ScenarioContext&) {
    const size_t as = rest.find(" as ");
    const size_t at = as == std::string_view::npos ? as : rest.find(" at ", as + 4);
    if (at == std::string_view::npos) return Error{std::string(kUsage)};
    const std::string_view templatePath = Trimmed(rest.substr(0, as));
    const std::string_view name = Trimmed(rest.substr(as + 4, at - as - 4));
    std::string_view place = rest.substr(at + 4);
    float yaw = 0;
    if (const size_t yawAt = place.find(" yaw "); yawAt != std::string_view::npos) {
        auto degrees = ParseScenarioLiteral(place.substr(yawAt + 5));
        auto value = degrees ? degrees.Value().value.ToFloat() : Result<float>(Error{});
        if (!degrees || degrees.Value().word || !value) return Error{"spawn: yaw needs degrees, got \"" +
                                                                     std::string(Trimmed(place.substr(yawAt + 5))) + "\""};
        yaw = value.Value();
        place = place.substr(0, yawAt);
    }
    if (templatePath.empty() || name.empty()) return Error{std::string(kUsage)};
    auto position = ParseScenarioLiteral(place);
    auto point = position ? position.Value().value.ToVec3() : Result<Vec3>(Error{});
    if (!position || !point) return Error{"spawn: the position needs [x, y, z], got \"" + std::string(Trimmed(place)) + "\""};

    auto original = LoadTemplate(templatePath);
    if (!original) return Error{"spawn " + std::string(templatePath) + ": " + original.ErrorMessage()};
    SceneObject& copy = SceneObject::Copy(*original.Value(), point.Value(), Math::FromEuler(Vec3(0, yaw, 0)));
    copy.SetName(std::string(name));
    return std::optional<ScenarioCheck>{};
}

const ScenarioCommandRegistrar kSpawn("spawn", Spawn);

}  // namespace
}  // namespace hg
