/*
 * Walks a scene's or template's JSON from the top objects down and records mismatches with the
 * registered component types, without building the scene. Scene and Template read a file and
 * gather its ids, then Objects, Object and Component recurse through it; Component compares each
 * field with the shape read from a fresh instance. Template references lead back into Template,
 * and asset fields into AssetUse. The two path sets make each template and asset count once over
 * the life of the checker, while problems go to a list the caller owns and must keep alive.
 */
#include "app/posse/FileCheck.h"

#include "app/posse/FieldShape.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <fmt/format.h>

#include <functional>
#include <map>

namespace posse {
namespace {
using nlohmann::json;

// Gathers the integer ids of a list of entries and, through `children`, of the entries below them.
// It runs before the walk, so a reference may name an object that stands later in the file.
// Entries without an integer id add none, and a repeated id is stored once.
void CollectIds(const json& entries, std::set<long long>& ids) {
    if (!entries.is_array()) return;
    for (const auto& e : entries) {
        if (!e.is_object()) continue;
        if (e.contains("id") && e["id"].is_number_integer()) ids.insert(e["id"].get<long long>());
        if (e.contains("children")) CollectIds(e["children"], ids);
    }
}

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}
} // namespace

// What the walk needs to know of one file. Each template gets its own, because a reference's id is
// looked up among the ids of the file it is written in.
struct FileCheck::FileContext {
    std::string path;
    std::set<long long> ids;
};

void FileCheck::Report(const FileContext& file, const std::string& object, const std::string& field, std::string what) {
    problems_.push_back({file.path, object, field, std::move(what)});
}

void FileCheck::Scene(const std::string& path) {
    FileContext file{path, {}};
    json doc;
    std::string error;
    if (!engine::Content::ReadJson(path, doc, error)) return Report(file, "", "", error);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        return Report(file, "", "", "a scene file is {\"objects\": [...]}");
    CollectIds(doc["objects"], file.ids);
    Objects(file, doc["objects"], "");
}

void FileCheck::Template(const std::string& path) {
    // The path goes in before the file is read, so templates that name each other end here on the
    // second visit rather than recursing without end.
    if (!templates_.insert(path).second) return;
    FileContext file{path, {}};
    json doc;
    std::string error;
    if (!engine::Content::ReadJson(path, doc, error)) return Report(file, "", "", error);
    if (!doc.is_object() || !doc.contains("root") || !doc["root"].is_object())
        return Report(file, "", "", "a template file is {\"root\": {...object...}}");
    json roots = json::array({doc["root"]});
    CollectIds(roots, file.ids);
    Objects(file, roots, "");
}

void FileCheck::AssetUse(const std::type_info& type, const std::string& assetPath, const ContentProblem& where) {
    // Only the first use of a path loads the asset, so its problems are listed under the field
    // that named it first.
    if (!assets_.insert(assetPath).second) return;
    std::string error;
    engine::LogCapture log; // what a loader logs and leaves out (a clip of a controller) is a problem too
    if (!engine::Assets::LoadAs(type, assetPath, error))
        problems_.push_back({where.file, where.object, where.field, error.empty() ? "does not load" : error});
    // This runs after a failed load too, and a load that succeeds still gives a problem for each
    // line logged at a level other than Info.
    for (const auto& line : log.Entries())
        if (line.level != engine::LogLevel::Info)
            problems_.push_back({where.file, where.object, where.field, line.text});
}

void FileCheck::Objects(FileContext& file, const json& entries, const std::string& parentPath) {
    // Both callers that start a walk pass a real list, so this reports only a bad `children`
    // value.
    if (!entries.is_array()) return Report(file, parentPath, "", "\"children\" must be a list of objects");
    for (const auto& e : entries) Object(file, e, parentPath);
}

