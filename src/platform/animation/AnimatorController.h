#pragma once
// Animator controllers: state machines stored as content (content/animators/*.json),
// read once per path and shared by every animator that names them.
//
// The file:
//
//   { "parameters": [
//       { "name": "Open",  "type": "bool",    "default": false },
//       { "name": "Mode",  "type": "int",     "default": 0 },
//       { "name": "Pace",  "type": "float",   "default": 1 },
//       { "name": "Knock", "type": "trigger" } ],
//     "layers": [
//       { "name": "Base", "weight": 1, "defaultState": "Closed",
//         "states": [
//           { "name": "Closed", "length": 1, "loop": true },
//           { "name": "Opening", "length": 0.5, "speed": 1, "speedParameter": "Pace",
//             "events": [ { "time": 0.5, "call": "Creak", "arg": 2 } ],
//             "behaviours": [ { "type": "DoorLatch", "strength": 3 } ] } ],
//         "transitions": [
//           { "from": "Closed", "to": "Opening",
//             "conditions": [ { "parameter": "Open" } ], "duration": 0.25 },
//           { "from": "Opening", "to": "Closed", "exitTime": 1 },
//           { "from": "Any State", "to": "Closed",
//             "conditions": [ { "parameter": "Mode", "test": "greater", "value": 2 } ] } ] } ] }
//
// parameters  name, type (bool | int | float | trigger), default (bool or number; a
//             trigger starts unset). Parameters belong to the whole controller.
// layers      name, weight (0..1, default 1; read back by Animator::GetLayerWeight),
//             defaultState (default: the first state), states, transitions.
//             Every layer runs its own state machine on every advance.
// states      name (unique in its layer; "Any State" is reserved), length (seconds of
//             one pass at speed 1, > 0, default 1), loop (default false), speed
//             (default 1, >= 0), speedParameter (a float parameter the speed is
//             multiplied by; a negative product holds the state),
//             events: time (normalized, 0..1), call (an operation name, sent to every
//             behaviour of the animator's object that has it), arg (optional
//             bool, number or string);
//             behaviours: type (a registered state behaviour type) and its field values
//             by field name, as in a scene file.
// transitions from (a state of this layer, or "Any State"), to (a state of this layer),
//             conditions (all must hold): parameter, test, value —
//               bool:      test "true" (default) or "false"
//               int/float: test "greater" | "less" | "equals" | "notEquals" with a value
//               trigger:   test "set" (default); the transition taken consumes it
//             exitTime (normalized; when present the transition waits for it: a state
//               that loops with an exitTime below 1 checks at that point of every pass,
//               otherwise from that time on), duration (normalized, a fraction of the
//               source state's length; 0 switches at once), offset (normalized time the
//               destination starts at, default 0), canTransitionToSelf (Any State
//               transitions only, default false: they do not fire into the state the
//               layer is already in or fading into).
//             A transition needs at least one condition or an exitTime. Each advance a
//             layer takes at most one transition: the first Any State transition that
//             holds, else the first of the current state's, in file order; none is taken
//             while a transition is still fading.
// Unknown keys are errors, so a misspelt key is reported rather than ignored.
#include <string>
#include <string_view>
#include <vector>

namespace hg {

// What the content validator reports for one controller file. Errors name the file
// and the JSON place ("animators/door.json: /layers/0/transitions/1: unknown state
// \"Opend\""); a controller with errors refuses to load.
struct ControllerReport {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // event calls that no registered type answers
    bool Ok() const { return errors.empty(); }
};

// Reads and checks the controller at a content path (e.g. "animators/door.json").
ControllerReport ValidateController(std::string_view contentPath);

}  // namespace hg
