#pragma once
// Checks a scene or template file as written, before anything is built: every component type
// exists, every field is one the type declares, every reference names an id of the file, and every
// template and asset it names loads. Each template met is checked the same way, once; each asset is
// loaded once. Every problem is reported, not only the first.
#include "app/posse/ContentProblem.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>

namespace posse {

class FileCheck {
public:
    explicit FileCheck(ContentProblems& problems) : problems_(problems) {}

    void Scene(const std::string& path);
    void Template(const std::string& path);
    /// Loads an asset of `type` once; a failure is a problem of `file`, `object`, `field`.
    void AssetUse(const std::type_info& type, const std::string& assetPath, const ContentProblem& where);

    size_t TemplatesChecked() const { return templates_.size(); }
    size_t AssetsChecked() const { return assets_.size(); }

private:
    struct FileContext;
    void Objects(FileContext& file, const nlohmann::json& entries, const std::string& parentPath);
    void Object(FileContext& file, const nlohmann::json& entry, const std::string& parentPath);
    void Component(FileContext& file, const nlohmann::json& entry, const std::string& objectPath);
    void Report(const FileContext& file, const std::string& object, const std::string& field, std::string what);

    ContentProblems& problems_;
    std::set<std::string> templates_;
    std::set<std::string> assets_;
};

} // namespace posse
