#pragma once
// Scene: a set of root objects loaded together. The survivor scene holds objects marked to survive
// scene loads. The active scene (the last one loaded) receives new objects made without a parent.
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    /// Root objects in creation order.
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    bool IsSurvivorScene() const { return handle_ == 0; }

private:
    friend class World;
    friend class Transform;
    std::string name_;
    int handle_;
    std::vector<SceneObject*> roots_;
};

} // namespace engine
