#pragma once
// How the JSON field reader and writer treat references and assets. Everything else is plain data;
// these two depend on where the fields live: a scene file writes references by object id, a
// template copy maps references inside the copy to the copy, a data asset may only name templates.
#include "engine/core/Fields.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

/// An integer JSON value that fits an int; false for anything else, larger integers included
/// (they must not wrap into a valid id, layer or index).
bool JsonInt(const nlohmann::json& value, int& out);

/// Files are built (and JSON values copied) recursively, so a document nested deeper than any real
/// content would overflow the stack; loaders refuse documents deeper than this.
constexpr size_t kMaxJsonDepth = 512;
/// True when `doc` nests more than kMaxJsonDepth levels (measured without recursion).
bool JsonTooDeep(const nlohmann::json& doc);

class FieldDecoder {
public:
    virtual ~FieldDecoder() = default;
    /// Reads a reference value into `ref`; false with `error` set when the data is bad.
    /// The default accepts null and templates ({"template": "templates/Bullet.json", "path": ...}).
    /// `fieldPath` names the field for errors reported later ("targets[2]").
    virtual bool Reference(const nlohmann::json& value, RefBase& ref, const RefBinding& binding,
                           const std::string& fieldPath, std::string& error);
    /// Reads an asset value: null, a content path, or an inline data asset {"type": ..., "fields": ...}.
    virtual bool Asset(const nlohmann::json& value, AssetSlot& slot, std::string& error);
};

class FieldEncoder {
public:
    virtual ~FieldEncoder() = default;
    /// The default writes templates as {"template": path}, objects as {"ref": ObjectId(object)}
    /// (plus "component" when the target is not the first of its type on its object), null when empty.
    virtual nlohmann::json Reference(RefBase& ref, const RefBinding& binding);
    /// The default writes the content path, an inline data asset when it has none, or null.
    virtual nlohmann::json Asset(AssetSlot& slot);
    /// Id written for a referenced object; the default is its instance id.
    virtual int ObjectId(const SceneObject& object);
};

/// Binds `ref` to the target on `object`: the component of `binding`'s type with the given index
/// among those on the object (index 0: the first), or the object itself for object references.
bool BindReference(RefBase& ref, const RefBinding& binding, SceneObject& object, int componentIndex);
/// Index of `component` among the components of `binding`'s type on its object (`ref` is used as
/// scratch and restored).
int ComponentIndexFor(RefBase& ref, const RefBinding& binding, const Component& component);

} // namespace engine
