#pragma once
// The content root: scenes, templates, project settings and assets are named by paths relative to
// it ("scenes/Level_1.json"). It is "content" (relative to the working directory) unless set; tests
// point it at their fixtures.
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Content {
public:
    static const std::filesystem::path& Root();
    /// Changes the root and forgets the project settings read from the old one.
    static void SetRoot(std::filesystem::path root);
    /// File system path of a content path.
    static std::filesystem::path Resolve(std::string_view contentPath);
    static bool Exists(std::string_view contentPath);
    /// Reads and parses a JSON file of the content; false with a reason naming the file otherwise.
    static bool ReadJson(std::string_view contentPath, nlohmann::json& out, std::string& error);
};

} // namespace engine
