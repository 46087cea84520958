/*
 * Maps layer names to numbers and back, and turns lists of names into bit masks. Lookups go
 * through Current, which reads the layer file on first use and keeps the table until the content
 * root changes. A file that fails to read leaves the default names in use, and its error is kept
 * for TableStatus, through which content validation reports it.
 */
#include "platform/assets/Layers.h"

#include <array>
#include <optional>

#include "platform/assets/Content.h"
#include "platform/assets/ContentChecks.h"
#include "platform/core/Log.h"

namespace hg {

namespace {

using Names = std::array<std::string, Layers::kCount>;

struct Table {
    std::string root;  // the content folder it was read from
    Names names;
    std::optional<Error> problem;
};

Names Unnamed() {
    Names names;
    names[0] = "Default";
    return names;
}

Result<Names> Read() {
    if (!Content::Exists(Layers::kFile)) return Unnamed();
    auto doc = Content::ReadJson(Layers::kFile);
    if (!doc) return doc.GetError();
    const Value* layers = doc->Field("layers");
    if (!layers || layers->Kind() != ValueKind::Record) {
        return Content::Problem(Layers::kFile, "/layers", "expects an object of layer names and numbers");
    }
    // Starts without "Default": once the file exists it must name layer 0 itself. An entry
    // "Enemy": 8 sets names[8].
    Names names;
    for (const auto& [name, number] : **layers->ToRecord()) {
        const std::string where = "/layers/" + Content::PointerPart(name);
        if (name.empty()) return Content::Problem(Layers::kFile, where, "a layer name is empty");
        auto n = number.ToInt();
        if (!n || *n < 0 || *n >= Layers::kCount) {
            return Content::Problem(Layers::kFile, where, "expects a layer number in 0..31, got " + number.Describe());
        }
        if (!names[*n].empty()) {
            return Content::Problem(Layers::kFile, where,
                                    "layer " + std::to_string(*n) + " is already named " + Content::Quote(names[*n]));
        }
        names[*n] = name;
    }
    if (names[0].empty()) return Content::Problem(Layers::kFile, "/layers", "layer 0 has no name");
    return names;
}

const Table& Current() {
    static std::optional<Table> table;
    if (!table || table->root != Content::Root()) {
        // Stored with its root before reading, so a failed read is kept as well and logged once,
        // not on every lookup.
        table = Table{Content::Root(), Unnamed(), std::nullopt};
        if (auto read = Read()) {
            table->names = std::move(read.Value());
        } else {
            table->problem = read.GetError();
            Log::Error(read.ErrorMessage() + "; only layer 0 is named (\"Default\")");
        }
    }
    return *table;
}

const ContentCheckRegistrar layersCheck("layers", [](std::vector<std::string>& problems) {
    if (auto status = Layers::TableStatus(); !status) problems.push_back(status.ErrorMessage());
});

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const Names& names = Current().names;
    for (int i = 0; i < kCount; ++i) {
        if (names[i] == name) return i;
    }
    return -1;
}

// The reference points into the cached table, whose text is replaced when a later call finds
// another content root.
const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Current().names[layer];
}

Result<void> Layers::TableStatus() {
    const Table& table = Current();
    if (table.problem) return *table.problem;
    return Success();
}

LayerMask LayerMask::Of(std::initializer_list<std::string_view> names) {
    LayerMask mask = None();
    for (std::string_view name : names) {
        const int layer = Layers::NameToLayer(name);
        // An unknown name is logged and adds no bit; the others still count. Names on layers 0 and
        // 8 give bits 1 | 256 = 257.
        if (layer < 0) {
            Log::Error("LayerMask: no layer is named " + Content::Quote(name));
            continue;
        }
        mask.bits |= 1u << layer;
    }
    return mask;
}

}  // namespace hg
