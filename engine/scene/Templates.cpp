/*
 * Keeps the dormant root of each template by path and builds it through SceneFile on first
 * request. Building one template can request others, so paths under construction are tracked to
 * stop endless recursion.
 */
#include "engine/scene/Templates.h"

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneFile.h"

#include <fmt/format.h>

#include <map>
#include <set>

namespace engine {
namespace {

struct Cache {
    // Handles, not pointers: a world reset deletes the objects and the handles read empty.
    std::map<std::string, Ref<SceneObject>, std::less<>> byPath;
    // If A places B and B places A, the second request for A finds it here and fails.
    std::set<std::string, std::less<>> loading;
};
Cache& C() {
    static Cache c;
    return c;
}
const bool g_resetTemplates = ResetRegistry::Add([] { C() = Cache{}; });

} // namespace

SceneObject* Templates::Load(std::string_view path, std::string& error) {
    auto& c = C();
    auto it = c.byPath.find(path);
    // An entry whose handle reads empty counts as not loaded; the template is built again and the
    // entry overwritten.
    if (it != c.byPath.end() && it->second) return it->second.Get();
    std::string key(path);
    if (c.loading.count(key)) {
        error = fmt::format("template '{}' contains itself", path);
        return nullptr;
    }
    c.loading.insert(key);
    SceneObject* root = SceneFile::BuildTemplate(path, error);
    // Erased on failure too, or the next attempt would wrongly report that the template contains
    // itself.
    C().loading.erase(key);
    if (!root) return nullptr;
    C().byPath[key] = Ref<SceneObject>(root);
    return root;
}

SceneObject* Templates::Load(std::string_view path) {
    std::string error;
    SceneObject* root = Load(path, error);
    if (!root) Log::Error("Template load failed: {}", error);
    return root;
}

std::string Templates::PathOf(const SceneObject& root) {
    for (const auto& [path, ref] : C().byPath)
        if (ref.Get() == &root) return path;
    return {};
}

} // namespace engine
