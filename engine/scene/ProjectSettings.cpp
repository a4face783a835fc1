#include "engine/scene/ProjectSettings.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Content.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

struct State {
    bool loaded = false;
    nlohmann::json document;
    std::vector<ProjectSettings::SceneEntry> scenes;
    std::vector<std::string> tags;
    uint32_t appliedLayers = 0;  // layers named by us, cleared again on unload
};

State& S() {
    static State s;
    return s;
}

void ClearAppliedLayers() {
    State& s = S();
    for (int i = 1; i < kLayerCount; ++i)
        if (s.appliedLayers & (1u << i)) Layers::SetLayerName(i, "");
    Layers::SetLayerName(0, "Default");
    s.appliedLayers = 0;
}

const bool g_resetSettings = ResetRegistry::Add([] { ProjectSettings::Unload(); });

std::string StemOf(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool ReadScenes(const nlohmann::json& list, std::vector<ProjectSettings::SceneEntry>& out, std::string& error) {
    if (list.is_null()) return true;
    if (!list.is_array()) {
        error = "'scenes' must be a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        ProjectSettings::SceneEntry entry;
        if (e.is_string()) {
            entry.file = e.get<std::string>();
            entry.name = StemOf(entry.file);
        } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
            entry.file = e["file"].get<std::string>();
            entry.name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : StemOf(entry.file);
        } else {
            error = fmt::format("scenes[{}] must be a file path or {{\"name\": ..., \"file\": ...}}", i);
            return false;
        }
        // Scenes load by name: a second entry of the same name could never be loaded.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].name == entry.name) {
                error = fmt::format("scenes[{}]: the name '{}' is already used by scenes[{}]", i, entry.name, k);
                return false;
            }
        out.push_back(std::move(entry));
    }
    return true;
}

bool ReadLayers(const nlohmann::json& layers, std::string names[kLayerCount], std::string& error) {
    if (layers.is_null()) return true;
    auto put = [&](long index, const nlohmann::json& name) {
        if (!IsLayer(index) || !name.is_string()) {
            error = fmt::format("layer entry {} must name a layer 0..{} with a string", index, kLayerCount - 1);
            return false;
        }
        names[index] = name.get<std::string>();
        return true;
    };
    if (layers.is_array()) {
        for (size_t i = 0; i < layers.size(); ++i)
            if (!put(static_cast<long>(i), layers[i])) return false;
        return true;
    }
    if (layers.is_object()) {
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            char* end = nullptr;
            long index = std::strtol(it.key().c_str(), &end, 10);
            if (it.key().empty() || *end != '\0') index = -1;
            if (!put(index, it.value())) return false;
        }
        return true;
    }
    error = "'layers' must be a list or an object of index to name";
    return false;
}

bool EnsureLoaded() {
    if (!S().loaded) return ProjectSettings::Load();
    return true;
}

} // namespace

bool ProjectSettings::Load() {
    Unload();
    State& s = S();
    s.loaded = true;  // even when it fails: one error per content root, not one per lookup
    nlohmann::json doc;
    std::string error;
    if (!Content::ReadJson("project.json", doc, error)) {
        Log::Error("Project settings: {}", error);
        return false;
    }
    std::vector<SceneEntry> scenes;
    std::vector<std::string> tags;
    std::string layerNames[kLayerCount];
    bool ok = doc.is_object();
    if (!ok) error = "the file must hold a JSON object";
    if (ok) ok = ReadScenes(doc.contains("scenes") ? doc["scenes"] : nlohmann::json(), scenes, error);
    if (ok) ok = ReadLayers(doc.contains("layers") ? doc["layers"] : nlohmann::json(), layerNames, error);
    if (ok && doc.contains("tags")) {
        const auto& t = doc["tags"];
        ok = t.is_array() && std::all_of(t.begin(), t.end(), [](const auto& v) { return v.is_string(); });
        if (ok)
            for (const auto& v : t) tags.push_back(v.get<std::string>());
        else
            error = "'tags' must be a list of strings";
    }
    if (!ok) {
        Log::Error("Project settings: project.json: {}", error);
        return false;
    }
    s.document = std::move(doc);
    s.scenes = std::move(scenes);
    s.tags = std::move(tags);
    for (int i = 1; i < kLayerCount; ++i)
        if (!layerNames[i].empty()) {
            Layers::SetLayerName(i, layerNames[i]);
            s.appliedLayers |= 1u << i;
        }
    return true;
}

void ProjectSettings::Unload() {
    ClearAppliedLayers();
    S() = State{};
}

bool ProjectSettings::Loaded() { return S().loaded; }

void ProjectSettings::Prepare() {
    if (!S().loaded && Content::Exists("project.json")) Load();
}

const std::vector<ProjectSettings::SceneEntry>& ProjectSettings::Scenes() {
    EnsureLoaded();
    return S().scenes;
}

bool ProjectSettings::HasScene(std::string_view name) { return !ScenePath(name).empty(); }

std::string ProjectSettings::ScenePath(std::string_view name) {
    for (const auto& e : Scenes())
        if (e.name == name) return e.file;
    return {};
}

const std::vector<std::string>& ProjectSettings::Tags() {
    EnsureLoaded();
    return S().tags;
}

const nlohmann::json& ProjectSettings::Section(std::string_view name) {
    static const nlohmann::json none;
    EnsureLoaded();
    const auto& doc = S().document;
    if (!doc.is_object()) return none;
    auto it = doc.find(name);
    return it == doc.end() ? none : *it;
}

} // namespace engine
