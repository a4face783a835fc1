/*
 * Loads project.json once and serves its scene list, tags and raw sections from one shared State.
 * The getters load on first use through EnsureLoaded, while Prepare loads only if the file exists.
 * Load parses into local variables and commits them after everything has passed, so a bad file
 * leaves the settings empty rather than half filled. Layer names go to the global Layers table,
 * and State remembers which were set so that Unload can clear them.
 */
#include "engine/scene/ProjectSettings.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/scene/Content.h"
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

// `loaded` means that a load was attempted, not that it succeeded. After a failure the document is
// null and the lists are empty.
struct State {
    bool loaded = false;
    nlohmann::json document;
    std::vector<ProjectSettings::SceneEntry> scenes;
    std::vector<std::string> tags;
    uint32_t appliedLayers = 0; // layers named by us, cleared again on unload
};

State& S() {
    static State s;
    return s;
}

void ClearAppliedLayers() {
    State& s = S();
    // Only layers whose bit is set are cleared, so names given by other code survive. Layer 0 has
    // no bit and gets its default name back each time.
    for (int i = 1; i < kLayerCount; ++i)
        if (s.appliedLayers & (1u << i)) Layers::SetLayerName(i, "");
    Layers::SetLayerName(0, "Default");
    s.appliedLayers = 0;
}

// The constant exists for its initialiser, which registers the unload with the reset registry at
// program start.
const bool g_resetSettings = ResetRegistry::Add([] { ProjectSettings::Unload(); });

std::string StemOf(const std::string& file) {
    std::string name = std::filesystem::path(file).filename().string();
    // Cuts at the first dot, not the last, so "scenes/Level1.scene.json" gives "Level1".
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

using namespace jsonread;

void ReadScenes(const nlohmann::json* list, std::vector<ProjectSettings::SceneEntry>& out) {
    if (!list) return;
    if (!list->is_array()) Fail("scenes: expected a list");
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        ProjectSettings::SceneEntry entry;
        if (e.is_string()) {
            entry.file = e.get<std::string>();
            entry.name = StemOf(entry.file);
        } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
            entry.file = e["file"].get<std::string>();
            entry.name =
                e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : StemOf(entry.file);
        } else {
            Fail("{}: expected a file path or {{\"name\": ..., \"file\": ...}}", At("scenes", i));
        }
        // Scenes load by name: a second entry of the same name could never be loaded.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].name == entry.name)
                Fail("{}: the name '{}' is already used by scenes[{}]", At("scenes", i), entry.name, k);
        // Each list item adds exactly one entry or throws, so the position `k` in the error above
        // is also the index in the JSON list.
        out.push_back(std::move(entry));
    }
}

// Accepts a list, where the position is the layer index, or an object such as {"3": "Water"}.
// Layers not mentioned keep an empty string, which Load takes as "not named".
void ReadLayers(const nlohmann::json* layers, std::string names[kLayerCount]) {
    if (!layers) return;
    auto put = [&](long index, const nlohmann::json& name, const std::string& where) {
        if (!IsLayer(index) || !name.is_string())
            Fail("{}: expected a layer 0..{} named with a text", where, kLayerCount - 1);
        names[index] = name.get<std::string>();
    };
    if (layers->is_array()) {
        for (size_t i = 0; i < layers->size(); ++i) put(static_cast<long>(i), (*layers)[i], At("layers", i));
        return;
    }
    if (!layers->is_object()) Fail("layers: expected a list or an object of index to name");
    for (auto it = layers->begin(); it != layers->end(); ++it) {
        char* end = nullptr;
        long index = std::strtol(it.key().c_str(), &end, 10);
        // The whole key must be a number: "3x" stops at the "x" and becomes -1. The empty key
        // needs its own test, because strtol returns 0 for it with `end` at the terminator.
        if (it.key().empty() || *end != '\0') index = -1;
        put(index, it.value(), At("layers", it.key()));
    }
}

void ReadTags(const nlohmann::json* list, std::vector<std::string>& out) {
    if (!list) return;
    if (!list->is_array()) Fail("tags: expected a list of texts");
    for (size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_string()) Fail("{}: expected a text", At("tags", i));
        out.push_back((*list)[i].get<std::string>());
    }
}

// Returns true after an earlier failed load as well, since `loaded` is set then too; the getters
// ignore the result and return what State holds.
bool EnsureLoaded() {
    if (!S().loaded) return ProjectSettings::Load();
    return true;
}

} // namespace

bool ProjectSettings::Load() {
    // Clears the layer names of the previous load first, so a reload does not leave names that the
    // new file no longer has.
    Unload();
    State& s = S();
    s.loaded = true; // even when it fails: one error per content root, not one per lookup
    nlohmann::json doc;
    std::string error;
    if (!Content::ReadJson("project.json", doc, error)) {
        Log::Error("Project settings: {}", error);
        return false;
    }
    std::vector<SceneEntry> scenes;
    std::vector<std::string> tags;
    std::string layerNames[kLayerCount];
    // Fills only the locals above. The readers throw on bad data, and Guarded turns that into
    // `error` before State or Layers has been changed.
    auto read = [&] {
        RequireObject(doc, "");
        ReadScenes(Member(doc, "scenes"), scenes);
        ReadLayers(Member(doc, "layers"), layerNames);
        ReadTags(Member(doc, "tags"), tags);
    };
    if (!Guarded("project.json", read, error)) {
        Log::Error("Project settings: {}", error);
        return false;
    }
    s.document = std::move(doc);
    s.scenes = std::move(scenes);
    s.tags = std::move(tags);
    // Starts at 1: a name for layer 0 is checked by ReadLayers but not applied.
    for (int i = 1; i < kLayerCount; ++i)
        if (!layerNames[i].empty()) {
            Layers::SetLayerName(i, layerNames[i]);
            s.appliedLayers |= 1u << i;
        }
    return true;
}

void ProjectSettings::Unload() {
    // Must come before the reset, which wipes the `appliedLayers` bits it reads.
    ClearAppliedLayers();
    S() = State{};
}

bool ProjectSettings::Loaded() { return S().loaded; }

void ProjectSettings::Prepare() {
    // Without a project file nothing is loaded and no error is logged, unlike in the getters.
    if (!S().loaded && Content::Exists("project.json")) Load();
}

const std::vector<ProjectSettings::SceneEntry>& ProjectSettings::Scenes() {
    EnsureLoaded();
    return S().scenes;
}

// An entry with an empty file path counts as absent, because ScenePath returns an empty text for
// an unknown name.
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

// Gives a null value when the section is missing or the load failed. Otherwise the reference
// points into the loaded document and must not be kept across Load or Unload.
const nlohmann::json& ProjectSettings::Section(std::string_view name) {
    static const nlohmann::json none;
    EnsureLoaded();
    const auto& doc = S().document;
    if (!doc.is_object()) return none;
    auto it = doc.find(name);
    return it == doc.end() ? none : *it;
}

} // namespace engine
