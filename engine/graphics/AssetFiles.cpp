/*
 * Turns JSON text into meshes, materials and sprites, and writes meshes back to JSON. Each loader
 * reads its whole file into a string and hands it to the matching parser, which does its work in a
 * lambda run by Guard. A problem found while parsing ends that lambda, so the caller gets null and
 * a message instead of a half-filled object. Textures named by materials and sprites go through
 * the caller's resolver, or are loaded directly from the given path when there is none. Nothing is
 * cached or shared between calls.
 */
#include "engine/graphics/AssetFiles.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonRead.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {
namespace {
using json = nlohmann::json;

using namespace jsonread;

bool ReadText(const std::string& path, std::string& out) {
    std::error_code ec;
    // The error_code overload reports a missing or unreachable path as false instead of throwing,
    // so callers need to handle only the return value.
    if (!std::filesystem::is_regular_file(path, ec)) return false; // a device or a pipe would never end
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // An empty file still returns true with empty text; json::parse then rejects it, so it is
    // reported as bad data and not as an unreadable file.
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string BaseName(const std::string& path) {
    std::string n = std::filesystem::path(path).filename().string();
    // The longer endings must come before plain ".json", or "crate.mesh.json" would become
    // "crate.mesh" instead of "crate". The size test keeps a name from being cut to nothing:
    // ".json" stays ".json".
    for (const char* ext : {".mesh.json", ".material.json", ".sprite.json", ".json"})
        if (n.size() > strlen(ext) && n.ends_with(ext)) return n.substr(0, n.size() - strlen(ext));
    return n;
}

constexpr int64_t kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
// Passing the limits of int to Whole is what lets the cast keep the value unchanged.
int Int(const json& v, std::string_view where, size_t index) {
    return static_cast<int>(Whole(v, where, index, kIntMin, kIntMax));
}
float FloatField(const json& j, const char* field, float fallback) { return NumberOr(j, field, fallback, ""); }

// Reads a list of N-float tuples, nested or flat.
template <int N, class T> void ReadTuples(const json& j, const char* field, std::vector<T>& out) {
    // A missing field leaves `out` as it was, while a present but empty list clears it.
    if (!j.contains(field)) return;
    const json& a = j.at(field);
    if (!a.is_array()) Fail("{}: expected a list", field);
    out.clear();
    auto put = [&](const float* v) {
        T t{};
        // T has to be laid out as N consecutive floats with no other members in front, since the
        // values are written straight over its memory.
        float* dst = reinterpret_cast<float*>(&t);
        for (int k = 0; k < N; ++k) dst[k] = v[k];
        out.push_back(t);
    };
    // The first element decides the form for the whole list, so the two cannot be mixed. An empty
    // list takes the flat branch and yields no tuples.
    if (!a.empty() && a[0].is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            float v[N];
            if (!a[i].is_array() || a[i].size() != N) Fail("{}: expected a list of {} numbers", At(field, i), N);
            for (int k = 0; k < N; ++k) v[k] = Number(a[i][k], field, i);
            put(v);
        }
    } else {
        // With N = 3, six numbers give two tuples and seven are refused. The index passed to
        // Number here is the position in the flat list, whereas the nested form passes the tuple's
        // index.
        if (a.size() % N != 0) Fail("{}: expected a multiple of {} numbers", field, N);
        for (size_t i = 0; i < a.size(); i += N) {
            float v[N];
            for (int k = 0; k < N; ++k) v[k] = Number(a[i + k], field, i + k);
            put(v);
        }
    }
}

// Three components are accepted as an opaque colour: alpha becomes 1.
Color ReadColor(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail("{}: expected [r, g, b, a]", where);
    return {Number(j[0], where, 0), Number(j[1], where, 1), Number(j[2], where, 2),
            j.size() == 4 ? Number(j[3], where, 3) : 1.0f};
}

// Runs a parser; bad data goes to `error` when given, else to the log.
template <class T, class F> std::shared_ptr<T> Guard(const std::string& source, std::string* error, F&& parse) {
    // `parse` runs inside Guarded, which fills `why` on failure. On success `error` is left
    // untouched, so a caller should test the returned pointer and not the string.
    std::shared_ptr<T> out;
    std::string why;
    if (Guarded(
            source, [&] { out = parse(); }, why))
        return out;
    if (error)
        *error = why;
    else
        Log::Error("{}", why);
    return nullptr;
}

std::shared_ptr<Texture> Resolve(const TextureResolver& r, const std::string& path) {
    if (r) return r(path);
    return Texture::LoadImageFile(path);
}
} // namespace

