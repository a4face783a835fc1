/*
 * Copies an object tree in two passes. CopyObjects first creates every object and component,
 * recording original and copy in the map and the component pairs in a list. CopyDormant then fills
 * each pair's fields, either through the component's own CopyFieldsFrom or by writing them to JSON
 * and reading them back. CopyCodec serves both halves of that JSON trip and uses the finished map
 * to redirect references.
 */
#include "engine/scene/ObjectCopy.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonFieldWriter.h"

#include <nlohmann/json.hpp>
#include <typeindex>
#include <vector>

namespace engine {
namespace {

// References and assets travel through side tables, so run-time assets (no path) and handles to
// interfaces survive the trip through JSON unchanged.
class CopyCodec final : public FieldEncoder, public FieldDecoder {
public:
    // Keeps a reference to the map, which must outlive the codec and be complete before the first
    // reference is decoded.
    explicit CopyCodec(const CopyMap& map) : map_(map) {}

    nlohmann::json Reference(RefBase& ref, const RefBinding&) override {
        refs_.push_back(ref);
        // The JSON holds only the index into the side table: the first reference becomes {"$ref":
        // 0}, the next {"$ref": 1}. One codec serves all pairs, so the numbers run on from
        // component to component.
        return {{"$ref", refs_.size() - 1}};
    }
    nlohmann::json Asset(AssetSlot& slot) override {
        assets_.push_back(slot.get(slot.field));
        return {{"$asset", assets_.size() - 1}};
    }

    bool Reference(const nlohmann::json& value, RefBase& ref, const RefBinding& binding, const std::string&,
                   std::string&) override {
        const RefBase& original = refs_.at(value.at("$ref").get<size_t>());
        Object* target = original.Target();
        auto it = target ? map_.find(target) : map_.end();
        if (it == map_.end()) {
            ref = original; // outside the copied tree (or empty): kept as it is
            return true;
        }
        // The map holds scene objects and components under one base type; the cast tells them
        // apart, and bind receives the one that applies while the other is null.
        if (auto* c = dynamic_cast<Component*>(it->second))
            binding.bind(ref, nullptr, c);
        else
            binding.bind(ref, static_cast<SceneObject*>(it->second), nullptr);
        return true;
    }
    bool Asset(const nlohmann::json& value, AssetSlot& slot, std::string&) override {
        slot.set(slot.field, assets_.at(value.at("$asset").get<size_t>()));
        return true;
    }

private:
    const CopyMap& map_;
    std::vector<RefBase> refs_;
    std::vector<std::shared_ptr<void>> assets_;
};

void CopyObjects(const SceneObject& original, Transform* parent, CopyMap& map,
                 std::vector<std::pair<Component*, Component*>>& pairs, SceneObject*& root) {
    SceneObject& copy = SceneObject::CreateDormant(original.Name());
    // Only the outermost call finds `root` null, so it stays the top object through the recursion.
    if (!root) root = &copy;
    copy.SetTag(original.Tag());
    copy.SetLayer(original.Layer());
    copy.SetActive(original.ActiveSelf());
    Transform& t = copy.GetTransform();
    const Transform& ot = original.GetTransform();
    if (parent) t.SetParent(parent, false);
    // The local values are set after the parent, so they end up equal to the original's whatever
    // attaching did to them.
    t.SetLocalPosition(ot.LocalPosition());
    t.SetLocalRotation(ot.LocalRotation());
    t.SetLocalScale(ot.LocalScale());
    map[&original] = &copy;
    // The new object already has its transform, so it is mapped here and skipped in the loop
    // below. It never enters `pairs`: its values are the three set above.
    map[&ot] = &t;
    for (const auto& c : original.Components()) {
        if (c.get() == &ot || c->PendingDestroy()) continue;
        // typeid on the dereferenced pointer gives the component's run-time type, not the base
        // class.
        const char* type = TypeRegistry::NameOf(std::type_index(typeid(*c)));
        auto made = type ? TypeRegistry::Create(type) : nullptr;
        if (!made) {
            Log::Error("Cannot copy component {} of '{}': its type is not registered", c->TypeName(), original.Name());
            continue;
        }
        Component& added = copy.AddComponent(std::move(made));
        added.SetEnabled(c->Enabled());
        map[c.get()] = &added;
        pairs.push_back({c.get(), &added});
    }
    for (Transform* child : ot.Children()) CopyObjects(child->Owner(), &t, map, pairs, root);
}

} // namespace

SceneObject& CopyDormant(const SceneObject& original, CopyMap* mapOut) {
    CopyMap local;
    CopyMap& map = mapOut ? *mapOut : local;
    std::vector<std::pair<Component*, Component*>> pairs;
    SceneObject* root = nullptr;
    // Every object and component exists before any field is set, so references can be remapped.
    CopyObjects(original, nullptr, map, pairs, root);
    CopyCodec codec(map);
    for (auto [from, to] : pairs) {
        // A true result ends the work for this pair; only the others take the JSON route.
        if (to->CopyFieldsFrom(*from)) continue;
        nlohmann::json fields = WriteFields(*from, static_cast<FieldEncoder&>(codec));
        JsonFieldReader reader(fields, static_cast<FieldDecoder&>(codec));
        if (!reader.Read(*to))
            Log::Error("Copying {} of '{}' failed: {}", from->TypeName(), from->Owner().Name(), reader.Error());
    }
    return *root;
}

} // namespace engine
