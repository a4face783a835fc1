/*
 * Turns scene and template JSON into trees of dormant objects. Each entry point checks the outer
 * shape and nesting depth of its document, then hands the object entries to a Builder made for
 * that one file. The Builder works depth first: it creates or copies an object, sets its
 * properties, components and overrides, then builds its children, while references by id are only
 * queued. Once the last entry is built, the queue is resolved against the table of ids. Bad data
 * is thrown as a DataError, which ends the run, destroys the roots made so far and becomes the
 * returned message; unknown keys are only logged.
 */
#include "engine/scene/SceneFile.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonRead.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/Templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace engine {
namespace {

using nlohmann::json;

using jsonread::DataError;

// Object properties every entry may set; read through the field reader so that files use one
// notation for vectors and rotations everywhere.
struct ObjectProps {
    // ApplyProps fills this struct by position, so the order of the members counts. Position and
    // scale share a type, and swapping them here would still compile.
    std::string name, tag;
    bool active = true;
    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
    // The names must match kPropKeys: ApplyProps passes on just those keys, so a field named only
    // here would keep its old value.
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("tag", tag);
        v("active", active);
        v("position", position);
        v("rotation", rotation);
        v("scale", scale);
    }
};

// A key outside this list gets a warning and the build goes on.
const std::initializer_list<const char*> kObjectKeys = {"id",         "name",     "tag",      "layer",
                                                        "active",     "position", "rotation", "scale",
                                                        "components", "children", "template", "overrides"};
// Serves twice: it picks what ApplyProps hands to the reader, and it tells ApplyOverride which
// keys are known.
const std::initializer_list<const char*> kPropKeys = {"name", "tag", "active", "position", "rotation", "scale"};

