#pragma once
// Data assets: typed records authored as JSON files and shared like every asset (the level list,
// per-level settings). A data asset type lists its fields like a component and registers by name:
//
//   class LevelsSetting : public engine::DataAsset {
//   public:
//       std::string sceneName = "Level_";
//       void Fields(engine::FieldVisitor& v) override { v("sceneName", sceneName); }
//   };
//   ENGINE_REGISTER_DATA_ASSET(LevelsSetting, "Pelkor.Core.Levels.LevelsSetting")
//
// A file holds {"type": "Pelkor.Core.Levels.LevelsSetting", "fields": {"sceneName": "Level_3"}}.
// Fields may name other assets by path and templates ({"template": ...}), not scene objects.
// Load with `engine::Assets::Load<LevelsSetting>(path)`, or hold a std::shared_ptr field.
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/scene/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class DataAsset : public Asset {
public:
    virtual void Fields(FieldVisitor&) {}
    /// Registered type name ("Pelkor.Core.Levels.LevelsData").
    const char* TypeName() const;
};

class DataAssets {
public:
    using Factory = std::shared_ptr<DataAsset> (*)();
    static bool Register(std::string_view name, std::type_index type, Factory factory);
    static std::shared_ptr<DataAsset> Create(std::string_view name);
    static bool Has(std::string_view name);
    static const char* NameOf(std::type_index type);

    /// Builds a data asset from {"type": ..., "fields": {...}}; `where` names it in errors.
    static std::shared_ptr<DataAsset> FromJson(const nlohmann::json& document, std::string_view where,
                                               std::string& error);
    /// Loader for data asset files (registered for every data asset type).
    static std::shared_ptr<Asset> LoadFile(const std::string& path, std::string& error);
    /// {"type": ..., "fields": {...}} of an asset, the form FromJson reads.
    static nlohmann::json ToJson(DataAsset& asset);
};

} // namespace engine

#define ENGINE_REGISTER_DATA_ASSET_CAT2(a, b) a##b
#define ENGINE_REGISTER_DATA_ASSET_CAT(a, b) ENGINE_REGISTER_DATA_ASSET_CAT2(a, b)
#define ENGINE_REGISTER_DATA_ASSET(Type, Name)                                        \
    namespace {                                                                       \
    const bool ENGINE_REGISTER_DATA_ASSET_CAT(registered_data_asset_, __LINE__) =     \
        ::engine::DataAssets::Register(Name, typeid(Type),                            \
                                       []() -> std::shared_ptr<::engine::DataAsset> { \
                                           return std::make_shared<Type>();           \
                                       }) &&                                          \
        ::engine::Assets::RegisterLoader<Type>(&::engine::DataAssets::LoadFile);      \
    }
