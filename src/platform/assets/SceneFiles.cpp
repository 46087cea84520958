/*
 * Turns JSON scene and template files into live scene objects, and answers the engine's questions
 * about the scenes listed in build.json. A Builder parses a file, creates its objects asleep, and
 * queues parent links and component fields; once the whole tree exists, Finish resolves the
 * references and applies the queue, and a failure takes back what was made. Templates placed as
 * instances are expanded inside the same Builder, each in its own Scope, while a template named by
 * a field value goes through LoadTemplate, which starts a separate Builder and keeps one shared
 * object per path. That cache and the scenes' render settings live in SceneFilesState, so they
 * need a running engine. ContentSceneSource connects build indices to files and calls Builder for
 * them.
 */
#include "platform/assets/SceneFiles.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/assets/Content.h"
#include "platform/assets/Layers.h"
#include "platform/assets/internal/SceneBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/EventList.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace hg {
namespace {

// Content is outside input: nesting is bounded so a hostile file cannot exhaust the stack.
constexpr int kMaxObjectDepth = 256;  // children and template instances inside each other
// FieldValue starts at depth 0 and refuses 65. An array adds one level for its elements and a
// record adds one for its fields, so an array of records uses up two levels per nesting.
constexpr int kMaxValueDepth = 64;    // arrays and records inside one field value

// What the assets module keeps for one running engine; it goes with the engine.
struct SceneFilesState {
    // An entry can outlast its object: the Ref then yields null, and LoadTemplate builds the file
    // again and overwrites the entry.
    std::map<std::string, Ref<SceneObject>, std::less<>> templates;  // by content path
    // Written by ContentSceneSource::Build after a successful build and read by RenderSettingsOf;
    // building the same index again replaces the value.
    std::map<int, Value> renderSettings;                             // by build index
};

// Null when no engine is running, so callers must test it before use.
SceneFilesState* State() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? &engine->Service<SceneFilesState>() : nullptr;
}

// Template files being built by LoadTemplate, innermost last: a template that needs
// itself to be built fails instead of recursing.
std::vector<std::string>& TemplatesInProgress() {
    // Shared by all Builders, because a reference to a template inside a field starts a nested
    // LoadTemplate with a new Builder; a list kept in the Builder would not see the outer build.
    static std::vector<std::string> paths;
    return paths;
}

bool IsRecord(const Value& v) { return v.Kind() == ValueKind::Record; }
bool IsList(const Value& v) { return v.Kind() == ValueKind::List; }
bool IsText(const Value& v) { return v.Kind() == ValueKind::String; }
// Only after the matching Is* check.
const ValueRecord& RecordOf(const Value& v) { return **v.ToRecord(); }
// Gives a reference, not a copy. The pending entries keep addresses of items reached this way, so
// the parsed document has to outlive them.
const ValueList& ListOf(const Value& v) { return **v.ToList(); }
// Gives a copy, so callers may bind it to a const reference, which keeps the temporary alive to
// the end of their block.
std::string TextOf(const Value& v) { return *v.ToString(); }

