/*
 * Turns values built in memory into files below one output folder. WriteMaterial assembles JSON
 * and hands it to WriteJson, which passes its text through WriteText to WriteBinary, the single
 * place where a file is opened and counted. The folder and the count are plain globals shared by
 * all callers, so SetOutputRoot has to run before the first write; files written earlier stay
 * under the default folder.
 */
#include "Common.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace contentgen {
namespace {
std::string g_root = "content";
int g_files = 0;

std::filesystem::path Prepare(const std::string& contentPath) {
    std::filesystem::path p = std::filesystem::path(g_root) / contentPath;
    std::filesystem::create_directories(p.parent_path());
    return p;
}
} // namespace

vec4 Hex(const char* hex, float alpha) {
    unsigned r = 0, g = 0, b = 0;
    // All three pairs must parse, so "#12" throws instead of giving a partly black colour. For
    // "#2f6bff" red is 47 / 255, about 0.184.
    if (std::sscanf(hex, "#%02x%02x%02x", &r, &g, &b) != 3) throw std::runtime_error(std::string("bad colour ") + hex);
    return vec4(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
}

void SetOutputRoot(const std::string& root) { g_root = root; }
const std::string& OutputRoot() { return g_root; }
int FilesWritten() { return g_files; }

void WriteBinary(const std::string& contentPath, const void* data, size_t size) {
    std::ofstream out(Prepare(contentPath), std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + contentPath);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    ++g_files;
}

void WriteText(const std::string& contentPath, const std::string& text) {
    WriteBinary(contentPath, text.data(), text.size());
}

void WriteJson(const std::string& contentPath, const Json& j, bool compact) {
    WriteText(contentPath, (compact ? j.dump() : j.dump(2)) + "\n");
}

std::string WriteMaterial(const std::string& name, vec4 baseColor, const MaterialSpec& spec) {
    Json j;
    j["name"] = name;
    j["shader"] = spec.shader;
    j["blend"] = spec.blend;
    j["renderQueue"] = spec.renderQueue;
    if (spec.cullBack) j["cull"] = "Back";
    j["colors"] = {{"_BaseColor", J(baseColor)}, {"_SpecColor", J(spec.specColor)}};
    // Left out at the default, so this constant must stay equal to the one in MaterialSpec.
    if (spec.emission != vec4(0, 0, 0, 1)) j["colors"]["_EmissionColor"] = J(spec.emission);
    j["floats"] = {{"_Smoothness", R(spec.smoothness)}};
    if (!spec.texture.empty()) j["textures"] = {{"_MainTex", spec.texture}};
    std::string path = "materials/" + name + ".material.json";
    WriteJson(path, j);
    return path;
}

} // namespace contentgen
