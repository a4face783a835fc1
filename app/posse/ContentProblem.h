#pragma once
// One problem found in the content, printed as "file: object path: field: what is wrong". The
// object path runs from the file's root object by names ("Windows/Window_Menu/TapPrompt"); the field
// is "Component.field" ("MeshFilter.mesh"), the component type alone, or "-" when neither applies.
#include <string>
#include <vector>

namespace posse {

struct ContentProblem {
    std::string file;
    std::string object;
    std::string field;
    std::string what;

    std::string Text() const;
};

using ContentProblems = std::vector<ContentProblem>;

} // namespace posse