// "scenes/level01.json" -> "level01": the name of a scene file that gives none.
std::string Stem(std::string_view path) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // taken: "menu.json" becomes "menu".
    std::string name(path.substr(path.find_last_of('/') + 1));
    if (name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

std::string Quoted(std::string_view text) { return Content::Quote(text); }
using Content::PointerPart;

// One step of a JSON pointer: "/objects" + Index(3) is "/objects/3".
std::string Index(size_t i) { return "/" + std::to_string(i); }

// Joins a field name with the message about its value: `"speed" expects a float`,
// `"partners"[2]: refers to ...`.
std::string AboutField(std::string_view field, const std::string& message) {
    return Quoted(field) + (message.starts_with('[') ? "" : " ") + message;
}

// A parsed file, held through a unique_ptr so that its address and the values inside json stay put
// while pending entries point at them.
struct FileDoc {
    std::string path;   // normalised content path
    std::string label;  // how messages name it
    Value json;
};

// Joins label, pointer, message and usedBy, as in "label: /objects/3/tag: expects a string, got
// ...". An empty pointer stands for the whole document and is left out. usedBy brings its own
// leading space and tells which instance led to this file.
Error Fail(const FileDoc& file, std::string_view pointer, std::string_view what, std::string_view usedBy = {}) {
    std::string message = file.label;
    if (!pointer.empty()) message += ": " + std::string(pointer);
    message += ": " + std::string(what) + std::string(usedBy);
    return Error{std::move(message)};
}

// The path is checked and normalised first, so path and label agree however the caller spelled it.
// Errors from Content are passed on as they are.
Result<std::unique_ptr<FileDoc>> ParseFile(std::string_view contentPath) {
    auto checked = Content::Check(contentPath);
    if (!checked) return checked.GetError();
    auto doc = std::make_unique<FileDoc>();
    doc->path = checked.Value();
    doc->label = Content::Label(doc->path);
    auto json = Content::ReadJson(doc->path);
    if (!json) return json.GetError();
    doc->json = std::move(json.Value());
    return doc;
}

// Both tests are needed: the value must convert to a vector and also be written as an array, so
// another kind that happens to convert is refused.
Result<Vec3> ReadVec3(const Value& j) {
    if (auto v = j.ToVec3(); v && IsList(j)) return v.Value();
    return Error{"expects [x, y, z], got " + j.Describe()};
}

// Ids and root objects references are resolved against: one scene file, or one
// instance of a template (whose ids are its own).
struct Scope {
    // Affects wording alone: error messages say "template" or "file" by it.
    bool isTemplate = false;
    std::unordered_map<std::string, SceneObject*> ids;
    // Filled after each root is built. Names may repeat here, unlike ids; ResolveObject then takes
    // the first one in file order.
    std::vector<std::pair<std::string, SceneObject*>> roots;  // name as written, object
};

// A field assignment put off until Finish. It holds bare pointers: component belongs to the
// object, value points into the parsed document, and scope, file and usedBy point into storage of
// the Builder or a static, so an entry must not outlive its Builder.
struct PendingField {
    Component* component;
    const FieldDesc* field;
    const Value* value;
    const Scope* scope;
    const FileDoc* file;
    std::string pointer;  // of the component entry or the override
    const std::string* usedBy;
};

// A "parent" entry put off until Finish. It has no usedBy because the key is accepted just on
// top-level scene objects, which never come from inside a template.
struct PendingParent {
    SceneObject* child;
    const Value* ref;
    const Scope* scope;
    const FileDoc* file;
    std::string pointer;
};

struct SceneInfo {
    std::string name;
    Value render;
};

// Keys outside this list make the build fail, so a misspelt key is reported instead of ignored. A
// new object key has to be added here, in the message in BuildObject, and where it is read.
bool IsObjectKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"id",       "name",     "tag",   "layer",    "active",
                                                 "position", "rotation", "scale", "children", "components",
                                                 "template", "override", "parent"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// One build: the objects of one scene or template file, with the template instances
// it holds. Objects are made first, then parents and fields are set, so references
// may point forward. On failure everything it made is destroyed.
class Builder {
public:
    // built may be null. When given, it gains an entry for each component as it is added, before
    // Finish has run, so its pointers mean something only if the build succeeds.
    explicit Builder(std::vector<detail::BuiltComponent>* built) : built(built) {}

    // Checks the top-level keys, builds each object in order, then runs Finish. Up to the first
    // BuildObject call errors are returned directly, since nothing exists yet; from there on they
    // must go through Abandon. info may be null and is filled only on success.
    Result<std::vector<SceneObject*>> Scene(std::string_view path, SceneInfo* info) {
        if (!Engine::CurrentOrNull()) return Error{"scene files are built into a running engine"};
        auto loaded = Load(path);
        if (!loaded) return loaded.GetError();
        const FileDoc& file = *loaded.Value();
        const Value& j = file.json;
        if (!IsRecord(j))
            return Fail(file, "", "expects a scene object {\"name\", \"render\", \"objects\"}, got " + j.Describe());
        for (const auto& [key, item] : RecordOf(j)) {
            if (key != "name" && key != "render" && key != "objects") {
                return Fail(file, "/" + PointerPart(key), "is not a scene key (name, render, objects)");
            }
        }
        std::string name = Stem(file.path);
        if (const Value* n = j.Field("name")) {
            if (!IsText(*n)) return Fail(file, "/name", "expects a string, got " + n->Describe());
            name = TextOf(*n);
        }
        Value render;
        if (const Value* r = j.Field("render")) {
            if (!IsRecord(*r)) return Fail(file, "/render", "expects an object, got " + r->Describe());
            render = *r;
        }
        // The scene's own path goes on the stack too, so an instance that names this very file is
        // refused. It is not popped, since a Builder serves a single build.
        instancesInProgress.push_back(file.path);
        Scope& scope = NewScope(false);
        if (const Value* objects = j.Field("objects")) {
            if (!IsList(*objects))
                return Fail(file, "/objects", "expects an array of objects, got " + objects->Describe());
            const ValueList& list = ListOf(*objects);
            for (size_t i = 0; i < list.size(); ++i) {
                // Depth starts at 0, and topLevel is true here alone, which is what permits the
                // "parent" key.
                auto object =
                    BuildObject(list[i], file, "/objects" + Index(i), scope, nullptr, 0, true, kNoInstance);
                if (!object) return Abandon(object.GetError());
                scope.roots.emplace_back(object.Value()->Name(), object.Value());
            }
        }
        if (auto done = Finish(); !done) return Abandon(done.GetError());
        if (info) {
            info->name = std::move(name);
            info->render = std::move(render);
        }
        std::vector<SceneObject*> roots;
        // Finish may have moved a top-level object under another. With objects A and B, where B
        // names A as its parent, createdRoots holds both but the result holds just A.
        for (SceneObject* root : createdRoots) {
            if (!root->Parent()) roots.push_back(root);
        }
        return roots;
    }

    // The whole file is one object, so pointers start empty and a "parent" key on it is refused.
    // The root is returned as built; registering it as a shared template is left to LoadTemplate.
    Result<SceneObject*> Template(std::string_view path) {
        if (!Engine::CurrentOrNull()) return Error{"template files are built into a running engine"};
        auto loaded = Load(path);
        if (!loaded) return loaded.GetError();
        const FileDoc& file = *loaded.Value();
        instancesInProgress.push_back(file.path);
        Scope& scope = NewScope(true);
        auto root = BuildObject(file.json, file, "", scope, nullptr, 0, false, kNoInstance);
        if (!root) return Abandon(root.GetError());
        scope.roots.emplace_back(root.Value()->Name(), root.Value());
        if (auto done = Finish(); !done) return Abandon(done.GetError());
        return root.Value();
    }

private:
    // A static string rather than a literal at each call, because PendingField stores the address
    // of usedBy and reads it later, in Finish; a temporary would be gone by then.
    static inline const std::string kNoInstance;

    // Parses a file once per Builder: ten instances of one template share a single FileDoc. The
    // returned pointer stays valid as long as the Builder, because the map owns the document
    // through a unique_ptr.
    Result<const FileDoc*> Load(std::string_view path) {
        auto checked = Content::Check(path);
        if (!checked) return checked.GetError();
        auto it = docs.find(checked.Value());
        if (it != docs.end()) return it->second.get();
        auto doc = ParseFile(checked.Value());
        if (!doc) return doc.GetError();
        // Taken before the next line gives the document away to the map.
        const FileDoc* stored = doc.Value().get();
        docs.emplace(checked.Value(), std::move(doc.Value()));
        return stored;
    }

    // Callers hold the returned reference while nested instances add further scopes. This works
    // because a deque's emplace_back leaves references to existing elements valid.
    Scope& NewScope(bool isTemplate) {
        scopes.emplace_back();
        scopes.back().isTemplate = isTemplate;
        return scopes.back();
    }

    // Undoes the build and hands the error back, so callers can return its result directly.
    // Objects created under a parent are not listed in createdRoots; they go with that parent.
    Error Abandon(Error error) {
        // Collect the roots first: destroying one may take others parented under it.
        std::vector<SceneObject*> roots;
        for (SceneObject* root : createdRoots) {
            if (!root->Parent()) roots.push_back(root);
        }
        // Reversed, so the root made last is destroyed first.
        EngineAccess::DestroyNow(std::vector<SceneObject*>(roots.rbegin(), roots.rend()));
        createdRoots.clear();
        return error;
    }

    // Builds one object entry and everything below it, depth first. The object comes first, then
    // its properties, components, children and overrides; fields and parent links are merely
    // queued. On an error it returns without cleaning up, as the outermost call, Scene or
    // Template, does that through Abandon.
    Result<SceneObject*> BuildObject(const Value& j, const FileDoc& file, const std::string& pointer, Scope& scope,
                                     SceneObject* parent, int depth, bool topLevel, const std::string& usedBy) {
        // Children and template instances both count. An entry at depth 2 that names a template
        // gets the template's root at depth 3 and that root's children at depth 4.
        if (depth > kMaxObjectDepth) {
            return Fail(file, pointer, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels",
                        usedBy);
        }
        if (!IsRecord(j)) return Fail(file, pointer, "expects an object, got " + j.Describe(), usedBy);
        for (const auto& [key, item] : RecordOf(j)) {
            if (!IsObjectKey(key)) {
                return Fail(file, pointer,
                            Quoted(key) +
                                " is not an object key (id, name, tag, layer, active, "
                                "position, rotation, scale, components, children, template, override, parent)",
                            usedBy);
            }
        }
        const Value* templatePath = j.Field("template");
        if (j.Field("override") && !templatePath) {
            return Fail(file, pointer + "/override", "only a template instance has overrides", usedBy);
        }
        if (j.Field("parent") && !topLevel) {
            return Fail(file, pointer + "/parent", "only a top-level object of a scene names its parent", usedBy);
        }
        const Value* name = j.Field("name");
        if (name && !IsText(*name))
            return Fail(file, pointer + "/name", "expects a string, got " + name->Describe(), usedBy);

        SceneObject* object = nullptr;
        if (templatePath) {
            auto instance = Instance(*templatePath, file, pointer, parent, depth, usedBy);
            if (!instance) return instance.GetError();
            // Not added to createdRoots here: the nested BuildObject that made the template's root
            // has already done so if there was no parent, and a second entry would list the object
            // twice.
            object = instance.Value();
            if (name) object->SetName(TextOf(*name));
        } else {
            object = &EngineAccess::CreateAsleep(name ? TextOf(*name) : "Object", parent);
            if (!parent) createdRoots.push_back(object);
        }

        // For an instance this runs after the template's own properties were applied, so values
        // written beside "template" win and the rest stay. With a template position of [0, 1, 0]
        // and [5, 0, 0] on the instance, the object ends at [5, 0, 0]. The id goes into the
        // holder's scope, separate from any id the template gives its root.
        if (auto done = Properties(j, file, pointer, scope, *object, usedBy); !done) return done.GetError();

        // On an instance these components are added to those the template brought; changing one
        // that is already there is the job of "override".
        if (const Value* components = j.Field("components")) {
            if (!IsList(*components)) {
                return Fail(file, pointer + "/components", "expects an array of components, got " + components->Describe(),
                            usedBy);
            }
            const ValueList& list = ListOf(*components);
            for (size_t i = 0; i < list.size(); ++i) {
                auto done =
                    AddComponent(list[i], file, pointer + "/components" + Index(i), scope, *object, usedBy);
                if (!done) return done.GetError();
            }
        }
        if (const Value* children = j.Field("children")) {
            if (!IsList(*children)) {
                return Fail(file, pointer + "/children", "expects an array of objects, got " + children->Describe(),
                            usedBy);
            }
            const ValueList& list = ListOf(*children);
            for (size_t i = 0; i < list.size(); ++i) {
                auto child = BuildObject(list[i], file, pointer + "/children" + Index(i), scope, object,
                                         depth + 1, false, usedBy);
                if (!child) return child.GetError();
            }
        }
        // Comes after components and children, so an override can also address a component or
        // child that this same entry has just added.
        if (const Value* overrides = j.Field("override")) {
            if (auto done = Overrides(*overrides, file, pointer + "/override", scope, *object, usedBy); !done) {
                return done.GetError();
            }
        }
        if (const Value* parentRef = j.Field("parent")) {
            // Queued, because the named parent may stand later in the file and not exist yet.
            parents.push_back({object, parentRef, &scope, &file, pointer + "/parent"});
        }
        return object;
    }

    // The template's root object, built in a scope of its own under `parent`.
    Result<SceneObject*> Instance(const Value& path, const FileDoc& file, const std::string& pointer,
                                  SceneObject* parent, int depth, const std::string& usedBy) {
        if (!IsText(path)) {
            return Fail(file, pointer + "/template", "expects a template file path, got " + path.Describe(), usedBy);
        }
        auto loaded = Load(TextOf(path));
        if (!loaded) return Fail(file, pointer + "/template", loaded.ErrorMessage(), usedBy);
        const FileDoc& templateFile = *loaded.Value();
        // The stack holds the files being expanded from the outermost inwards, so a cycle over
        // several files is found too: if a.json holds b.json and b.json holds a.json, the second
        // a.json is refused. Two instances side by side are fine, as the first has been popped by
        // then.
        if (std::find(instancesInProgress.begin(), instancesInProgress.end(), templateFile.path) !=
            instancesInProgress.end()) {
            return Fail(file, pointer + "/template", Quoted(templateFile.path) + " holds an instance of itself",
                        usedBy);
        }
        // The new place goes in front of the notes already gathered, so a message from nested
        // templates reads from the innermost instance outwards.
        instanceNotes.push_back(" (in the instance at " + file.label + ": " + pointer + ")" + usedBy);
        const std::string& note = instanceNotes.back();
        instancesInProgress.push_back(templateFile.path);
        Scope& scope = NewScope(true);
        auto root = BuildObject(templateFile.json, templateFile, "", scope, parent, depth + 1, false, note);
        // Popped before the result is looked at, so the stack is balanced on failure as well.
        instancesInProgress.pop_back();
        if (!root) return root.GetError();
        // Records the name the template itself gives its root. The holder's "name" is set after
        // this returns, so references inside the template that use the root's name still resolve
        // when the instance is renamed.
        scope.roots.emplace_back(root.Value()->Name(), root.Value());
        return root.Value();
    }

    Result<void> Properties(const Value& j, const FileDoc& file, const std::string& pointer, Scope& scope,
                            SceneObject& object, const std::string& usedBy) {
        if (const Value* id = j.Field("id")) {
            if (!IsText(*id) || TextOf(*id).empty()) {
                return Fail(file, pointer + "/id", "expects a non-empty string, got " + id->Describe(), usedBy);
            }
            // emplace leaves an existing entry alone and reports false, which catches a repeated
            // id. The same id in a file and in a template it holds is no clash, since each has its
            // own scope.
            if (!scope.ids.emplace(TextOf(*id), &object).second) {
                return Fail(file, pointer + "/id",
                            Quoted(TextOf(*id)) + " is already the id of another object in this " +
                                (scope.isTemplate ? "template" : "file"),
                            usedBy);
            }
        }
        if (const Value* tag = j.Field("tag")) {
            if (!IsText(*tag)) return Fail(file, pointer + "/tag", "expects a string, got " + tag->Describe(), usedBy);
            object.SetTag(TextOf(*tag));
        }
        if (const Value* layer = j.Field("layer")) {
            auto number = Layer(*layer);
            if (!number) return Fail(file, pointer + "/layer", number.ErrorMessage(), usedBy);
            object.SetLayer(number.Value());
        }
        if (const Value* active = j.Field("active")) {
            if (active->Kind() != ValueKind::Bool)
                return Fail(file, pointer + "/active", "expects true or false, got " + active->Describe(), usedBy);
            EngineAccess::SetActiveSelfAsleep(object, *active->ToBool());
        }
        Transform& transform = object.GetTransform();
        if (const Value* position = j.Field("position")) {
            auto v = ReadVec3(*position);
            if (!v) return Fail(file, pointer + "/position", v.ErrorMessage(), usedBy);
            transform.SetLocalPosition(v.Value());
        }
        if (const Value* rotation = j.Field("rotation")) {
            auto v = ReadVec3(*rotation);
            if (!v) return Fail(file, pointer + "/rotation", v.ErrorMessage() + " (Euler degrees)", usedBy);
            transform.SetLocalEulerAngles(v.Value());
        }
        if (const Value* scale = j.Field("scale")) {
            auto v = ReadVec3(*scale);
            if (!v) return Fail(file, pointer + "/scale", v.ErrorMessage(), usedBy);
            transform.SetLocalScale(v.Value());
        }
        return Success();
    }

    Result<void> AddComponent(const Value& j, const FileDoc& file, const std::string& pointer, const Scope& scope,
                              SceneObject& object, const std::string& usedBy) {
        if (!IsRecord(j)) return Fail(file, pointer, "expects a component {\"type\": ...}, got " + j.Describe(), usedBy);
        const Value* typeName = j.Field("type");
        if (!typeName || !IsText(*typeName))
            return Fail(file, pointer, "a component needs a \"type\" name", usedBy);
        // Binds to the copy that TextOf returns and keeps it alive to the end of the method.
        const std::string& name = TextOf(*typeName);
        const TypeDesc* type = Registry::Find(name);
        if (!type) return Fail(file, pointer, "unknown component type " + Quoted(name), usedBy);
        if (!type->IsComponent()) return Fail(file, pointer, Quoted(name) + " is not a component type", usedBy);
        if (!type->CanCreate()) {
            std::string why = Quoted(name) + " cannot be added to an object";
            if (type->IsA(TypeDescOf<Transform>())) why += " (every object has one: use position, rotation and scale)";
            return Fail(file, pointer, why, usedBy);
        }
        // The component exists from here on, but its fields keep their initial values until
        // Finish, because they may refer to objects that are built later.
        Component& component = type->AddTo(object);
        if (built) built->push_back({&component, file.label + ": " + pointer, usedBy});
        for (const auto& [key, value] : RecordOf(j)) {
            if (key == "type") continue;
            // Field names are checked now, while the values wait for Finish; a misspelt field is
            // therefore reported before any value is converted.
            const FieldDesc* field = type->FindField(key);
            if (!field) return Fail(file, pointer, name + " has no field " + Quoted(key), usedBy);
            fields.push_back({&component, field, &value, &scope, &file, pointer, &usedBy});
        }
        return Success();
    }

    // "Type" or "Child/Path:Type": fields of a component of the instance, set after the
    // template's own; their references resolve in the file that holds the instance.
    Result<void> Overrides(const Value& j, const FileDoc& file, const std::string& pointer, const Scope& scope,
                           SceneObject& instance, const std::string& usedBy) {
        if (!IsRecord(j))
            return Fail(file, pointer, "expects {\"ComponentType\": {field: value}}, got " + j.Describe(), usedBy);
        for (const auto& [key, values] : RecordOf(j)) {
            const std::string where = pointer + "/" + PointerPart(key);
            // Splits at the last colon: "Arm/Hand:Light" gives path "Arm/Hand" and type "Light",
            // and "a:b:Light" gives path "a:b". Without a colon the whole key is the type and the
            // instance itself is the target.
            const size_t colon = key.rfind(':');
            const std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
            const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
            // The search runs during the build, before Finish applies any "parent" entry, so
            // objects that get attached under the instance that way are not found.
            SceneObject* target = path.empty() ? &instance : instance.FindChild(path);
            if (!target) return Fail(file, where, "the instance has no child " + Quoted(path), usedBy);
            const TypeDesc* type = Registry::Find(typeName);
            if (!type) return Fail(file, where, "unknown component type " + Quoted(typeName), usedBy);
            Component* component = target->GetByType(*type);
            if (!component) {
                return Fail(file, where, (path.empty() ? "the instance" : Quoted(path)) + " has no " + typeName,
                            usedBy);
            }
            if (!IsRecord(values)) return Fail(file, where, "expects {field: value}, got " + values.Describe(), usedBy);
            for (const auto& [fieldName, value] : RecordOf(values)) {
                // Looked up on the component's actual type instead of the type in the key, so the
                // fields fit the component even where the two differ.
                const FieldDesc* field = component->Type().FindField(fieldName);
                if (!field)
                    return Fail(file, where, component->Type().Name() + " has no field " + Quoted(fieldName), usedBy);
                // The template queued its own fields when the instance was built, so this entry
                // stands later in the queue. Finish applies the queue in order, and the override
                // therefore wins. scope is the holder's, not the template's.
                fields.push_back({component, field, &value, &scope, &file, where, &usedBy});
            }
        }
        return Success();
    }

    // Accepts an integer from 0 to 31 or a name from the layer table; a number of another kind,
    // such as 2.5, is refused.
    static Result<int> Layer(const Value& j) {
        if (j.Kind() == ValueKind::Int) {
            const int n = *j.ToInt();
            if (n >= 0 && n < Layers::kCount) return n;
            return Error{"expects a layer 0..31, got " + j.Describe()};
        }
        if (!IsText(j)) return Error{"expects a layer number 0..31 or a layer name, got " + j.Describe()};
        const int n = Layers::NameToLayer(TextOf(j));
        if (n >= 0) return n;
        std::string why = j.Describe() + " is not a layer name in " + Content::Label(Layers::kFile);
        // With an unusable layers.json every name but "Default" is unknown, so the reason is added
        // to the message; otherwise the scene file would seem to be at fault.
        if (auto table = Layers::TableStatus(); !table) why += " (" + table.ErrorMessage() + ")";
        return Error{std::move(why)};
    }

    // Runs once, after all objects exist. Parents are set before fields because a reference such
    // as "id/Child" is looked up by walking the children, and fields should see the finished
    // hierarchy. It stops at the first error and leaves the undoing to Abandon.
    Result<void> Finish() {
        // Applied in file order, so a parent reference with a child path sees the links made by
        // earlier entries but not by later ones.
        for (const PendingParent& p : parents) {
            auto target = ResolveObject(*p.ref, *p.scope);
            if (!target) return Fail(*p.file, p.pointer, target.ErrorMessage());
            auto* newParent = dynamic_cast<SceneObject*>(target.Value());
            if (!newParent) return Fail(*p.file, p.pointer, "expects a reference to an object, not to a component");
            // Catches cycles as they form. If A names B and B names A, the first entry puts A
            // under B; for the second the new parent A is already a descendant of B, and the build
            // fails.
            if (newParent == p.child || newParent->IsDescendantOf(*p.child)) {
                return Fail(*p.file, p.pointer, "would place " + Quoted(p.child->Name()) + " inside itself");
            }
            p.child->SetParent(newParent, false);
        }
        // Queue order matters: when a field is set twice, the later entry stays, which is how
        // overrides replace template values.
        for (const PendingField& f : fields) {
            auto value = FieldValue(*f.value, *f.field, *f.scope, 0);
            if (!value) return Fail(*f.file, f.pointer, AboutField(f.field->name, value.ErrorMessage()), *f.usedBy);
            Object* self = f.component;
            auto set = f.field->set(self, value.Value());
            if (!set) return Fail(*f.file, f.pointer, AboutField(f.field->name, set.ErrorMessage()), *f.usedBy);
        }
        return Success();
    }

    // ---- Field values, guided by the field's description --------------------------------

    Result<Value> FieldValue(const Value& j, const FieldDesc& field, const Scope& scope, int depth) {
        // Checked on entry, ahead of any descent, so it bounds the recursion through FieldValue,
        // ElementValue and RecordValue.
        if (depth > kMaxValueDepth) return Error{"nests deeper than " + std::to_string(kMaxValueDepth) + " levels"};
        if (!field.isArray) return ElementValue(j, field, scope, depth);
        if (!IsList(j)) return Error{"expects an array, got " + j.Describe()};
        ValueList items;
        const ValueList& list = ListOf(j);
        items.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            auto v = ElementValue(list[i], field, scope, depth + 1);
            // The message has to begin with the bracket, since AboutField looks for it to join
            // field name and index without a space.
            if (!v) return Error{"[" + std::to_string(i) + "]: " + v.ErrorMessage()};
            items.push_back(std::move(v.Value()));
        }
        return Value(std::move(items));
    }

    // Converts one value, or one array element, by the field's description. Event lists,
    // references and records with a known struct type are rebuilt with object ids in them; other
    // values pass through unchanged, and whether they fit is decided by the field's set in Finish.
    Result<Value> ElementValue(const Value& j, const FieldDesc& field, const Scope& scope, int depth) {
        if (field.isEventList) return EventListValue(j, scope);
        if (field.kind == ValueKind::Ref) return ReferenceValue(j, scope);
        if (field.kind == ValueKind::Record && field.structType)
            return RecordValue(j, *field.structType(), scope, depth);
        return j;
    }

    // The result holds just the fields that were written, in the order of the input record; fields
    // left out are not filled in here. Nested fields go back through FieldValue one level deeper.
    Result<Value> RecordValue(const Value& j, const TypeDesc& type, const Scope& scope, int depth) {
        if (!IsRecord(j)) return Error{"expects a " + type.Name() + " record {field: value}, got " + j.Describe()};
        ValueRecord out;
        for (const auto& [key, item] : RecordOf(j)) {
            const FieldDesc* field = type.FindField(key);
            if (!field) return Error{"has no field " + Quoted(key) + " (" + type.Name() + ")"};
            auto v = FieldValue(item, *field, scope, depth + 1);
            if (!v) return Error{"field " + AboutField(key, v.ErrorMessage())};
            out.emplace_back(key, std::move(v.Value()));
        }
        return Value(std::move(out));
    }

    // null, {"ref": ...} or {"template": ...}.
    Result<Value> ReferenceValue(const Value& j, const Scope& scope) {
        // A written null becomes a default ObjectId, which is a reference to nothing.
        if (j.IsNone()) return Value(ObjectId{});
        // Requires "template" to be the sole key. With both "template" and "ref" the value falls
        // through to ResolveObject, which rejects "template" as an unknown reference key.
        if (IsRecord(j) && RecordOf(j).size() == 1 && j.Field("template")) {
            const Value& path = *j.Field("template");
            if (!IsText(path)) return Error{"expects a template file path, got " + path.Describe()};
            // Refers to the engine's one shared template object, not to a new instance, so two
            // fields with the same path get the same id while that template lives. It may build
            // another file in the middle of this Finish, with a Builder of its own.
            auto root = LoadTemplate(TextOf(path));
            if (!root) return Error{"refers to a template that cannot be loaded: " + root.ErrorMessage()};
            return Value(root.Value()->Id());
        }
        if (IsRecord(j) && j.Field("ref")) {
            auto target = ResolveObject(j, scope);
            if (!target) return target.GetError();
            return Value(target.Value()->Id());
        }
        return Error{"expects a reference ({\"ref\": ...}, {\"template\": ...} or null), got " + j.Describe()};
    }

    // {"ref": "id/Child", "component": "Type"}: a scene object, or one of its components.
    Result<Object*> ResolveObject(const Value& j, const Scope& scope) {
        // Resolves in three steps: the part before the first slash names a base object, the rest
        // is a child path below it, and "component" then picks a component on the object found.
        // Nothing outside the given scope can be reached by name.
        if (!IsRecord(j)) return Error{"expects a reference {\"ref\": ...}, got " + j.Describe()};
        for (const auto& [key, item] : RecordOf(j)) {
            if (key != "ref" && key != "component") {
                return Error{"a reference holds only \"ref\" and \"component\", not " + Quoted(key)};
            }
        }
        const Value* ref = j.Field("ref");
        if (!ref || !IsText(*ref) || TextOf(*ref).empty()) {
            return Error{"expects a reference {\"ref\": \"id/Child\"}, got " + j.Describe()};
        }
        const std::string& path = TextOf(*ref);
        const size_t slash = path.find('/');
        // Without a slash, find gives npos and substr takes the whole text. "door/Frame/Handle"
        // gives head "door" and, further down, rest "Frame/Handle".
        const std::string head = path.substr(0, slash);
        SceneObject* base = nullptr;
        // Ids go before root names, so an object with the id "Door" is chosen even if a different
        // root is called "Door".
        if (auto it = scope.ids.find(head); it != scope.ids.end()) {
            base = it->second;
        } else {
            for (const auto& [rootName, root] : scope.roots) {
                if (rootName == head) {
                    base = root;
                    break;
                }
            }
        }
        if (!base) {
            return Error{"refers to " + Quoted(path) + ", but " + Quoted(head) +
                         " is neither an id nor a root object of this " + (scope.isTemplate ? "template" : "file")};
        }
        SceneObject* target = base;
        if (slash != std::string::npos) {
            const std::string rest = path.substr(slash + 1);
            // A trailing slash, as in "door/", leaves nothing to look for and is an error instead
            // of meaning the base object.
            target = rest.empty() ? nullptr : base->FindChild(rest);
            if (!target)
                return Error{"refers to " + Quoted(path) + ", but " + Quoted(head) + " has no child " + Quoted(rest)};
        }
        const Value* component = j.Field("component");
        if (!component) return target;
        if (!IsText(*component)) return Error{"expects a component type name, got " + component->Describe()};
        const TypeDesc* type = Registry::Find(TextOf(*component));
        if (!type) return Error{"refers to unknown component type " + component->Describe()};
        Component* found = target->GetByType(*type);
        if (!found) return Error{"refers to " + Quoted(path) + ", which has no " + type->Name()};
        return found;
    }

    // [{"target": {ref}, "component": "Type", "call": "Operation", "arg": value}, ...]
    Result<Value> EventListValue(const Value& j, const Scope& scope) {
        if (!IsList(j)) return Error{"expects an event list [{target, component, call, arg}], got " + j.Describe()};
        ValueList entries;
        const ValueList& list = ListOf(j);
        entries.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            auto entry = EventEntryValue(list[i], scope);
            if (!entry) return Error{"[" + std::to_string(i) + "]: " + entry.ErrorMessage()};
            entries.push_back(std::move(entry.Value()));
        }
        return Value(std::move(entries));
    }

    // Checks target, component, operation and argument while the file is being built, so a wrong
    // entry fails the build. The order matters: the type depends on the target, the operation on
    // the type, and the argument check on the operation.
    Result<Value> EventEntryValue(const Value& j, const Scope& scope) {
        if (!IsRecord(j)) return Error{"expects {target, component, call, arg}, got " + j.Describe()};
        for (const auto& [key, item] : RecordOf(j)) {
            if (key != "target" && key != "component" && key != "call" && key != "arg") {
                return Error{Quoted(key) + " is not an event key (target, component, call, arg)"};
            }
        }
        const Value* targetRef = j.Field("target");
        if (!targetRef) return Error{"has no \"target\""};
        auto target = ResolveObject(*targetRef, scope);
        if (!target) return Error{"\"target\" " + target.ErrorMessage()};
        // The target is an object, or one component of it when the reference names one.
        SceneObject* object = dynamic_cast<SceneObject*>(target.Value());
        auto* targetComponent = dynamic_cast<Component*>(target.Value());
        std::string typeName;
        if (targetComponent) {
            object = &targetComponent->Owner();
            typeName = targetComponent->Type().Name();
        }
        // A written "component" replaces the type taken from the target, for example to name a
        // base type of the component the reference points at.
        if (const Value* component = j.Field("component")) {
            if (!IsText(*component)) return Error{"\"component\" expects a type name, got " + component->Describe()};
            typeName = TextOf(*component);
        }
        // With no type, or with the scene object's own type name, the operation is looked up on
        // the object itself and no component is needed.
        const bool onObject = typeName.empty() || typeName == TypeDescOf<SceneObject>().Name();
        const TypeDesc* type = onObject ? &TypeDescOf<SceneObject>() : Registry::Find(typeName);
        if (!type) return Error{"unknown component type " + Quoted(typeName)};
        // True when the reference names a component that is of the wanted type or derives from it.
        // Otherwise the object must have some component of that type.
        const bool targetFits = targetComponent && targetComponent->Type().IsA(*type);
        if (!onObject && !targetFits && !object->GetByType(*type)) {
            return Error{"the target " + Quoted(object->Name()) + " has no " + typeName};
        }
        const Value* call = j.Field("call");
        if (!call || !IsText(*call)) return Error{"needs a \"call\": the name of an operation"};
        const std::string& callName = TextOf(*call);
        const MethodDesc* method = type->FindMethod(callName);
        if (!method) return Error{Quoted(callName) + " is not an operation of " + type->Name()};

        Value arg;
        const Value* argJson = j.Field("arg");
        // A written null counts as no argument, the same as leaving "arg" out.
        if (argJson && !argJson->IsNone()) {
            auto v = ArgumentValue(*argJson, scope);
            if (!v) return Error{"\"arg\" " + v.ErrorMessage()};
            arg = std::move(v.Value());
        }
        // Keeps the id of what the reference named, so for a component reference this is the
        // component's id and not its owner's.
        EventEntry entry{target.Value()->Id(), typeName, callName, std::move(arg)};
        if (auto fits = method->check(entry.Args()); !fits) return CallError(*type, *method, fits.GetError());
        // A behaviour's StartRoutine names one of its routines; the routine is looked up on
        // the component the reference names, else on the type the entry names.
        if (callName == "StartRoutine" && IsText(entry.arg)) {
            const TypeDesc& starter = targetFits ? targetComponent->Type() : *type;
            if (!starter.FindRoutine(TextOf(entry.arg))) {
                return Error{Quoted(TextOf(entry.arg)) + " is not a routine of " + starter.Name()};
            }
        }
        // Same four keys as in the file, but target is now an object id, and component is filled
        // in even if it was known only through the target.
        return Value(ValueRecord{{"target", Value(entry.target)},
                                 {"component", Value(entry.component)},
                                 {"call", Value(entry.call)},
                                 {"arg", std::move(entry.arg)}});
    }

    // The field description cannot guide an argument, so its shape decides: a record with a "ref"
    // or "template" key is taken as a reference, and anything else is passed on as written.
    Result<Value> ArgumentValue(const Value& j, const Scope& scope) {
        if (IsRecord(j) && (j.Field("ref") || j.Field("template"))) return ReferenceValue(j, scope);
        return j;
    }

    std::vector<detail::BuiltComponent>* built;
    std::map<std::string, std::unique_ptr<FileDoc>, std::less<>> docs;
    std::deque<Scope> scopes;
    // A deque, because PendingField and the running BuildObject calls keep pointers and references
    // to earlier notes while more are added.
    std::deque<std::string> instanceNotes;
    std::vector<std::string> instancesInProgress;
    // Objects created without a parent, in order of creation. Some may have been given a parent by
    // Finish, so readers of this list test Parent() again.
    std::vector<SceneObject*> createdRoots;
    std::vector<PendingParent> parents;
    std::vector<PendingField> fields;
};

