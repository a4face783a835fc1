/*
 * Checks a built scene in two stages. CheckSceneRules walks each root's tree, testing components
 * one by one and collecting the objects and level markers; the crowd rules, and for a level the
 * navmesh and marker rules, then run on the full collections. For one component, CheckComponent
 * reads the field values, sorts the texts into animator state and parameter names, picks an
 * animator and looks the names and the listened-for events up in its controller. Findings are
 * appended to the caller's list.
 */
#include "app/posse/SceneRules.h"

#include "app/posse/CrowdRules.h"
#include "app/posse/FieldValues.h"
#include "app/posse/NavRules.h"

#include "Runtime/LevelSystem/Level.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/core/EventMethods.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>

namespace posse {
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    // The length test must come first: with a shorter s the unsigned subtraction would wrap and
    // substr would throw.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

/// Fields that name animator parameters without saying so in their names.
const std::map<std::string, std::vector<std::string>, std::less<>> kParameterFields = {
    {"Ostrane.Runtime.CharacterSystem.CharacterAnimator",
     {"verticalName", "horizontalName", "movementName", "speedName", "attackSpeedName", "offsetName"}},
};

struct Named {
    std::string field, value;
};

/// The animator states and parameters a component names, by its fields' names.
void NamedParts(const std::string& type, const FieldValues& values, std::vector<Named>& states,
                std::vector<Named>& parameters) {
    auto extra = kParameterFields.find(type);
    for (const auto& [field, value] : values.texts) {
        if (value.empty()) continue;
        // Fields in the table must match by their whole path, while the suffix tests below also
        // accept nested fields such as `settings.idleStateName`.
        const bool listed = extra != kParameterFields.end() &&
                            std::find(extra->second.begin(), extra->second.end(), field) != extra->second.end();
        // `attackStateNames[1]` counts as a state because it ends in `]` and holds `StateNames[`;
        // `runParameterName` falls through to the parameters.
        if (EndsWith(field, "StateName") || (EndsWith(field, "]") && field.find("StateNames[") != std::string::npos))
            states.push_back({field, value});
        else if (EndsWith(field, "ParameterName") || listed)
            parameters.push_back({field, value});
    }
}

// Looks through the clips the controller holds, whether or not a state plays them, and skips empty
// slots.
bool ClipsRaise(const engine::AnimatorController& controller, std::string_view event) {
    for (const auto& clip : controller.clips)
        if (clip)
            for (const auto& e : clip->events)
                if (e.name == event) return true;
    return false;
}

void CheckComponent(const std::string& file, engine::Component& c, ContentProblems& out) {
    if (dynamic_cast<engine::Animator*>(&c)) return;
    const std::string path = ObjectPath(c.Owner());
    const std::string type = c.TypeName();
    const FieldValues values = FieldValues::Of(c);
    // Bit 0 is the Default layer: a mask of 5 (binary 101) is reported, one of 6 (binary 110) is
    // not.
    for (const auto& [field, bits] : values.masks)
        // A camera's culling mask draws layers; it searches nothing.
        if (field != "cullingMask" && (bits & 1u))
            out.push_back({file, path, type + "." + field,
                           "the query mask holds the \"Default\" layer, where dead enemies go; leave it out"});
    std::vector<Named> states, parameters;
    NamedParts(type, values, states, parameters);

    engine::Animator* animator = nullptr; // the one the component names, else its object's
    // References are kept sorted by field path, so with several animators the first field in that
    // order wins; unset references and other objects cast to null and are passed over.
    for (const auto& [field, target] : values.references)
        if (!animator) animator = dynamic_cast<engine::Animator*>(target);
    if (!animator) animator = c.Owner().GetComponent<engine::Animator>();
    const auto events = engine::EventMethods::Of(c).Names();
    if (states.empty() && parameters.empty() && (events.empty() || !animator)) return;
    if (!animator || !animator->Controller()) {
        const auto& first = states.empty() ? parameters.front() : states.front();
        out.push_back({file, path, type + "." + first.field,
                       fmt::format("names animator state or parameter '{}' but drives no animator with a controller",
                                   first.value)});
        return;
    }
    const engine::AnimatorController& controller = *animator->Controller();
    const std::string controllerName = controller.Path().empty() ? "its controller" : controller.Path();
    for (const auto& s : states)
        if (controller.FindState(engine::AnimatorHash(s.value)) < 0)
            out.push_back(
                {file, path, type + "." + s.field, fmt::format("{} has no state '{}'", controllerName, s.value)});
    for (const auto& p : parameters)
        if (controller.FindParameter(engine::AnimatorHash(p.value)) < 0)
            out.push_back(
                {file, path, type + "." + p.field, fmt::format("{} has no parameter '{}'", controllerName, p.value)});
    for (auto e : events)
        if (!ClipsRaise(controller, e))
            out.push_back(
                {file, path, type,
                 fmt::format("listens for the animation event '{}', which no clip of {} raises", e, controllerName)});
}

// Parents come before their children, which gives the hierarchy order that CheckCrowdRules expects
// of its list.
void Walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& visit) {
    visit(o);
    for (engine::Transform* child : o.GetTransform().Children()) Walk(child->Owner(), visit);
}

} // namespace

std::string ObjectPath(const engine::SceneObject& object) {
    std::string path = object.Name();
    // Climbs from the object to its root, putting each parent's name in front: `Hat`,
    // `Gunman/Hat`, `Level/Gunman/Hat`.
    for (engine::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->Owner().Name() + "/" + path;
    return path;
}

// The walk runs first because the rules after it need the complete object list. Objects that are
// switched off are walked too, and a scene that is not a level gets only the component and crowd
// checks.
void CheckSceneRules(const SceneRulesInput& scene, ContentProblems& problems) {
    std::vector<engine::SceneObject*> markers, objects;
    for (engine::SceneObject* root : scene.roots)
        Walk(*root, [&](engine::SceneObject& o) {
            objects.push_back(&o);
            if (o.GetComponent<Ostrane::Runtime::LevelSystem::Level>()) markers.push_back(&o);
            for (const auto& c : o.Components()) CheckComponent(scene.file, *c, problems);
        });
    CheckCrowdRules(scene.file, objects, scene.isLevel, problems);
    if (scene.isLevel) CheckNavRules(scene.file, objects, problems);
    if (!scene.isLevel) return;
    auto count = [&](const std::vector<engine::SceneObject*>& found, const char* type, const char* what) {
        // With three markers there is one report, placed at the second marker and giving the count
        // 3; with none the object path is empty.
        if (found.size() == 1) return;
        problems.push_back({scene.file, found.size() > 1 ? ObjectPath(*found[1]) : "", type,
                            fmt::format("a level holds exactly one {}; this one holds {}", what, found.size())});
    };
    count(markers, "Ostrane.Runtime.LevelSystem.Level", "level marker");
}

} // namespace posse
