/*
 * Keeps the registry of data asset types and converts assets to and from JSON. Registration fills
 * two shared tables, one from name to factory and one from C++ type to name. Loading runs from
 * LoadFile through Content::ReadJson to FromJson, which creates the object by its type name and
 * has a JsonFieldReader fill it; ToJson uses the second table to write the name back. A type must
 * be registered before a document naming it is read.
 */
#include "engine/scene/DataAsset.h"

#include "engine/core/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/JsonFieldReader.h"
#include "engine/scene/JsonFieldWriter.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <unordered_map>

namespace engine {
namespace {

struct Tables {
    // The transparent comparator lets find and count take a string_view without building a
    // std::string.
    std::map<std::string, DataAssets::Factory, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> byType;
};
Tables& T() {
    // Registrations run from static initialisers in several source files, whose order is not
    // fixed, so the tables are built on first use.
    static Tables t;
    return t;
}

// The base type loads any data asset file (fields typed std::shared_ptr<DataAsset>).
const bool g_baseLoader = Assets::RegisterLoader<DataAsset>(&DataAssets::LoadFile);

} // namespace

const char* DataAsset::TypeName() const {
    // typeid of *this gives the most derived type, so this one method serves every subclass. The
    // demangled name is a fallback for types that were not registered.
    if (const char* n = DataAssets::NameOf(std::type_index(typeid(*this)))) return n;
    return DemangledTypeName(typeid(*this));
}

bool DataAssets::Register(std::string_view name, std::type_index type, Factory factory) {
    // Registering a name again replaces its factory. The constant true result lets the
    // registration macro run this in an initialiser and chain the loader registration with &&.
    T().byName[std::string(name)] = factory;
    T().byType[type] = std::string(name);
    return true;
}

std::shared_ptr<DataAsset> DataAssets::Create(std::string_view name) {
    auto it = T().byName.find(name);
    return it == T().byName.end() ? nullptr : it->second();
}

bool DataAssets::Has(std::string_view name) { return T().byName.count(name) > 0; }

const char* DataAssets::NameOf(std::type_index type) {
    auto it = T().byType.find(type);
    return it == T().byType.end() ? nullptr : it->second.c_str();
}

std::shared_ptr<DataAsset> DataAssets::FromJson(const nlohmann::json& doc, std::string_view where, std::string& error) {
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        error = fmt::format("{}: a data asset is {{\"type\": \"TypeName\", \"fields\": {{...}}}}", where);
        return nullptr;
    }
    if (JsonTooDeep(doc)) { // inline data assets are read recursively
        error = fmt::format("{}: nested more than {} levels deep", where, kMaxJsonDepth);
        return nullptr;
    }
    const std::string type = doc["type"].get<std::string>();
    auto asset = Create(type);
    if (!asset) {
        error = fmt::format("{}: unknown data asset type '{}'", where, type);
        return nullptr;
    }
    FieldDecoder decoder; // assets by path, templates; no scene objects
    // A missing "fields" is read as null, which the reader treats as an empty object, so the asset
    // keeps its defaults.
    static const nlohmann::json none;
    JsonFieldReader reader(doc.contains("fields") ? doc["fields"] : none, decoder);
    if (!reader.Read(*asset)) {
        error = fmt::format("{}: data asset '{}', {}", where, type, reader.Error());
        return nullptr;
    }
    for (const auto& unknown : reader.UnknownFields())
        Log::Warning("{}: data asset '{}' has no field '{}'; ignored", where, type, unknown);
    return asset;
}

std::shared_ptr<Asset> DataAssets::LoadFile(const std::string& path, std::string& error) {
    nlohmann::json doc;
    if (!Content::ReadJson(path, doc, error)) return nullptr;
    return FromJson(doc, path, error);
}

nlohmann::json DataAssets::ToJson(DataAsset& asset) {
    FieldEncoder encoder;
    return {{"type", asset.TypeName()}, {"fields", WriteFields(asset, encoder)}};
}

} // namespace engine