// The engine's view of build.json: scene index to name, label and built objects. The list and the
// names are read on first use and kept until the content folder changes.
class ContentSceneSource final : public EngineAccess::SceneSource {
public:
    int SceneCount() const override { return static_cast<int>(List().size()); }

    std::string SceneName(int index) const override {
        const auto& paths = List();
        if (index < 0 || index >= static_cast<int>(paths.size())) return {};
        // Names are cached because finding one parses the whole scene file. If the file cannot be
        // parsed, the file stem is used and cached, and the error is dropped here; Build reports
        // it when the scene is built.
        auto known = names.find(index);
        if (known != names.end()) return known->second;
        std::string name = Stem(paths[index]);
        if (auto doc = ParseFile(paths[index]); doc) {
            const Value* n = doc.Value()->json.Field("name");
            if (n && IsText(*n)) name = TextOf(*n);
        }
        names[index] = name;
        return name;
    }

    std::string ListLabel() const override { return Content::Label("build.json"); }

    std::string SceneLabel(int index) const override {
        const auto& paths = List();
        if (index < 0 || index >= static_cast<int>(paths.size())) return {};
        return Content::Label(paths[index]);
    }

    Result<std::vector<SceneObject*>> Build(int index) override {
        const auto& paths = List();
        // Has to come after List(), which is what sets or clears problem for the current content
        // folder.
        if (problem) return *problem;
        if (index < 0 || index >= static_cast<int>(paths.size())) {
            return Error{"build index " + std::to_string(index) + " is not in " + Content::Label("build.json") +
                         " (it lists " + std::to_string(paths.size()) + " scenes)"};
        }
        // Checked ahead of the build so that the error for a file that cannot be found also says
        // which entry of build.json asked for it.
        if (auto found = Content::FullPath(paths[index]); !found) {
            return Error{found.ErrorMessage() + SceneFiles::ListedAt(index)};
        }
        SceneInfo info;
        Builder builder(nullptr);
        auto roots = builder.Scene(paths[index], &info);
        if (!roots) return roots.GetError();
        // Set only after success, replacing a name that SceneName may have derived earlier.
        names[index] = info.name;
        if (SceneFilesState* state = State()) state->renderSettings[index] = std::move(info.render);
        return roots;
    }

private:
    // build.json, read once per content folder.
    const std::vector<std::string>& List() const {
        // The cache is tied to the content root it was read from; after a change of root, list,
        // names and problem are all renewed.
        if (readFrom && *readFrom == Content::Root()) return paths;
        // Noted before reading, so a build.json that fails is also read and logged just once for
        // this folder; later calls return an empty list, and Build returns the stored problem.
        readFrom = Content::Root();
        names.clear();
        problem.reset();
        auto list = SceneFiles::BuildList();
        if (list) {
            paths = std::move(list.Value());
        } else {
            paths.clear();
            problem = list.GetError();
            Log::Error(list.ErrorMessage());
        }
        return paths;
    }

