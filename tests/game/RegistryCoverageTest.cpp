// The game's given names, per type, against what the type registry holds. A name left
// out of a Describe is unreachable from scenes, event lists, messages and scenarios; a
// name a game type registers that is not in the table is a contract nobody wrote down.
// Names a game type inherits from an engine base class (ThirdPersonController,
// Behaviour, ...) count as registered for it, but are never extra: only what a game
// class registers itself is compared with the table. Engine types may be listed for the
// given names they carry (the character's HUD); their other names are the engine's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SceneTestContext.h"

namespace hg {
namespace {

const char* const kTable = HG_TEST_DATA_DIR "/given-names.txt";
// A subsystem not built yet has no folder.
const char* const kGameFolders[] = {"level", "player", "combat", "enemies", "vehicles", "world", "screens", "ads"};

// "GameManager: field levelEnemies" -> type, kind, name.
struct GivenName {
    std::string type, kind, name;
    int line = 0;
};

struct Table {
    std::vector<GivenName> names;
    std::set<std::string> withoutNames;  // "streetLight: none": a type given no names at all
    std::vector<std::string> errors;  // lines that do not read as an entry
};

Table ReadTable() {
    Table table;
    std::ifstream in(kTable);
    if (!in) table.errors.push_back(std::string(kTable) + ": cannot be read");
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.empty() || text[0] == '#') continue;
        const size_t colon = text.find(": ");
        if (colon != std::string::npos && text.substr(colon + 2) == "none") {
            table.withoutNames.insert(text.substr(0, colon));
            continue;
        }
        std::istringstream rest(colon == std::string::npos ? std::string() : text.substr(colon + 2));
        GivenName given{text.substr(0, colon), {}, {}, line};
        std::string more;
        rest >> given.kind >> given.name;
        if (colon == std::string::npos || given.name.empty() || (rest >> more)) {
            table.errors.push_back(std::string(kTable) + ":" + std::to_string(line) + ": \"" + text +
                                   "\" is not \"Type: kind name\"");
            continue;
        }
        table.names.push_back(given);
    }
    return table;
}

// A registered type, or "Outer.Record": the record type of a field of Outer.
const TypeDesc* FindType(const std::string& name) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return Registry::Find(name);
    const TypeDesc* outer = Registry::Find(name.substr(0, dot));
    if (!outer) return nullptr;
    for (const FieldDesc* f : outer->AllFields()) {
        if (f->structType && f->structType()->Name() == name.substr(dot + 1)) return f->structType();
    }
    return nullptr;
}

// Whether `type` reaches `name` as a `kind` (base types included); nullopt for an unknown kind.
std::optional<bool> Reaches(const TypeDesc& type, const std::string& kind, const std::string& name) {
    if (kind == "field") return type.FindField(name) != nullptr;
    if (kind == "operation") return type.FindMethod(name) != nullptr;
    if (kind == "routine") return type.FindRoutine(name) != nullptr;
    if (kind == "static") return type.FindStatic(name) != nullptr;
    return std::nullopt;
}

// What `type` registers itself, as "kind name".
std::vector<std::string> OwnNames(const TypeDesc& type) {
    std::vector<std::string> out;
    for (const auto& f : type.OwnFields()) out.push_back("field " + f.name);
    for (const auto& m : type.OwnMethods()) out.push_back("operation " + m.name);
    for (const auto& r : type.OwnRoutines()) out.push_back("routine " + r.name);
    for (const auto& s : type.OwnStatics()) out.push_back("static " + s.name);
    return out;
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

TEST(GivenNames, EveryGivenNameIsRegisteredUnderItsKind) {
    const Table table = ReadTable();
    ASSERT_TRUE(table.errors.empty()) << Listed(table.errors);
    ASSERT_FALSE(table.names.empty());
    std::vector<std::string> missing;
    for (const GivenName& given : table.names) {
        const std::string where = "line " + std::to_string(given.line) + ": ";
        const TypeDesc* type = FindType(given.type);
        if (!type) {
            missing.push_back(where + given.type + " is not a registered type");
            continue;
        }
        const auto reached = Reaches(*type, given.kind, given.name);
        if (!reached) {
            missing.push_back(where + "\"" + given.kind + "\" is not field, operation, routine or static");
        } else if (!*reached) {
            missing.push_back(where + given.type + ": " + given.kind + " " + given.name + " is not registered");
        }
    }
    EXPECT_TRUE(missing.empty()) << "given names the registry does not hold:\n" << Listed(missing);
}

TEST(GivenNames, EveryGameTypeIsInTheTableAndRegistersOnlyGivenNames) {
    const Table table = ReadTable();
    ASSERT_TRUE(table.errors.empty()) << Listed(table.errors);
    std::map<std::string, std::set<std::string>> given;
    for (const GivenName& g : table.names) given[g.type].insert(g.kind + " " + g.name);

    // A game class is a registered type named after a header of a game folder. Its
    // records are compared where the table lists them ("ElementsAnimation.Elements"):
    // a record may be an engine type (an ad size), whose names are the engine's own.
    std::vector<std::string> unlisted;
    std::vector<std::pair<std::string, const TypeDesc*>> gameTypes;
    for (const char* folder : kGameFolders) {
        const std::filesystem::path dir = std::filesystem::path(HG_SOURCE_DIR) / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& file : std::filesystem::directory_iterator(dir)) {
            if (file.path().extension() != ".h") continue;
            const std::string name = file.path().stem().string();
            const TypeDesc* type = Registry::Find(name);
            if (!type) continue;
            gameTypes.emplace_back(name, type);
            for (const FieldDesc& f : type->OwnFields()) {
                const std::string record = f.structType ? name + "." + f.structType()->Name() : std::string();
                if (given.contains(record)) gameTypes.emplace_back(record, f.structType());
            }
            if (!given.contains(name) && !table.withoutNames.contains(name)) {
                unlisted.push_back(name + " (src/" + folder + "/" + name + ".h) has no entries");
            }
        }
    }
    EXPECT_TRUE(unlisted.empty()) << "game types missing from the table:\n" << Listed(unlisted);

    std::vector<std::string> extra;
    for (const auto& [name, type] : gameTypes) {
        const auto& names = given[name];
        for (const std::string& own : OwnNames(*type)) {
            if (!names.contains(own)) extra.push_back(name + ": " + own);
        }
    }
    EXPECT_TRUE(extra.empty()) << "names registered by game types that are not given names:\n" << Listed(extra);
}

}  // namespace
}  // namespace hg
