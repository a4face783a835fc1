#pragma once
// Shared helpers of the content generator: the output folder, rounded numbers and JSON files.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace contentgen {

using Json = nlohmann::ordered_json;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265358979f;

/// Rounds to a fixed number of decimals so that files stay small and identical across runs.
inline double R(double v, int decimals = 4) {
    double s = std::pow(10.0, decimals);
    double r = std::round(v * s) / s;
    return r == 0.0 ? 0.0 : r; // no "-0"
}
inline Json J(vec2 v) { return Json::array({R(v.x), R(v.y)}); }
inline Json J(vec3 v) { return Json::array({R(v.x), R(v.y), R(v.z)}); }
inline Json J(vec4 v) { return Json::array({R(v.x), R(v.y), R(v.z), R(v.w)}); }

/// A colour from "#rrggbb" as linear floats in [0, 1] (alpha 1).
vec4 Hex(const char* hex, float alpha = 1.0f);

/// The content folder everything is written under.
void SetOutputRoot(const std::string& root);
const std::string& OutputRoot();
/// Writes `text` at a content path, creating folders; counts the files written.
void WriteText(const std::string& contentPath, const std::string& text);
void WriteJson(const std::string& contentPath, const Json& j, bool compact = false);
void WriteBinary(const std::string& contentPath, const void* data, size_t size);
int FilesWritten();

/// Material options beyond the base colour.
struct MaterialSpec {
    std::string shader = "Lit";
    std::string blend = "Opaque";
    int renderQueue = 0;
    vec4 specColor{0.2f, 0.2f, 0.2f, 0.3f};
    float smoothness = 0.3f;
    vec4 emission{0, 0, 0, 1};
    std::string texture;   ///< content path of _MainTex, empty: none
    bool cullBack = false; ///< closed, outward-wound meshes only: faces turned away are not drawn
};
/// Writes "materials/<name>.material.json" and returns its content path.
std::string WriteMaterial(const std::string& name, vec4 baseColor, const MaterialSpec& spec = {});

// The generator's parts, each writing one kind of content.
void WriteCharacter();
void WriteLevelGeometry();
void WriteAnimation();
void WriteInterfaceImages();
void WriteMenuArt();
void WriteSounds();
void WriteShowcase();
void WriteCrowdTemplates();
void WriteLevelObjects();
void WriteLevelScenes();

} // namespace contentgen
