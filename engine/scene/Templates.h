#pragma once
// Templates: object trees stored in template files ("templates/Bullet.json"), loaded once per
// process and shared. A loaded template is DORMANT: readable and callable, in no scene, and none
// of its hooks run. Copies of it are made with engine::Instantiate (engine/scene/Instantiate.h);
// scene files place copies with {"template": path} object entries.
#include <string>
#include <string_view>

namespace engine {

class SceneObject;

class Templates {
public:
    /// The dormant root of the template file; null with `error` set when it cannot be loaded.
    static SceneObject* Load(std::string_view path, std::string& error);
    /// Same, logging the error.
    static SceneObject* Load(std::string_view path);
    /// Content path of a loaded template's root, or "" when `root` is none.
    static std::string PathOf(const SceneObject& root);
};

} // namespace engine
