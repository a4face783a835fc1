// Registers the graphics asset loaders with the content's asset registry. Paths are content paths.
#include "engine/graphics/AssetFiles.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Content.h"

#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Fills text and returns true, or leaves text alone, sets error and returns false, so loaders can
// return null straight away.
bool ReadContent(const std::string& path, std::string& text, std::string& error) {
    // Only regular files: a path naming a device or a pipe would be read without end.
    std::ifstream in;
    // A path that does not exist leaves the stream closed, so missing and unopenable files share
    // the error branch below. Binary mode hands the parser the bytes without newline translation.
    if (Content::Exists(path)) in.open(Content::Resolve(path), std::ios::binary);
    if (!in.is_open()) {
        error = "asset '" + path + "': cannot read " + Content::Resolve(path).string();
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Resolver given to the material and sprite parsers. Going through the registry sends their
// texture paths to the Texture loader registered below.
std::shared_ptr<Texture> ContentTexture(const std::string& path) { return Assets::Load<Texture>(path); }

// Initialising this constant runs the registrations. The order of such initialisers across source
// files is unspecified, so RegisterLoader has to work before other files' globals are set up.
const bool g_registered = [] {
    Assets::RegisterLoader<Texture>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        if (!Content::Exists(path)) {
            error = "asset '" + path + "': no such image";
            return nullptr;
        }
        auto t = Texture::LoadImageFile(Content::Resolve(path).string());
        if (!t) error = "asset '" + path + "': not a readable image";
        return t;
    });
    Assets::RegisterLoader<Mesh>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        std::string text;
        if (!ReadContent(path, text, error)) return nullptr;
        // Passing error sends parse failures back through the registry instead of the log.
        return ParseMeshJson(text, path, &error);
    });
    Assets::RegisterLoader<Material>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        std::string text;
        if (!ReadContent(path, text, error)) return nullptr;
        return ParseMaterialJson(text, path, ContentTexture, &error);
    });
    Assets::RegisterLoader<Sprite>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        std::string text;
        if (!ReadContent(path, text, error)) return nullptr;
        return ParseSpriteJson(text, path, ContentTexture, &error);
    });
    return true;
}();

} // namespace
} // namespace engine
