#pragma once
// Assets: shared data loaded by content path once per process and shared by everyone who names it
// (meshes, materials, clips, controllers, sprites, sounds, data assets). Identity is stable for the
// run: nothing loaded or added here is freed before the process ends (tests reset between cases).
//
// Asset modules register a loader per C++ type from a static initialiser:
//
//   const bool registered = engine::Assets::RegisterLoader<engine::Mesh>(
//       [](const std::string& path, std::string& error) -> std::shared_ptr<engine::Asset> { ... });
//
// and anyone loads with `engine::Assets::Load<engine::Mesh>("meshes/Crate.mesh.json")`.
#include "engine/core/Asset.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace engine {

class Assets {
public:
    /// Makes the asset stored at a content path; null with `error` set when the data is bad.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& contentPath, std::string& error)>;

    template <class T> static bool RegisterLoader(const Loader& loader) {
        static_assert(std::is_base_of_v<Asset, T>);
        return RegisterType(typeid(T), loader, &FromAsset<T>, &ToAsset<T>);
    }

    /// The asset at `path` as a T, loaded on first use; null (logged) when it cannot be loaded.
    template <class T> static std::shared_ptr<T> Load(std::string_view path) {
        std::string error;
        auto p = std::static_pointer_cast<T>(LoadAs(typeid(T), path, error));
        if (!p) LogLoadError(error);
        return p;
    }
    /// The asset already loaded (or added) under `path`, or null.
    template <class T> static std::shared_ptr<T> Find(std::string_view path) {
        return std::dynamic_pointer_cast<T>(FindAny(path));
    }

    /// Type-erased load for field readers: a pointer to the `type` part of the asset, or null.
    static std::shared_ptr<void> LoadAs(const std::type_info& type, std::string_view path, std::string& error);
    /// `asset` as a pointer to its `type` part (null with `error` when it is not one).
    static std::shared_ptr<void> Cast(const std::type_info& type, const std::shared_ptr<Asset>& asset,
                                      std::string& error);
    /// The Asset behind a type-erased pointer to the `type` part (null when `type` is not registered).
    static Asset* AsAsset(const std::type_info& type, void* part);
    static std::shared_ptr<Asset> FindAny(std::string_view path);

    /// Keeps an asset made at run time for the whole run; with a path it is found by later loads.
    static void Add(std::shared_ptr<Asset> asset, const std::string& path = {});
    /// Number of assets held (loaded and added).
    static size_t Count();

    static bool RegisterType(const std::type_info& type, const Loader& loader,
                             std::shared_ptr<void> (*fromAsset)(const std::shared_ptr<Asset>&),
                             Asset* (*toAsset)(void*));

private:
    template <class T> static std::shared_ptr<void> FromAsset(const std::shared_ptr<Asset>& a) {
        return std::dynamic_pointer_cast<T>(a);
    }
    template <class T> static Asset* ToAsset(void* p) { return static_cast<T*>(p); }
    static void LogLoadError(const std::string& error);
};

} // namespace engine
