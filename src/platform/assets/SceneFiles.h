#pragma once
// Scene and template files: JSON under the content folder turned into scene objects.
//
// content/build.json lists the scenes; a scene's build index is its place in the list:
//     { "scenes": ["scenes/start.json", "scenes/level01.json"] }
//
// A scene file:
//     { "name": "Level01",
//       "render": { "ambient": [0.5, 0.5, 0.5, 1], "fog": { "on": true, "density": 0.01 } },
//       "objects": [ ...objects... ] }
//
// An object: "id" (local to its file or template instance), "name", "tag", "layer"
// (0..31 or a name from content/layers.json), "active", "position", "rotation"
// (Euler degrees), "scale", "components" ([{ "type": "GameManager", field: value }]),
// "children" (objects). A template instance is an object with
// "template": "templates/thug.json" (a file holding one object), whose own keys
// apply on top of the template's root; "override": { "Type": { field: value } }
// (or "Child/Path:Type") sets fields of the instance's components, and a top-level
// instance may name its "parent" with a reference.
//
// Field values follow the field's type: numbers, strings, booleans, [x, y, z] vectors,
// [r, g, b, a] colours, enumerations by number or member name, records as objects,
// arrays. A reference is { "ref": "id" }, { "ref": "id/Child/Grandchild" },
// { "ref": "RootName/Child" } (a root object of the same file or template), with
// "component": "Type" for a component of that object; { "template": "templates/x.json" }
// references a template object; null is an empty reference. An event list is an array
// of { "target": {ref}, "component": "Type", "call": "Operation", "arg": value }.
//
// Every type, field, value, reference and call is checked against the type registry.
// A bad file fails with its path, the JSON location and what was expected, and
// nothing of it is left in the engine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineAccess.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace hg {

// The scene source of the content folder: build indices from content/build.json.
// The engine wakes the roots a Build returns.
std::unique_ptr<EngineAccess::SceneSource> MakeContentSceneSource();

// Builds the objects of a scene file, asleep, into the running engine and returns
// its root objects in file order. The caller wakes them (EngineAccess::Wake) or
// destroys them (EngineAccess::DestroyNow). Like DestroyNow, only outside a frame's
// walk (at a scene load, at launch, in tools).
Result<std::vector<SceneObject*>> BuildSceneFile(std::string_view contentPath);

// The template object of a template file: built once per engine (asleep, never
// active, only copied with SceneObject::Copy) and then reused. It lives as long as
// the engine that loaded it. The first load of a path happens outside a frame's walk
// (scene loads do it for the templates their fields name).
Result<SceneObject*> LoadTemplate(std::string_view contentPath);

namespace SceneFiles {
// The scene files of content/build.json, by build index.
Result<std::vector<std::string>> BuildList();
// Who refers to the scene of `buildIndex`, for messages: " (listed in content/build.json: /scenes/4)".
std::string ListedAt(size_t buildIndex);
// The "render" record of the scene last built for `buildIndex` by the content scene
// source of the running engine (ambient, fog, ...); none when it had none.
Value RenderSettingsOf(int buildIndex);
}  // namespace SceneFiles

}  // namespace hg