void FileCheck::Object(FileContext& file, const json& entry, const std::string& parentPath) {
    if (!entry.is_object()) return Report(file, parentPath, "", "an object entry must be a JSON object");
    std::string name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : "";
    if (entry.contains("template")) {
        if (!entry["template"].is_string())
            return Report(file, Join(parentPath, name), "template", "must be a content path");
        const std::string tpl = entry["template"].get<std::string>();
        // A missing file does not stop the entry's check: its components, overrides and children
        // are still walked. An unnamed entry below `Level` is reported here as `Level/?`, as its
        // name would have come from the template.
        if (!engine::Content::Exists(tpl))
            Report(file, Join(parentPath, name.empty() ? "?" : name), "template",
                   fmt::format("no template file '{}'", tpl));
        else
            Template(tpl);
        if (name.empty()) { // the copy keeps the template root's name
            json doc;
            std::string error;
            if (engine::Content::ReadJson(tpl, doc, error) && doc.is_object() && doc.contains("root") &&
                doc["root"].is_object())
                name = doc["root"].value("name", "Object");
        }
    }
    const std::string path = Join(parentPath, name.empty() ? "Object" : name);
    if (entry.contains("components")) {
        if (!entry["components"].is_array())
            Report(file, path, "components", "must be a list");
        else
            for (const auto& c : entry["components"]) Component(file, c, path);
    }
    if (entry.contains("overrides") && entry["overrides"].is_array())
        for (const auto& o : entry["overrides"])
            if (o.is_object() && o.contains("component")) {
                // The override's path is relative to the copy: `Body/Wheel` on a copy at
                // `Level/Car` is reported at `Level/Car/Body/Wheel`. Without a path the copy's
                // root is meant.
                std::string target =
                    o.contains("path") && o["path"].is_string() ? Join(path, o["path"].get<std::string>()) : path;
                // Reshaping the override as a component entry lets it go through the same type and
                // field checks.
                json asComponent = {{"type", o["component"]}};
                if (o.contains("fields")) asComponent["fields"] = o["fields"];
                Component(file, asComponent, target);
            }
    if (entry.contains("children")) Objects(file, entry["children"], path);
}

void FileCheck::Component(FileContext& file, const json& entry, const std::string& objectPath) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        return Report(file, objectPath, "components",
                      "a component entry is {\"type\": \"TypeName\", \"fields\": {...}}");
    const std::string type = entry["type"].get<std::string>();
    auto instance = engine::TypeRegistry::Create(type);
    if (!instance) return Report(file, objectPath, type, "no component type of this name");
    if (!entry.contains("fields")) return;
    if (!entry["fields"].is_object()) return Report(file, objectPath, type, "\"fields\" must be an object");
    auto shapes = FieldShape::Of(*instance);

    // Walks one field's value against its shape.
    std::function<void(const json&, const FieldShape&, const std::string&)> value =
        [&](const json& v, const FieldShape& shape, const std::string& field) {
            // `field` is the path so far, so an unknown member `speed` in the second element of a
            // list `steps` is reported as `Type.steps[1].speed`.
            const std::string where = type + "." + field;
            switch (shape.kind) {
            case FieldShape::Kind::Reference:
                // A reference is written as an object with `ref`, an id of this file, or
                // `template`, a content path; a value in neither form passes without a report.
                if (v.is_object() && v.contains("ref") && v["ref"].is_number_integer() &&
                    !file.ids.count(v["ref"].get<long long>()))
                    Report(file, objectPath, where, fmt::format("no object with id {} in this file", v["ref"].dump()));
                if (v.is_object() && v.contains("template") && v["template"].is_string()) {
                    const std::string tpl = v["template"].get<std::string>();
                    if (!engine::Content::Exists(tpl))
                        Report(file, objectPath, where, fmt::format("no template file '{}'", tpl));
                    else
                        Template(tpl);
                }
                break;
            case FieldShape::Kind::Asset:
                if (v.is_string()) {
                    const std::string asset = v.get<std::string>();
                    // A missing file is reported at each field that names it, whereas a file that
                    // exists goes to AssetUse, which looks at it once.
                    if (!engine::Content::Exists(asset))
                        Report(file, objectPath, where, fmt::format("no asset file '{}'", asset));
                    else
                        AssetUse(*shape.assetType, asset, {file.path, objectPath, where, {}});
                }
                break;
            case FieldShape::Kind::List:
                if (v.is_array())
                    for (size_t i = 0; i < v.size(); ++i) value(v[i], *shape.element, fmt::format("{}[{}]", field, i));
                break;
            case FieldShape::Kind::Struct:
                if (v.is_object())
                    for (auto it = v.begin(); it != v.end(); ++it) {
                        auto m = shape.members.find(it.key());
                        if (m == shape.members.end())
                            Report(file, objectPath, where + "." + it.key(), "no such field");
                        else
                            value(it.value(), m->second, field + "." + it.key());
                    }
                break;
            // For plain values only the field's name has been checked; the JSON type of the value
            // is not compared.
            case FieldShape::Kind::Value: break;
            }
        };
    const json& fields = entry["fields"];
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        auto shape = shapes.find(it.key());
        if (shape == shapes.end())
            Report(file, objectPath, type + "." + it.key(), "no such field");
        else
            value(it.value(), shape->second, it.key());
    }
}

} // namespace posse
