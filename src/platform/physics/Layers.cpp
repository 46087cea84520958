/*
 * Holds one process-wide table of layer names, indexed by layer number, and turns names into
 * numbers and bit masks. Load builds a complete replacement and installs it only after every entry
 * has passed, while LoadFromContent falls back to the built-in table on failure. Lookups read
 * whichever table is installed at that moment, so numbers and masks obtained earlier don't follow
 * a later change.
 */
#include "platform/physics/Layers.h"

#include <array>
#include <nlohmann/json.hpp>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace hg {

namespace {

constexpr std::string_view kLayersFile = "layers.json";

using LayerTable = std::array<std::string, Layers::kCount>;

LayerTable BuiltInTable() {
    LayerTable t;
    t[0] = "Default";
    t[4] = "Water";
    t[5] = "UI";
    t[8] = "Player";
    t[9] = "Enemy";
    t[10] = "Radar";
    t[11] = "Invisible";
    t[12] = "IgnoreWallClipping";
    return t;
}

// A function-local static is built on first use, so lookups made during static initialization find
// the built-in names.
LayerTable& Table() {
    static LayerTable table = BuiltInTable();
    return table;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so without this test an empty name would match
    // the first of them, layer 1 in the built-in table.
    if (name.empty()) return -1;
    const LayerTable& t = Table();
    for (int i = 0; i < kCount; ++i) {
        if (t[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // The function returns a reference, so the empty result needs storage that outlives the call.
    // A reference to a real name points into the table and reads differently once the table is
    // replaced.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Table()[layer];
}

Result<void> Layers::Load(std::string_view jsonText, std::string_view source) {
    const std::string where(source);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 3, column 5: ...".
        std::string reason = e.what();
        // Drops the library's bracketed exception id and keeps the readable part with the line and
        // column.
        if (auto close = reason.find("] "); close != std::string::npos) reason.erase(0, close + 2);
        return Error{where + ": " + reason};
    }
    // The order matters: operator[] on this non-const document would insert a missing key, and on
    // an array or a number it throws a type error that the catch above doesn't handle.
    if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
        return Error{where + ": /layers: expects an object of layer names and numbers"};
    }
    // Filled separately so that an error return halfway leaves the installed table whole.
    LayerTable next;
    for (const auto& [name, number] : doc["layers"].items()) {
        const std::string at = where + ": /layers/" + name + ": ";
        if (name.empty()) return Error{where + ": /layers: a layer name is empty"};
        if (!number.is_number_integer()) return Error{at + "expects a layer number, got " + number.dump()};
        const auto n = number.get<int64_t>();
        if (n < 0 || n >= kCount) return Error{at + "expects a layer number in 0..31, got " + std::to_string(n)};
        // Two names may not share a number: {"A": 3, "B": 3} fails on the second one visited,
        // naming the first.
        if (!next[n].empty()) {
            return Error{at + "layer " + std::to_string(n) + " is already named \"" + next[n] + "\""};
        }
        next[n] = name;
    }
    if (next[0].empty()) return Error{where + ": /layers: layer 0 has no name"};
    Table() = std::move(next);
    return Success();
}

void Layers::LoadFromContent() {
    auto text = Content::ReadText(kLayersFile);
    if (!text) {
        // Once per run: every test engine without content would say it again.
        const std::string message = text.ErrorMessage() + "; using the built-in layer table";
        Log::WarningOnce(message, message);
        // Resets the table even if an earlier load succeeded, so names from a previous run don't
        // linger.
        UseBuiltIn();
        return;
    }
    auto loaded = Load(text.Value(), Content::Label(kLayersFile));
    if (!loaded) {
        Log::Error(loaded.ErrorMessage() + "; using the built-in layer table");
        UseBuiltIn();
    }
}

void Layers::UseBuiltIn() { Table() = BuiltInTable(); }

LayerMask LayerMask::Of(std::initializer_list<std::string_view> names) {
    LayerMask mask = None();
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        // With the built-in table, "Water" and "Player" give bits 4 and 8, a mask of 0x110. An
        // empty list gives a mask that contains no layer.
        mask.bits |= 1u << layer;
    }
    return mask;
}

}  // namespace hg