bool OneOf(const std::string& key, std::initializer_list<const char*> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

// Holds the state of one build, so ids are local to a file. A template used by a scene is built by
// its own Builder, and the same id in both files does not clash. It is also the decoder given to
// the field readers, which is how references in component fields reach Reference.
class Builder final : public FieldDecoder {
public:
    explicit Builder(std::string file) : file_(std::move(file)) {}

    // The caller's list is written only on success; after a failure it keeps what it had.
    bool Run(const json& entries, std::vector<SceneObject*>& roots, std::string& error) {
        try {
            if (!entries.is_array()) Throw("\"objects\" must be a list of objects");
            for (const auto& e : entries) BuildObject(e, nullptr);
            // Must come after the whole loop, because a reference may name an object that stands
            // later in the file.
            ResolvePending();
        } catch (const DataError& e) {
            // The roots are enough here: BuildObject hangs each new object under its parent or in
            // roots_ before it reads anything that can fail.
            for (SceneObject* r : roots_) World::Get().DestroyDormant(*r);
            roots_.clear();
            error = e.what();
            return false;
        }
        roots = roots_;
        return true;
    }

    // Handles values such as {"ref": 12, "path": "Gun/Muzzle", "component": 1}; a value without
    // "ref" goes to the base decoder. The target may not exist yet, so this checks only the form
    // of the value and queues it for ResolvePending. A true result therefore means "well formed",
    // not "bound".
    bool Reference(const json& value, RefBase& ref, const RefBinding& binding, const std::string& fieldPath,
                   std::string& error) override {
        if (!value.is_object() || !value.contains("ref"))
            return FieldDecoder::Reference(value, ref, binding, fieldPath, error);
        // Stricter than object entries: an unknown key here is an error, not a warning.
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() != "ref" && it.key() != "path" && it.key() != "component") {
                error = fmt::format("unknown key \"{}\" in a reference (ref, path, component)", it.key());
                return false;
            }
        int id = 0;
        if (!JsonInt(value["ref"], id)) {
            error = fmt::format("\"ref\" must be an object id, got {}", value["ref"].dump());
            return false;
        }
        if (value.contains("path") && !value["path"].is_string()) {
            error = "\"path\" must be a string";
            return false;
        }
        int index = 0;
        // The index counts from 0, and a missing one means 0.
        if (value.contains("component") && (!JsonInt(value["component"], index) || index < 0)) {
            error = "\"component\" must be an index from 0";
            return false;
        }
        // The ref and its binding are kept by address, so the component being read must stay where
        // it is until ResolvePending has run. The value and where_ are copied, since where_
        // changes with the next object.
        pending_.push_back({&ref, &binding, value, where_, fieldPath});
        return true;
    }

private:
    struct Pending {
        RefBase* ref;
        const RefBinding* binding;
        json value;
        std::string where; // object and component
        std::string field;
    };

    // Builds "file: where, what". With where_ set to "object 'Door' (id 7)", a repeated id reads
    // "scenes/Boot.json: object 'Door' (id 7), id 7 is used twice".
    [[noreturn]] void Throw(const std::string& what) const {
        throw DataError(where_.empty() ? fmt::format("{}: {}", file_, what)
                                       : fmt::format("{}: {}, {}", file_, where_, what));
    }

    // Prefers the name of the live object, because a template instance often has no "name" in its
    // own entry. Before the object exists the entry's name is used, or "?" without one.
    static std::string Describe(const json& entry, const SceneObject* object) {
        std::string name = object ? object->Name()
                                  : (entry.is_object() && entry.contains("name") && entry["name"].is_string()
                                         ? entry["name"].get<std::string>()
                                         : std::string("?"));
        int id = 0;
        if (entry.is_object() && entry.contains("id") && JsonInt(entry["id"], id))
            return fmt::format("object '{}' (id {})", name, id);
        return fmt::format("object '{}'", name);
    }

    // Calls itself for children, so where_ is saved on entry and put back at the end; otherwise
    // later errors in the parent would name the last child. A throw skips the restore, which does
    // no harm as the build ends there.
    SceneObject& BuildObject(const json& entry, Transform* parent) {
        std::string savedWhere = where_;
        // where_ still names the parent at this point, so the message tells whose child list holds
        // the bad entry.
        if (!entry.is_object()) Throw(fmt::format("an object entry must be a JSON object, got {}", entry.dump()));
        where_ = Describe(entry, nullptr);
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!OneOf(it.key(), kObjectKeys))
                Log::Warning("{}: {}: unknown key \"{}\"; ignored", file_, where_, it.key());

        SceneObject* object = nullptr;
        const bool isInstance = entry.contains("template");
        if (isInstance) {
            if (!entry["template"].is_string()) Throw("\"template\" must be a content path");
            std::string error;
            // May build another file in turn. An error from there already names the template file,
            // and Throw puts this file and object in front of it.
            SceneObject* tpl = Templates::Load(entry["template"].get<std::string>(), error);
            if (!tpl) Throw(error);
            // The loaded template is shared, so the entry works on a copy; its properties and
            // overrides must not reach other instances.
            object = &CopyDormant(*tpl);
        } else {
            object = &SceneObject::CreateDormant("Object");
        }
        // Attach before any further reading, so that a later throw still finds the object through
        // roots_.
        if (parent)
            object->GetTransform().SetParent(parent, false);
        else
            roots_.push_back(object);
        if (entry.contains("id")) {
            int id = 0;
            if (!JsonInt(entry["id"], id))
                Throw(fmt::format("\"id\" must be a 32-bit integer, got {}", entry["id"].dump()));
            // emplace inserts nothing when the id is taken and reports false. Objects inside a
            // template instance get no id here; they are reached by the id of the instance plus a
            // "path".
            if (!ids_.emplace(id, object).second) Throw(fmt::format("id {} is used twice", id));
        }
        ApplyProps(entry, *object);
        // Describe again now that the object has its final name: an instance without a "name" was
        // "object '?'" until here and now shows the name copied from the template.
        where_ = Describe(entry, object);

        if (entry.contains("components")) {
            const json& list = entry["components"];
            if (!list.is_array()) Throw("\"components\" must be a list");
            // Added before the overrides are applied, so an override can also address a component
            // from this list.
            for (const auto& c : list) AddComponent(c, *object);
        }
        if (entry.contains("overrides")) {
            if (!isInstance) Throw("\"overrides\" are only for template instances");
            const json& list = entry["overrides"];
            if (!list.is_array()) Throw("\"overrides\" must be a list");
            // Shared by all overrides of this instance, so that two entries for one component are
            // noticed.
            std::set<Component*> overridden;
            for (const auto& o : list) ApplyOverride(o, *object, overridden);
        }
        if (entry.contains("children")) {
            const json& list = entry["children"];
            if (!list.is_array()) Throw("\"children\" must be a list");
            // Children come after the overrides, so an override path cannot reach an object listed
            // here.
            for (const auto& c : list) BuildObject(c, &object->GetTransform());
        }
        where_ = savedWhere;
        return *object;
    }

    // Used for object entries and for overrides. It starts from the object's present values, so a
    // key that is absent leaves the template's or default value in place.
    void ApplyProps(const json& entry, SceneObject& object) {
        Transform& t = object.GetTransform();
        ObjectProps p{object.Name(),     object.Tag(),   object.ActiveSelf(),
                      t.LocalPosition(), t.LocalScale(), t.LocalRotation()};
        json props = json::object();
        for (const char* k : kPropKeys)
            if (entry.contains(k)) props[k] = entry[k];
        // For example, "scale": 2 becomes [2, 2, 2] before the reader sees it.
        if (props.contains("scale") && props["scale"].is_number()) {
            float s = props["scale"].get<float>(); // a uniform scale may be one number
            props["scale"] = json::array({s, s, s});
        }
        JsonFieldReader reader(props, *this);
        if (!reader.Read(p)) Throw(reader.Error());
        object.SetName(p.name);
        object.SetTag(p.tag);
        object.SetActive(p.active);
        t.SetLocalPosition(p.position);
        t.SetLocalRotation(p.rotation);
        t.SetLocalScale(p.scale);
        // Read apart from the other properties because a layer may be given as a number or as a
        // name.
        if (entry.contains("layer")) object.SetLayer(ReadLayer(entry["layer"]));
    }

    int ReadLayer(const json& v) {
        if (v.is_number_integer()) {
            int layer = -1;
            if (!JsonInt(v, layer) || !IsLayer(layer))
                Throw(fmt::format("layer {} is out of range 0..{}", v.dump(), kLayerCount - 1));
            return layer;
        }
        if (v.is_string()) {
            int layer = Layers::NameToLayer(v.get<std::string>());
            if (layer < 0)
                Throw(fmt::format("unknown layer \"{}\" (layers are named in project.json)", v.get<std::string>()));
            return layer;
        }
        // Reached by the remaining types, including a number written with a fraction such as 8.0,
        // which JSON parsing stores as floating point.
        Throw(fmt::format("\"layer\" must be a layer number or name, got {}", v.dump()));
    }

    // Adds the component to where_ while its fields are read. Reference stores that text, so an
    // error found later in ResolvePending still names the right component.
    void ReadFields(Component& c, const json& fields, const std::string& what) {
        std::string saved = where_;
        where_ = fmt::format("{}, {}", where_, what);
        JsonFieldReader reader(fields, *this);
        if (!reader.Read(c)) Throw(reader.Error());
        for (const auto& unknown : reader.UnknownFields())
            Log::Warning("{}: {}: no field '{}'; ignored", file_, where_, unknown);
        where_ = saved;
    }

    void AddComponent(const json& entry, SceneObject& object) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Throw(fmt::format(
                "a component entry is {{\"type\": \"TypeName\", \"enabled\": true, \"fields\": {{...}}}}, got {}",
                entry.dump()));
        const std::string type = entry["type"].get<std::string>();
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                Log::Warning("{}: {}, component '{}': unknown key \"{}\"; ignored", file_, where_, type, it.key());
        auto made = TypeRegistry::Create(type);
        if (!made) Throw(fmt::format("unknown component type '{}'", type));
        if (type == "Transform")
            Throw("every object has a Transform already; set position, rotation and scale instead");
        Component& c = object.AddComponent(std::move(made));
        // Without "enabled" the component keeps the state it was created with.
        if (entry.contains("enabled")) {
            if (!entry["enabled"].is_boolean())
                Throw(fmt::format("component '{}': \"enabled\" must be true or false", type));
            c.SetEnabled(entry["enabled"].get<bool>());
        }
        // Stands in for missing "fields". As a named const value it lets the conditional below
        // yield a reference on both sides, so the fields are not copied.
        static const json none;
        ReadFields(c, entry.contains("fields") ? entry["fields"] : none, fmt::format("component '{}'", type));
    }

    // Changes one object inside a template instance, found by its path from the instance root. One
    // entry may set object properties and the fields of one component together.
    void ApplyOverride(const json& entry, SceneObject& instance, std::set<Component*>& overridden) {
        if (!entry.is_object()) Throw(fmt::format("an override must be a JSON object, got {}", entry.dump()));
        std::string path;
        if (entry.contains("path")) {
            if (!entry["path"].is_string()) Throw("override \"path\" must be a string");
            path = entry["path"].get<std::string>();
        }
        Transform* t = instance.GetTransform().Find(path);
        if (!t) Throw(fmt::format("override: the template has no object at path '{}'", path));
        SceneObject& target = t->Owner();
        std::string saved = where_;
        if (!path.empty()) where_ = fmt::format("{}, path '{}'", where_, path);
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!OneOf(it.key(), kPropKeys) && it.key() != "layer" && it.key() != "path" && it.key() != "component" &&
                it.key() != "index" && it.key() != "enabled" && it.key() != "fields")
                Log::Warning("{}: {}: unknown override key \"{}\"; ignored", file_, where_, it.key());
        ApplyProps(entry, target);
        if (entry.contains("component")) {
            if (!entry["component"].is_string()) Throw("override \"component\" must be a type name");
            const std::string type = entry["component"].get<std::string>();
            int index = 0;
            if (entry.contains("index")) {
                if (!JsonInt(entry["index"], index)) Throw("override \"index\" must be a 32-bit integer");
            }
            Component* found = nullptr;
            int seen = 0;
            // The index counts components of the wanted type only. With types A, B, A and index 1,
            // the first A raises seen to 1, B is skipped without counting, and the second A
            // matches. A negative index matches nothing and ends in the error below.
            for (const auto& c : target.Components())
                if (type == c->TypeName() && seen++ == index) {
                    found = c.get();
                    break;
                }
            if (!found)
                Throw(fmt::format("override: '{}' has no component '{}'{}", target.Name(), type,
                                  index ? fmt::format(" number {}", index) : std::string()));
            // Without this check a second entry for the same component would silently win over the
            // first where their fields overlap.
            if (!overridden.insert(found).second)
                Throw(fmt::format("override: component '{}' of '{}' is overridden twice; merge the entries", type,
                                  target.Name()));
            if (entry.contains("enabled")) {
                if (!entry["enabled"].is_boolean()) Throw("override \"enabled\" must be true or false");
                found->SetEnabled(entry["enabled"].get<bool>());
            }
            static const json none;
            ReadFields(*found, entry.contains("fields") ? entry["fields"] : none, fmt::format("component '{}'", type));
        } else if (entry.contains("fields") || entry.contains("enabled")) {
            Throw("override: \"fields\" and \"enabled\" need a \"component\"");
        }
        where_ = saved;
    }

    // Binds the queued references, first by id, then by the optional path below that object, then
    // by component index. It restores the recorded where_ for each one, so messages point at the
    // field that holds the reference.
    void ResolvePending() {
        for (const Pending& p : pending_) {
            where_ = p.where;
            // Does not return, since Throw is noreturn; the lines after each check rely on that
            // when they use the iterator or pointer.
            auto fail = [&](const std::string& what) { Throw(fmt::format("field '{}': {}", p.field, what)); };
            int id = 0;
            JsonInt(p.value["ref"], id); // checked when the field was read
            auto it = ids_.find(id);
            if (it == ids_.end()) fail(fmt::format("no object with id {} in this file", id));
            SceneObject* target = it->second;
            if (p.value.contains("path")) {
                const std::string path = p.value["path"].get<std::string>();
                Transform* t = target->GetTransform().Find(path);
                if (!t) fail(fmt::format("object '{}' (id {}) has no object at path '{}'", target->Name(), id, path));
                target = &t->Owner();
            }
            int index = 0;
            if (p.value.contains("component")) JsonInt(p.value["component"], index);
            if (!BindReference(*p.ref, *p.binding, *target, index))
                fail(fmt::format("object '{}' has no {}{}", target->Name(), p.binding->typeName,
                                 index ? fmt::format(" number {}", index) : std::string()));
        }
        where_.clear();
        pending_.clear();
    }

    std::string file_;
    // The place named in messages. It is empty outside an object, and Throw then gives the file
    // alone.
    std::string where_;
    std::unordered_map<int, SceneObject*> ids_;
    // Also the clean-up list of a failed run.
    std::vector<SceneObject*> roots_;
    std::vector<Pending> pending_;
};

} // namespace

