#pragma once
// `posse --check-content`: loads every scene of the scene list and every template and asset they
// use, and reports each problem as "file: object path: field: what is wrong" (see FileCheck.h and
// SceneRules.h for what is checked), plus the level list's own entries. Nothing runs: scenes are
// built dormant and destroyed again.
#include "app/posse/ContentProblem.h"

#include "engine/platform/CommandLine.h"

#include <cstddef>

namespace posse {

struct ContentCheckSummary {
    size_t scenes = 0, templates = 0, assets = 0;
};

/// Checks the content under the current content root.
ContentProblems CheckContent(ContentCheckSummary* summary = nullptr);

/// The option: prints each problem on stdout and a summary line; 0 when clean, 1 with problems,
/// 2 when there is no content folder.
int RunContentCheck(const engine::HostOptions& options);

} // namespace posse