std::shared_ptr<Mesh> ParseMeshJson(std::string_view text, const std::string& source, std::string* error) {
    return Guard<Mesh>(source, error, [&]() -> std::shared_ptr<Mesh> {
        json j = json::parse(text);
        RequireObject(j, "");
        auto m = std::make_shared<Mesh>();
        // The file's base name is used only when "name" is absent; a name that is not a string
        // throws and fails the parse.
        m->SetName(j.value("name", BaseName(source)));
        ReadTuples<3>(j, "positions", m->positions);
        ReadTuples<3>(j, "normals", m->normals);
        ReadTuples<2>(j, "uv0", m->uv0);
        ReadTuples<4>(j, "uv2", m->uv2);
        ReadTuples<4>(j, "colors", m->colors);
        ReadTuples<16>(j, "bindPoses", m->bindPoses);
        if (j.contains("boneNames")) m->boneNames = j.at("boneNames").get<std::vector<std::string>>();
        if (j.contains("boneWeights")) {
            const json& a = j.at("boneWeights");
            if (!a.is_array()) Fail("boneWeights: expected a list");
            // Two forms are accepted, chosen by the first element: objects such as {"index": [0,
            // 3], "weight": [0.7, 0.3]}, or one flat list of numbers.
            if (!a.empty() && a[0].is_object()) {
                for (size_t i = 0; i < a.size(); ++i) {
                    const json& e = a[i];
                    BoneWeight w;
                    // Fewer than four pairs may follow, so the weights are zeroed first and the
                    // unlisted slots have no influence.
                    w.weight = {0, 0, 0, 0};
                    const json& idx = e.at("index");
                    const json& wt = e.at("weight");
                    if (!idx.is_array() || !wt.is_array() || idx.size() > 4 || wt.size() != idx.size())
                        Fail("boneWeights[{}]: expected up to 4 index/weight pairs", i);
                    std::string where = At("boneWeights", i);
                    for (size_t k = 0; k < idx.size(); ++k) {
                        w.index[k] = Int(idx[k], At(where, "index"), k);
                        w.weight[k] = Number(wt[k], At(where, "weight"), k);
                    }
                    m->boneWeights.push_back(w);
                }
            } else {
                // Each vertex takes eight numbers, four indices and then four weights. For the
                // second vertex i is 8, so its indices are at 8 to 11 and its weights at 12 to 15.
                // MeshToJson writes this same order.
                if (a.size() % 8 != 0) Fail("boneWeights: expected 4 indices and 4 weights per vertex");
                for (size_t i = 0; i < a.size(); i += 8) {
                    BoneWeight w;
                    for (size_t k = 0; k < 4; ++k) {
                        w.index[k] = Int(a[i + k], "boneWeights", i + k);
                        w.weight[k] = Number(a[i + 4 + k], "boneWeights", i + 4 + k);
                    }
                    m->boneWeights.push_back(w);
                }
            }
        }
        if (j.contains("submeshes")) {
            const json& list = j.at("submeshes");
            if (!list.is_array()) Fail("submeshes: expected a list");
            for (size_t s = 0; s < list.size(); ++s) {
                std::string where = At("submeshes", s);
                if (!list[s].is_array()) Fail("{}: expected a list of vertex indices", where);
                auto& indices = m->submeshes.emplace_back();
                indices.reserve(list[s].size());
                for (size_t i = 0; i < list[s].size(); ++i)
                    indices.push_back(static_cast<uint32_t>(Whole(list[s][i], where, i, 0, UINT32_MAX)));
            }
        }
        // Validation comes before the normals are computed, so RecalculateNormals only works on a
        // mesh whose data has passed it. Normals given in the file are kept.
        if (std::string err = m->Validate(); !err.empty()) FailText(err);
        if (m->normals.empty() && !m->submeshes.empty()) m->RecalculateNormals();
        m->SetPath(source);
        return m;
    });
}

std::shared_ptr<Mesh> LoadMeshFile(const std::string& path) {
    std::string text;
    if (!ReadText(path, text)) {
        Log::Error("{}: cannot read mesh file", path);
        return nullptr;
    }
    // No error string is passed, so bad data is logged by Guard and the caller just sees null.
    return ParseMeshJson(text, path);
}

// Writes the flat forms that ParseMeshJson reads. Empty optional lists are left out, while
// positions and submeshes are always written. A mesh saved without normals but with submeshes gets
// computed ones when it is parsed again. The path is not stored, because the parser sets it from
// its source.
std::string MeshToJson(const Mesh& m) {
    json j;
    j["name"] = m.Name();
    // Reads each element as n consecutive floats, the reverse of ReadTuples; n must match the
    // tuple size used there for the same field.
    auto flat = [](const auto& v, int n) {
        json a = json::array();
        for (auto& e : v) {
            const float* f = reinterpret_cast<const float*>(&e);
            for (int k = 0; k < n; ++k) a.push_back(f[k]);
        }
        return a;
    };
    j["positions"] = flat(m.positions, 3);
    if (!m.normals.empty()) j["normals"] = flat(m.normals, 3);
    if (!m.uv0.empty()) j["uv0"] = flat(m.uv0, 2);
    if (!m.uv2.empty()) j["uv2"] = flat(m.uv2, 4);
    if (!m.colors.empty()) j["colors"] = flat(m.colors, 4);
    if (!m.bindPoses.empty()) j["bindPoses"] = flat(m.bindPoses, 16);
    if (!m.boneNames.empty()) j["boneNames"] = m.boneNames;
    if (!m.boneWeights.empty()) {
        json a = json::array();
        for (auto& w : m.boneWeights) {
            for (int k = 0; k < 4; ++k) a.push_back(w.index[k]);
            for (int k = 0; k < 4; ++k) a.push_back(w.weight[k]);
        }
        j["boneWeights"] = a;
    }
    j["submeshes"] = m.submeshes;
    return j.dump();
}

