#pragma once
// Asset: shared data loaded once per process (meshes, materials, clips, controllers, sprites,
// sounds, data assets). Fields hold assets as std::shared_ptr<T>; identity is stable for the run.
#include "engine/core/Object.h"

#include <string>

namespace engine {

class Asset : public Object {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Content path it was loaded from ("" for assets made at run time).
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string name_;
    std::string path_;
};

} // namespace engine
