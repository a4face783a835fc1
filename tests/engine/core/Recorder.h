/*
 * Turns lifecycle callbacks into "label.hook" strings in one journal shared by all recorders, so a
 * test can compare the order of hooks across objects; Take hands over the entries and empties the
 * journal for the next phase.
 */
#pragma once
// A component that records every hook it receives, for lifecycle-order tests.
#include "engine/core/Core.h"

#include <string>
#include <vector>

namespace test {

inline std::vector<std::string>& Journal() {
    // Being a static inside an inline function, this is one vector for the whole program, even
    // when several test sources include the header.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
public:
    std::string label = "r";
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }
    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnStart() override { Note("OnStart"); }
    void OnFixedStep() override { Note("OnFixedStep"); }
    void OnFrame() override { Note("OnFrame"); }
    void OnLateFrame() override { Note("OnLateFrame"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

inline std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
}

} // namespace test