std::shared_ptr<Material> ParseMaterialJson(std::string_view text, const std::string& source,
                                            const TextureResolver& resolveTexture, std::string* error) {
    return Guard<Material>(source, error, [&]() -> std::shared_ptr<Material> {
        json j = json::parse(text);
        RequireObject(j, "");
        auto m = std::make_shared<Material>();
        m->SetName(j.value("name", BaseName(source)));
        // Absent settings fall back to "Lit", "Opaque" and "Off", but an unknown blend or cull
        // word fails the whole material instead of falling back.
        m->shader = j.value("shader", std::string("Lit"));
        std::string blend = j.value("blend", std::string("Opaque"));
        if (blend == "Opaque")
            m->blend = BlendMode::Opaque;
        else if (blend == "Alpha")
            m->blend = BlendMode::Alpha;
        else if (blend == "Additive")
            m->blend = BlendMode::Additive;
        else
            Fail("blend: expected Opaque, Alpha or Additive, not '{}'", blend);
        std::string cull = j.value("cull", std::string("Off"));
        if (cull == "Back")
            m->cullBackFaces = true;
        else if (cull != "Off")
            Fail("cull: expected Off or Back, not '{}'", cull);
        // Without this field the material keeps the queue it was constructed with.
        if (const json* q = Member(j, "renderQueue"))
            m->renderQueue = static_cast<int>(Whole(*q, "renderQueue", kIntMin, kIntMax));
        if (j.contains("colors"))
            for (auto& [k, v] : j.at("colors").items()) m->SetColor(k, ReadColor(v, At("colors", k)));
        if (j.contains("floats"))
            for (auto& [k, v] : j.at("floats").items()) m->SetFloat(k, Number(v, At("floats", k)));
        if (j.contains("textures"))
            for (auto& [k, v] : j.at("textures").items()) {
                auto t = Resolve(resolveTexture, v.get<std::string>());
                // One texture that cannot be loaded fails the whole material, so a returned
                // material has every texture its file names.
                if (!t) Fail("{}: the texture could not be loaded from '{}'", At("textures", k), v.get<std::string>());
                m->SetTexture(k, t);
            }
        m->SetPath(source);
        return m;
    });
}

std::shared_ptr<Material> LoadMaterialFile(const std::string& path, const TextureResolver& resolveTexture) {
    std::string text;
    if (!ReadText(path, text)) {
        Log::Error("{}: cannot read material file", path);
        return nullptr;
    }
    return ParseMaterialJson(text, path, resolveTexture);
}

std::shared_ptr<Sprite> ParseSpriteJson(std::string_view text, const std::string& source,
                                        const TextureResolver& resolveTexture, std::string* error) {
    return Guard<Sprite>(source, error, [&]() -> std::shared_ptr<Sprite> {
        json j = json::parse(text);
        RequireObject(j, "");
        std::shared_ptr<Texture> tex;
        // A sprite may have no texture at all, but one that is named and cannot be loaded is an
        // error.
        if (j.contains("texture")) {
            tex = Resolve(resolveTexture, j.at("texture").get<std::string>());
            if (!tex) Fail("texture: could not be loaded from '{}'", j.at("texture").get<std::string>());
        }
        // `def` must hold n values, because the results are indexed up to n - 1 below whichever
        // way they were obtained.
        auto vec = [&](const char* f, int n, std::vector<float> def) {
            if (!j.contains(f)) return def;
            const json& a = j.at(f);
            std::vector<float> v(static_cast<size_t>(n));
            Numbers(a, f, v.data(), v.size());
            return v;
        };
        // The default rect covers the whole texture: 256 by 128 pixels gives {0, 0, 256, 128}.
        // Without a texture it is a 1 by 1 rect, and pixelsPerUnit then defaults to 1 instead of
        // 100.
        float tw = tex ? static_cast<float>(tex->Width()) : 1.0f, th = tex ? static_cast<float>(tex->Height()) : 1.0f;
        auto r = vec("rect", 4, {0, 0, tw, th});
        auto p = vec("pivot", 2, {0.5f, 0.5f});
        auto b = vec("border", 4, {0, 0, 0, 0});
        float ppu = FloatField(j, "pixelsPerUnit", tex ? 100.0f : 1.0f);
        // Zero and negative values are refused here, before Sprite::Create receives the scale.
        if (ppu <= 0) Fail("pixelsPerUnit: expected a positive number");
        auto s = Sprite::Create(tex, {r[0], r[1], r[2], r[3]}, {p[0], p[1]}, ppu, {b[0], b[1], b[2], b[3]});
        s->SetName(j.value("name", BaseName(source)));
        s->SetPath(source);
        return s;
    });
}

std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, const TextureResolver& resolveTexture) {
    std::string text;
    if (!ReadText(path, text)) {
        Log::Error("{}: cannot read sprite file", path);
        return nullptr;
    }
    return ParseSpriteJson(text, path, resolveTexture);
}

} // namespace engine
