/*
 * Converts references and assets between JSON values and fields, and holds the integer and depth
 * checks for documents. The default decoder resolves a reference in steps: load the template, walk
 * to an object inside it, then bind the object or one of its components. The encoder writes the
 * same keys in reverse, so the two must change together. BindReference and ComponentIndexFor are
 * the matching pair for component indices and have to count components alike.
 */
#include "engine/scene/FieldCodec.h"

#include "engine/scene/Assets.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Templates.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// Walks the document with an explicit stack, since recursion could itself overflow on the input
// this guards against. The root counts as level 1 and scalars inside containers add none: [[5]]
// has depth 2. A depth of exactly kMaxJsonDepth still passes.
bool JsonTooDeep(const nlohmann::json& doc) {
    std::vector<std::pair<const nlohmann::json*, size_t>> open{{&doc, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (depth > kMaxJsonDepth) return true;
        if (value->is_structured())
            for (const auto& child : *value)
                if (child.is_structured()) open.emplace_back(&child, depth + 1);
    }
    return false;
}

bool JsonInt(const nlohmann::json& value, int& out) {
    // Unsigned values are tested first because is_number_integer is true for them as well, and a
    // huge one read as int64_t could turn negative and slip through the range check below.
    if (value.is_number_unsigned()) {
        auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!value.is_number_integer()) return false;
    auto v = value.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Each successful bind overwrites ref, so when the count reaches componentIndex, ref already holds
// the result. With components A, B, A, a binding for A and index 1, the first A counts as 0, B is
// refused, and the second A matches. Components pending destruction are not counted.
bool BindReference(RefBase& ref, const RefBinding& binding, SceneObject& object, int componentIndex) {
    if (binding.wantsObject) return binding.bind(ref, &object, nullptr);
    // The binder is the only thing that knows the type: try each component in turn.
    int seen = 0;
    for (const auto& c : object.Components()) {
        if (c->PendingDestroy() || !binding.bind(ref, nullptr, c.get())) continue;
        if (seen++ == componentIndex) return true;
    }
    // The loop may have left ref on an earlier match, for example when index 2 is asked for and
    // only two components fit.
    ref.Reset();
    return false;
}

// Counts matches the way BindReference does, skipping components pending destruction, so that the
// index written leads back to the same component. The bind calls overwrite ref, hence the saved
// copy. The result is 0 when the component is not met among the matches.
int ComponentIndexFor(RefBase& ref, const RefBinding& binding, const Component& component) {
    const RefBase saved = ref;
    int seen = 0, index = 0;
    for (const auto& c : component.Owner().Components()) {
        if (c->PendingDestroy() || !binding.bind(ref, nullptr, c.get())) continue;
        if (c.get() == &component) {
            index = seen;
            break;
        }
        ++seen;
    }
    ref = saved;
    return index;
}

bool FieldDecoder::Reference(const nlohmann::json& value, RefBase& ref, const RefBinding& binding, const std::string&,
                             std::string& error) {
    if (value.is_null()) {
        ref.Reset();
        return true;
    }
    if (!value.is_object() || !value.contains("template") || !value["template"].is_string()) {
        // A "ref" key gets its own message, as the value is well formed but has no meaning without
        // a scene or template file around it.
        error = value.is_object() && value.contains("ref")
                    ? "object references ({\"ref\": id}) are only allowed in scene and template files"
                    : fmt::format("expected a reference {{\"template\": path}} or null, got {}", value.dump());
        return false;
    }
    const std::string path = value["template"].get<std::string>();
    std::string loadError;
    SceneObject* root = Templates::Load(path, loadError);
    if (!root) {
        error = loadError;
        return false;
    }
    // Without "path" the reference means the template's root object.
    SceneObject* target = root;
    if (value.contains("path")) {
        if (!value["path"].is_string()) {
            error = "\"path\" must be a string";
            return false;
        }
        Transform* t = root->GetTransform().Find(value["path"].get<std::string>());
        if (!t) {
            error = fmt::format("template '{}' has no object at path '{}'", path, value["path"].get<std::string>());
            return false;
        }
        target = &t->Owner();
    }
    // Without "component" the first component of the bound type is taken; the encoder leaves the
    // key out in that case.
    int index = 0;
    if (value.contains("component")) {
        if (!JsonInt(value["component"], index) || index < 0) {
            error = "\"component\" must be an index from 0";
            return false;
        }
    }
    if (!BindReference(ref, binding, *target, index)) {
        error = fmt::format("'{}' of template '{}' has no {}{}", target->Name(), path, binding.typeName,
                            index ? fmt::format(" number {}", index) : std::string());
        return false;
    }
    return true;
}

bool FieldDecoder::Asset(const nlohmann::json& value, AssetSlot& slot, std::string& error) {
    if (value.is_null()) {
        slot.set(slot.field, nullptr);
        return true;
    }
    if (value.is_string()) {
        auto p = Assets::LoadAs(slot.type, value.get<std::string>(), error);
        if (!p) return false;
        slot.set(slot.field, std::move(p));
        return true;
    }
    if (value.is_object()) {
        auto asset = DataAssets::FromJson(value, "inline data asset", error);
        if (!asset) return false;
        // The cast comes before Add, so an inline asset whose type does not suit the field is
        // refused without being handed to Assets.
        auto p = Assets::Cast(slot.type, asset, error);
        if (!p) return false;
        Assets::Add(asset);
        slot.set(slot.field, std::move(p));
        return true;
    }
    error = fmt::format("expected an asset path, an inline data asset or null, got {}", value.dump());
    return false;
}

nlohmann::json FieldEncoder::Reference(RefBase& ref, const RefBinding& binding) {
    Object* target = ref.Target();
    if (!target) return nullptr;
    // A handle may point at a component or at an object; both are reduced to the scene object, and
    // the component is kept aside for its index.
    auto* component = dynamic_cast<Component*>(target);
    SceneObject* object = component ? &component->Owner() : dynamic_cast<SceneObject*>(target);
    if (!object) return nullptr;
    nlohmann::json out;
    if (object->Dormant() && !object->GetScene()) {
        // Inside a template: its root's path, and the path from the root.
        SceneObject& root = object->GetTransform().Root().Owner();
        std::string path = Templates::PathOf(root);
        // If no template path is known for the root, out stays null and the reference is written
        // by id further down.
        if (!path.empty()) {
            out["template"] = path;
            if (object != &root) {
                std::string inner;
                // Builds the path from the object upwards by prepending names. For Muzzle under
                // Gun under the root, inner goes from "Muzzle" to "Gun/Muzzle". The root's name is
                // left out because the decoder starts its search at the root.
                for (Transform* t = &object->GetTransform(); t != &root.GetTransform(); t = t->Parent()) {
                    if (!inner.empty()) inner.insert(0, "/");
                    inner.insert(0, t->Owner().Name());
                }
                out["path"] = inner;
            }
        }
    }
    // Adding a key turns the null value into an object, so null here means that no template was
    // written.
    if (out.is_null()) out["ref"] = ObjectId(*object);
    if (component && !binding.wantsObject) {
        int index = ComponentIndexFor(ref, binding, *component);
        if (index > 0) out["component"] = index;
    }
    return out;
}

nlohmann::json FieldEncoder::Asset(AssetSlot& slot) {
    auto p = slot.get(slot.field);
    engine::Asset* asset = Assets::AsAsset(slot.type, p.get());
    if (!asset) return nullptr;
    // The path is preferred over inline data, so an asset with its own file stays shared instead
    // of being duplicated into each document that uses it.
    if (!asset->Path().empty()) return asset->Path();
    if (auto* data = dynamic_cast<DataAsset*>(asset)) return DataAssets::ToJson(*data);
    return nullptr;
}

int FieldEncoder::ObjectId(const SceneObject& object) { return object.GetInstanceID(); }

} // namespace engine
