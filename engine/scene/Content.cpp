/*
 * Turns paths relative to one content root into file system paths and reads JSON files through
 * them. The root is a single process-wide value: Resolve joins it with the given path, Exists
 * tests the joined path, and ReadJson opens a file only after that test. Parse exceptions stop at
 * ReadJson, which reports them as false plus an error text.
 */
#include "engine/scene/Content.h"

#include "engine/core/ResetRegistry.h"
#include "engine/scene/ProjectSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {
namespace {
// A function-local static is built on first use, so static initialisers in other source files may
// already ask for the root.
std::filesystem::path& RootPath() {
    static std::filesystem::path root = "content";
    return root;
}
const bool g_resetRoot = ResetRegistry::Add([] { RootPath() = "content"; });
} // namespace

const std::filesystem::path& Content::Root() { return RootPath(); }

void Content::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
    ProjectSettings::Unload();
}

std::filesystem::path Content::Resolve(std::string_view contentPath) {
    return RootPath() / std::filesystem::path(contentPath);
}

bool Content::Exists(std::string_view contentPath) {
    std::error_code ec;
    // The error_code overload yields false on a file system error instead of throwing.
    return std::filesystem::is_regular_file(Resolve(contentPath), ec);
}

bool Content::ReadJson(std::string_view contentPath, nlohmann::json& out, std::string& error) {
    // Only regular files: a path naming a device or a pipe would be read without end.
    std::ifstream in;
    if (Exists(contentPath)) in.open(Resolve(contentPath), std::ios::binary);
    if (!in.is_open()) {
        error = fmt::format("{}: file not found under the content root '{}'", contentPath, RootPath().string());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The assignment happens only after a complete parse, so on failure the caller's document
        // keeps its old value.
        out = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = fmt::format("{}: not valid JSON (byte {}): {}", contentPath, e.byte, e.what());
        return false;
    } catch (const nlohmann::json::exception& e) { // e.g. a number too large for any number type
        error = fmt::format("{}: not valid JSON: {}", contentPath, e.what());
        return false;
    }
    return true;
}

} // namespace engine
