#pragma once
// Scene and template files (format: docs/scene-format.md). Building makes every object DORMANT:
// no hook runs until the caller activates the roots (World::Activate). References are resolved
// only after every object of the file exists and all fields are set. Bad data stops the build
// with one error naming the file, the object and the field, and leaves nothing behind.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class SceneFile {
public:
    /// Builds the root objects of a scene file ({"objects": [...]}) dormant.
    static bool Build(std::string_view path, std::vector<SceneObject*>& roots, std::string& error);
    /// Same from a parsed document; `path` names it in errors.
    static bool Build(const nlohmann::json& document, std::string_view path, std::vector<SceneObject*>& roots,
                      std::string& error);
    /// Builds the object of a template file ({"root": {...}}) dormant.
    static SceneObject* BuildTemplate(std::string_view path, std::string& error);
};

} // namespace engine
