/*
 * Keeps one table of shared assets by content path, a list of assets without a path, and a
 * separate table of loaders and casts by C++ type. LoadAs answers from the path table first; on a
 * miss it runs the loader of the requested type, names and stores the result, then converts it
 * through Cast. Typed pointers travel as void, so each must stay paired with the type_info it was
 * made for. Nothing here locks, so calls must not overlap across threads.
 */
#include "engine/scene/Assets.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/ResetRegistry.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// The casts go through the registered type because its address may differ from that of its Asset
// base.
struct TypeEntry {
    Assets::Loader loader;
    std::shared_ptr<void> (*fromAsset)(const std::shared_ptr<Asset>&);
    Asset* (*toAsset)(void*);
};

// Loaders are registered once by static initialisers and never reset.
std::unordered_map<std::type_index, TypeEntry>& Types() {
    static std::unordered_map<std::type_index, TypeEntry> types;
    return types;
}

struct Cache {
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> byPath;
    std::vector<std::shared_ptr<Asset>> unnamed;
    std::set<std::string, std::less<>> loading; // paths being loaded, to catch cycles
};
Cache& C() {
    static Cache c;
    return c;
}
// A reset drops only the references held here; an asset that someone else holds lives on.
const bool g_resetCache = ResetRegistry::Add([] { C() = Cache{}; });

std::string NameFromPath(std::string_view path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts at the first dot, not the last: "meshes/Crate.mesh.json" gives "Crate".
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool Assets::RegisterType(const std::type_info& type, const Loader& loader,
                          std::shared_ptr<void> (*fromAsset)(const std::shared_ptr<Asset>&), Asset* (*toAsset)(void*)) {
    Types()[std::type_index(type)] = {loader, fromAsset, toAsset};
    return true;
}

std::shared_ptr<void> Assets::Cast(const std::type_info& type, const std::shared_ptr<Asset>& asset,
                                   std::string& error) {
    // A null asset gives null without setting an error.
    if (!asset) return nullptr;
    // The base type needs no registration; AsAsset makes the same exception, so the two stay
    // inverse.
    if (type == typeid(Asset)) return asset;
    auto it = Types().find(std::type_index(type));
    if (it == Types().end()) {
        error = fmt::format("no asset type {} is registered", DemangledTypeName(type));
        return nullptr;
    }
    auto p = it->second.fromAsset(asset);
    if (!p)
        error = fmt::format("asset '{}' is a {}, not a {}", asset->Path().empty() ? asset->Name() : asset->Path(),
                            DemangledTypeName(typeid(*asset)), DemangledTypeName(type));
    return p;
}

Asset* Assets::AsAsset(const std::type_info& type, void* part) {
    if (!part) return nullptr;
    if (type == typeid(Asset)) return static_cast<Asset*>(part);
    auto it = Types().find(std::type_index(type));
    return it == Types().end() ? nullptr : it->second.toAsset(part);
}

std::shared_ptr<Asset> Assets::FindAny(std::string_view path) {
    auto& c = C();
    auto it = c.byPath.find(path);
    return it == c.byPath.end() ? nullptr : it->second;
}

std::shared_ptr<void> Assets::LoadAs(const std::type_info& type, std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "empty asset path";
        return nullptr;
    }
    // A path holds one asset whatever type is asked for: a cached asset of another type gives a
    // cast error, not a second load.
    if (auto cached = FindAny(path)) return Cast(type, cached, error);
    auto it = Types().find(std::type_index(type));
    if (it == Types().end() || !it->second.loader) {
        error = fmt::format("asset '{}': no loader for {} is registered", path, DemangledTypeName(type));
        return nullptr;
    }
    auto& c = C();
    std::string key(path);
    // If a loads b and b loads a, the inner request finds a still in the set and fails instead of
    // recursing forever.
    if (c.loading.count(key)) {
        error = fmt::format("asset '{}' refers to itself through its fields", path);
        return nullptr;
    }
    c.loading.insert(key);
    std::shared_ptr<Asset> asset;
    // Catching here lets the erase below run; otherwise the path would be reported as a cycle on
    // every later load.
    try {
        asset = it->second.loader(key, error);
    } catch (const std::exception& e) {
        error = fmt::format("asset '{}': loader failed: {}", path, e.what());
        asset = nullptr;
    }
    C().loading.erase(key);
    if (!asset) {
        if (error.empty()) error = fmt::format("asset '{}' could not be loaded", path);
        return nullptr;
    }
    asset->SetPath(key);
    if (asset->Name().empty()) asset->SetName(NameFromPath(path));
    // Stored only after success, so a failed path is tried again next time. The asset stays cached
    // even if the cast below fails.
    C().byPath[key] = asset;
    return Cast(type, asset, error);
}

void Assets::Add(std::shared_ptr<Asset> asset, const std::string& path) {
    if (!asset) return;
    auto& c = C();
    if (path.empty()) {
        // Adding the same unnamed asset twice keeps one entry.
        if (std::find(c.unnamed.begin(), c.unnamed.end(), asset) == c.unnamed.end())
            c.unnamed.push_back(std::move(asset));
        return;
    }
    asset->SetPath(path);
    if (asset->Name().empty()) asset->SetName(NameFromPath(path));
    // Replaces an earlier entry, so later loads of this path get the new asset.
    c.byPath[path] = std::move(asset);
}

// Counts entries: an asset added under two paths counts twice.
size_t Assets::Count() { return C().byPath.size() + C().unnamed.size(); }

void Assets::LogLoadError(const std::string& error) { Log::Error("Asset load failed: {}", error); }

} // namespace engine
