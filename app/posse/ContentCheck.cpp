/*
 * Checks a content folder without running the game and turns the result into an exit code. The
 * level list is read first, because the scene names it yields decide which scenes are checked as
 * levels. Each listed scene then passes through the file check, a dormant build and the scene
 * rules, and a failure at one stage skips the later ones for that scene. All stages append to one
 * problem list, which is printed at the end.
 */
#include "app/posse/ContentCheck.h"

#include "app/posse/FileCheck.h"
#include "app/posse/LevelList.h"
#include "app/posse/SceneRules.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneFile.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>

#ifndef POSSE_CONTENT_DIR
// Used when the build defines no folder; being relative, it resolves against the working
// directory.
#define POSSE_CONTENT_DIR "content"
#endif

namespace posse {
namespace {

/// The level list's own entries: each names a listed scene, and the loop starts inside the list.
std::set<std::string> CheckLevelList(ContentProblems& problems) {
    // Stays empty on the early returns below, so no scene is then passed on as a level.
    std::set<std::string> levelScenes;
    std::string error;
    const std::string path = BootLevelListPath(error);
    if (path.empty()) {
        problems.push_back({"project.json", "", "scenes", error});
        return levelScenes;
    }
    auto levels = BootLevelList(error);
    if (!levels) {
        problems.push_back({path, "", "", error});
        return levelScenes;
    }
    const auto& list = levels->_levels;
    if (list.empty()) problems.push_back({path, "", "_levels", "the level list is empty"});
    // The upper bound is tested only when there are entries, so an empty list is not reported
    // twice for an offset of 0. With 5 entries, 0 to 4 pass and 5 is reported.
    if (levels->loopOffset < 0 || (!list.empty() && levels->loopOffset >= static_cast<int>(list.size())))
        problems.push_back(
            {path, "", "loopOffset",
             fmt::format("{} is outside the list (0 to {})", levels->loopOffset, static_cast<int>(list.size()) - 1)});
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = fmt::format("_levels[{}].sceneName", i);
        if (!list[i])
            problems.push_back({path, "", fmt::format("_levels[{}]", i), "empty entry"});
        else if (!engine::ProjectSettings::HasScene(list[i]->SceneName()))
            problems.push_back(
                {path, "", field, fmt::format("scene '{}' is not in the scene list", list[i]->SceneName())});
        else
            levelScenes.insert(list[i]->SceneName());
    }
    return levelScenes;
}

/// A scene builder's error ("file: object 'Box' (id 1), component 'BoxCollider', field 'size': why")
/// in the problem's form.
ContentProblem FromBuildError(const std::string& file, std::string error) {
    const std::string prefix = file + ": ";
    if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
    // The id, path, component and field are each optional. "object 'Box' (id 1), component
    // 'BoxCollider', field 'size': why" gives object "Box", field "BoxCollider.size" and text
    // "why"; a path 'Lid' would make the object "Box/Lid".
    static const std::regex form(
        R"(^object '([^']*)'(?: \(id -?\d+\))?(?:, path '([^']*)')?(?:, component '([^']*)')?(?:, field '([^']*)')?: (.*)$)");
    // The matches point into `error`, so it must stay unchanged until the return. Text of another
    // form is kept whole as the description.
    std::smatch m;
    if (!std::regex_match(error, m, form)) return {file, "", "", error};
    std::string object = m[1].str() + (m[2].matched ? "/" + m[2].str() : "");
    std::string field = m[3].matched ? m[3].str() + (m[4].matched ? "." + m[4].str() : "") : m[4].str();
    return {file, object, field, m[5].str()};
}

} // namespace

ContentProblems CheckContent(ContentCheckSummary* summary) {
    ContentProblems problems;
    if (!engine::ProjectSettings::Load()) {
        problems.push_back({"project.json", "", "", "missing or unreadable (the log says why)"});
        return problems;
    }
    const std::set<std::string> levelScenes = CheckLevelList(problems);
    FileCheck files(problems);
    size_t scenes = 0;
    for (const auto& entry : engine::ProjectSettings::Scenes()) {
        ++scenes;
        // The list is shared by all scenes, so only growth since this point tells that this scene
        // has failed.
        const size_t before = problems.size();
        files.Scene(entry.file);
        if (problems.size() != before) continue; // built, it would only stop at the first of them
        std::vector<engine::SceneObject*> roots;
        std::string error;
        engine::LogCapture quiet; // unknown keys and the like are warnings the file check reported
        if (!engine::SceneFile::Build(entry.file, roots, error)) {
            problems.push_back(FromBuildError(entry.file, error));
            continue;
        }
        CheckSceneRules({entry.file, roots, levelScenes.count(entry.name) > 0}, problems);
        // The rules read the built objects, so these go only afterwards; the problems hold their
        // own strings and outlast them.
        for (engine::SceneObject* root : roots) engine::World::Get().DestroyDormant(*root);
    }
    // Scenes that failed are counted too. When the project settings do not load, the summary is
    // left as the caller set it.
    if (summary) *summary = {scenes, files.TemplatesChecked(), files.AssetsChecked()};
    return problems;
}

int RunContentCheck(const engine::HostOptions& options) {
    engine::Log::SetStderrLevel(options.quiet ? engine::LogLevel::Warning : engine::LogLevel::Info);
    std::filesystem::path root = options.contentDir.empty() ? POSSE_CONTENT_DIR : options.contentDir;
    if (!std::filesystem::is_directory(root)) {
        engine::Log::Error("Content folder '{}' not found", root.string());
        return 2;
    }
    engine::Content::SetRoot(root);
    ContentCheckSummary summary;
    const ContentProblems problems = CheckContent(&summary);
    for (const auto& p : problems) std::printf("%s\n", p.Text().c_str());
    // Pushes the buffered problem lines out before the summary is logged, which keeps them in
    // order when both streams share a terminal.
    std::fflush(stdout);
    if (problems.empty())
        engine::Log::Info("Content is clean: {} scenes, {} templates, {} assets checked", summary.scenes,
                          summary.templates, summary.assets);
    else
        engine::Log::Warning("{} content problem(s) found", problems.size());
    return problems.empty() ? 0 : 1;
}

} // namespace posse