bool SceneFile::Build(std::string_view path, std::vector<SceneObject*>& roots, std::string& error) {
    json doc;
    if (!Content::ReadJson(path, doc, error)) return false;
    return Build(doc, path, roots, error);
}

bool SceneFile::Build(const json& doc, std::string_view path, std::vector<SceneObject*>& roots, std::string& error) {
    // Has to come before the build, because ReadLayer looks up layer names that come from the
    // project settings.
    ProjectSettings::Prepare();
    if (!doc.is_object() || !doc.contains("objects")) {
        error = fmt::format("{}: a scene file is {{\"objects\": [...]}}", path);
        return false;
    }
    // BuildObject recurses once per level of children, so the depth is limited before the build
    // starts.
    if (JsonTooDeep(doc)) {
        error = fmt::format("{}: nested more than {} levels deep", path, kMaxJsonDepth);
        return false;
    }
    Builder builder{std::string(path)};
    return builder.Run(doc["objects"], roots, error);
}

SceneObject* SceneFile::BuildTemplate(std::string_view path, std::string& error) {
    ProjectSettings::Prepare();
    json doc;
    if (!Content::ReadJson(path, doc, error)) return nullptr;
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object()) {
        error = fmt::format("{}: a template file is {{\"root\": {{...object...}}}}", path);
        return nullptr;
    }
    if (JsonTooDeep(doc)) {
        error = fmt::format("{}: nested more than {} levels deep", path, kMaxJsonDepth);
        return nullptr;
    }
    Builder builder{std::string(path)};
    std::vector<SceneObject*> roots;
    // The root is wrapped in a list of one so that templates share the scene path. A successful
    // run of one entry leaves exactly one root, which makes front() valid.
    if (!builder.Run(json::array({doc["root"]}), roots, error)) return nullptr;
    return roots.front();
}

} // namespace engine