    // Mutable, since the const queries fill these caches on demand.
    mutable std::optional<std::string> readFrom;
    mutable std::vector<std::string> paths;
    mutable std::optional<Error> problem;
    mutable std::map<int, std::string> names;
};

}  // namespace

std::unique_ptr<EngineAccess::SceneSource> MakeContentSceneSource() { return std::make_unique<ContentSceneSource>(); }

// Builds a scene by path, whether or not build.json lists it. The file's name and render settings
// are checked but not handed out.
Result<std::vector<SceneObject*>> BuildSceneFile(std::string_view contentPath) {
    Builder builder(nullptr);
    return builder.Scene(contentPath, nullptr);
}

// Returns the shared template for a path, building it on first use or after the earlier object has
// gone. The normalised path is the key for both the cache and the cycle check, so different
// spellings of one path meet in the same entry.
Result<SceneObject*> LoadTemplate(std::string_view contentPath) {
    auto checked = Content::Check(contentPath);
    if (!checked) return checked.GetError();
    const std::string& path = checked.Value();
    SceneFilesState* state = State();
    if (!state) return Error{Content::Label(path) + ": a template needs a running engine"};
    if (auto it = state->templates.find(path); it != state->templates.end()) {
        if (SceneObject* root = it->second.Get()) return root;
    }
    auto& inProgress = TemplatesInProgress();
    // Reached when a field of the template refers, directly or through other templates, back to
    // it. The cache cannot answer yet, since an entry is stored only after the build has finished.
    if (std::find(inProgress.begin(), inProgress.end(), path) != inProgress.end()) {
        return Error{Content::Label(path) + ": needs itself to be built (a template refers to itself)"};
    }
    inProgress.push_back(path);
    Builder builder(nullptr);
    auto root = builder.Template(path);
    // Popped before the error check; a path left behind by a failed build would make later loads
    // of that file look like a cycle.
    inProgress.pop_back();
    if (!root) return root.GetError();
    // Done only for a complete build, and before the object is entered in the cache, so what the
    // cache hands out has been through this step.
    EngineAccess::MakeTemplate(*root.Value());
    state->templates[path] = Ref<SceneObject>(root.Value());
    return root.Value();
}

namespace SceneFiles {

// The position in the result is the build index, so order matters and repeated paths are kept. One
// bad entry fails the whole list. An empty list is an error too, because there would be no index
// 0.
Result<std::vector<std::string>> BuildList() {
    auto doc = ParseFile("build.json");
    if (!doc) return doc.GetError();
    const FileDoc& file = *doc.Value();
    const Value* scenes = file.json.Field("scenes");
    if (!scenes || !IsList(*scenes)) return Fail(file, "", "expects {\"scenes\": [\"scenes/start.json\", ...]}");
    const ValueList& list = ListOf(*scenes);
    if (list.empty()) return Fail(file, "/scenes", "lists no scene: the game starts at build index 0");
    for (const auto& [key, item] : RecordOf(file.json)) {
        if (key != "scenes") return Fail(file, "/" + PointerPart(key), "is not a build key (scenes)");
    }
    std::vector<std::string> paths;
    for (size_t i = 0; i < list.size(); ++i) {
        const Value& entry = list[i];
        if (!IsText(entry))
            return Fail(file, "/scenes" + Index(i), "expects a scene file path, got " + entry.Describe());
        auto checked = Content::Check(TextOf(entry));
        if (!checked) return Fail(file, "/scenes" + Index(i), checked.ErrorMessage());
        paths.push_back(std::move(checked.Value()));
    }
    return paths;
}

// Begins with a space because it is appended to a finished message: index 2 ends in "/scenes/2)".
std::string ListedAt(size_t buildIndex) {
    return " (listed in " + Content::Label("build.json") + ": /scenes/" + std::to_string(buildIndex) + ")";
}

// An empty value can mean three things: no engine is running, this index has not been built in it,
// or its scene file has no "render" entry.
Value RenderSettingsOf(int buildIndex) {
    SceneFilesState* state = State();
    if (!state) return {};
    auto it = state->renderSettings.find(buildIndex);
    return it == state->renderSettings.end() ? Value() : it->second;
}

}  // namespace SceneFiles

namespace detail {

// Builds a fresh copy and reports where each component came from. Even for a template the result
// bypasses the cache: it is neither looked up there nor stored. Templates that its fields refer to
// are still loaded through LoadTemplate and do enter the cache.
Result<std::vector<SceneObject*>> BuildContentFile(std::string_view contentPath, bool asTemplate,
                                                   std::vector<BuiltComponent>& built) {
    Builder builder(&built);
    if (!asTemplate) return builder.Scene(contentPath, nullptr);
    auto root = builder.Template(contentPath);
    if (!root) return root.GetError();
    return std::vector<SceneObject*>{root.Value()};
}

std::vector<std::string> LoadedTemplatePaths() {
    std::vector<std::string> paths;
    if (SceneFilesState* state = State()) {
        for (const auto& [path, root] : state->templates) {
            // Skips entries whose object is gone. The paths come out sorted, as the map is ordered
            // by path.
            if (root) paths.push_back(path);
        }
    }
    return paths;
}

}  // namespace detail
}  // namespace hg
