/*
 * Checks a built scene for crowd setups that would load but not play properly. Fields are read by
 * name through FieldValues, so the names in the tables here must match the components' serialized
 * ones. A level must hold one crowd; the member, finish and search checks run on other scenes too.
 * The search check pairs each target search's layer mask with the colliders on those layers, to
 * find ones the search could return but not use. Nothing in the scene is changed, and findings are
 * appended to the caller's list.
 */
#include "app/posse/CrowdRules.h"

#include "Runtime/CharacterSystem/Character.h"
#include "Runtime/CharacterSystem/CharacterAnimator.h"
#include "Runtime/CharacterSystem/IDamageable.h"
#include "Runtime/LevelSystem/FinishTrigger.h"
#include "app/posse/FieldValues.h"
#include "app/posse/SceneRules.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <fmt/format.h>
#include <glm/glm.hpp>

#include <set>

namespace posse {
namespace {

using Ostrane::Runtime::CharacterSystem::Character;
using Ostrane::Runtime::CharacterSystem::CharacterAnimator;
using Ostrane::Runtime::CharacterSystem::IDamageable;

constexpr const char* kMember = "Ostrane.Runtime.CharacterSystem.CharacterAnimator";
// References each crowd member must have set; every missing one becomes a problem of its own.
const char* const kMemberParts[] = {"animator",    "characterController", "navMeshAgent",
                                    "recolorable", "playerConnector",     "lookAtSelf",
                                    "lookAt",      "lookAtParent",        "hips"};

/// A target search of the game and what it expects of every collider it can return.
struct Search {
    const char* type;
    const char* maskField;
    enum { Damageable, PlayerTag } expects;
    bool crowds; ///< one of the crowd's own searches (ragdolls must stay out of it)
};
const Search kSearches[] = {
    {"Ostrane.Runtime.CharacterSystem.CharacterAimer", "enemyMask", Search::Damageable, true},
    {"Ostrane.Runtime.CharacterSystem.BarrelController", "enemyMask", Search::Damageable, false},
    // The finish's search expects the "Player" tag, which bystanders on the members' layer gain only
    // when recruited: what matters there is that none waits inside the sphere (CheckFinishes).
};

// One search component found in the scene. `search` points into the static table above, so it
// stays valid however often the list of these grows.
struct FoundSearch {
    const Search* search;
    std::string where; ///< "Crowd: Ostrane...CharacterAimer.enemyMask"
    uint32_t mask;
};

// Looks at the object's own components only: a damageable on a parent does not count.
bool HasDamageable(const engine::SceneObject& o) {
    for (const auto& c : o.Components())
        if (dynamic_cast<IDamageable*>(c.get())) return true;
    return false;
}

// Walks up the parents from `o` itself, so an object counts as below itself.
bool Below(const engine::SceneObject& o, const engine::SceneObject& root) {
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (&t->Owner() == &root) return true;
    return false;
}

void CheckMembers(const std::string& file, const std::vector<engine::SceneObject*>& objects, ContentProblems& out) {
    for (engine::SceneObject* o : objects)
        if (auto* member = o->GetComponent<CharacterAnimator>()) {
            const FieldValues values = FieldValues::Of(*member);
            for (const char* part : kMemberParts) {
                // A field that is absent and one that is present but null are reported alike.
                auto it = values.references.find(part);
                if (it == values.references.end() || !it->second)
                    out.push_back({file, ObjectPath(*o), fmt::format("{}.{}", kMember, part),
                                   "not set; a crowd member needs it"});
            }
        }
    for (engine::SceneObject* o : objects)
        if (auto* crowd = o->GetComponent<Character>()) {
            const FieldValues values = FieldValues::Of(*crowd);
            // List entries appear under flattened names, "characterAnimators[0]",
            // "characterAnimators[1]" and so on, so the first index without a key ends the list.
            for (size_t i = 0;; ++i) {
                auto it = values.references.find(fmt::format("characterAnimators[{}]", i));
                if (it == values.references.end()) break;
                // The cast gives null both for an empty slot and for a component of another type,
                // so one message covers both. The loop then goes on to the next slot.
                auto* member = dynamic_cast<CharacterAnimator*>(it->second);
                if (!member) {
                    out.push_back({file, ObjectPath(*o),
                                   fmt::format("Ostrane.Runtime.CharacterSystem.Character.characterAnimators[{}]", i),
                                   "not set to a crowd member"});
                    continue;
                }
                const FieldValues m = FieldValues::Of(*member);
                // The link must hold both ways. A member listed by two crowds can point back to
                // only one, so the other listing is reported. `at` throws on an unknown name, so
                // these fields must exist on every member.
                if (m.references.at("character") != crowd)
                    out.push_back({file, ObjectPath(member->Owner()), fmt::format("{}.character", kMember),
                                   fmt::format("does not name the crowd '{}' that lists it", ObjectPath(*o))});
                if (i == 0)
                    for (const char* anchor : {"cameraFollowAnchor", "cameraAimAnchor"})
                        if (!m.references.at(anchor))
                            out.push_back({file, ObjectPath(member->Owner()), fmt::format("{}.{}", kMember, anchor),
                                           "not set; the crowd's first member carries the gameplay camera"});
            }
        }
}

// Tests every finish against every bystander, so one standing inside two spheres is reported
// twice. The distance is between the objects' positions, height included, and the edge counts as
// outside: with radius 3, a bystander at 2.9 is reported and one at 3.0 is not.
void CheckFinishes(const std::string& file, const std::vector<engine::SceneObject*>& objects, ContentProblems& out) {
    for (engine::SceneObject* f : objects)
        if (auto* finish = f->GetComponent<Ostrane::Runtime::LevelSystem::FinishTrigger>())
            for (engine::SceneObject* o : objects)
                if (o->GetComponent<CharacterAnimator>() && o->CompareTag(CharacterAnimator::neutralTagRef) &&
                    glm::length(o->GetTransform().Position() - f->GetTransform().Position()) < finish->radius)
                    out.push_back({file, ObjectPath(*o), "tag",
                                   fmt::format("a bystander inside the finish sphere of '{}' (radius {})",
                                               ObjectPath(*f), finish->radius)});
}

void CheckSearches(const std::string& file, const std::vector<engine::SceneObject*>& objects, ContentProblems& out) {
    // Both lists are filled in a full pass before any collider is judged, since a collider may
    // come earlier in `objects` than the member or search that concerns it.
    std::vector<FoundSearch> searches;
    std::vector<const engine::SceneObject*> ragdolls; // the hips of every gunman
    for (engine::SceneObject* o : objects)
        for (const auto& c : o->Components()) {
            const std::string type = c->TypeName();
            if (type == kMember)
                if (auto* hips = dynamic_cast<engine::Transform*>(FieldValues::Of(*c).references["hips"]))
                    ragdolls.push_back(&hips->Owner());
            for (const Search& s : kSearches)
                if (type == s.type) {
                    const FieldValues values = FieldValues::Of(*c);
                    auto mask = values.masks.find(s.maskField);
                    if (mask != values.masks.end())
                        searches.push_back(
                            {&s, fmt::format("{}'s {}.{}", ObjectPath(*o), type, s.maskField), mask->second});
                }
        }
    for (engine::SceneObject* o : objects) {
        const int layer = o->Layer();
        for (const auto& c : o->Components()) {
            if (!dynamic_cast<engine::Collider*>(c.get())) continue;
            const std::string layerName = engine::Layers::LayerToName(layer);
            bool ragdoll = false;
            // A collider is a ragdoll's when its object is some member's hips or lies anywhere
            // under them.
            for (const auto* hips : ragdolls) ragdoll = ragdoll || Below(*o, *hips);
            // Each collider is held against each search, so two colliders on one object, both
            // reached by two searches, can give four problems.
            for (const FoundSearch& s : searches) {
                // Bit n of the mask stands for layer n: a mask of 72 (64 + 8) covers layers 6 and
                // 3, so a collider on layer 4 is skipped.
                if (!(s.mask & (1u << layer))) continue;
                // Stays empty when the pair is fine. Ragdolls are decided first: a bone within a
                // crowd's own search is a problem even if it has a damageable, and a bone within
                // another search is passed over before the damageable test.
                std::string what;
                if (ragdoll && s.search->crowds)
                    what = fmt::format("a ragdoll collider on layer '{}', which {} searches", layerName, s.where);
                else if (ragdoll)
                    continue; // the finish never sees a fallen member's bones as a winner: they carry no tag
                else if (s.search->expects == Search::Damageable && !HasDamageable(*o))
                    what = fmt::format("on layer '{}', which {} searches, without a damageable", layerName, s.where);
                else if (s.search->expects == Search::PlayerTag && !o->CompareTag(CharacterAnimator::playerTagRef))
                    what =
                        fmt::format("on layer '{}', which {} searches, without the \"Player\" tag", layerName, s.where);
                if (!what.empty()) out.push_back({file, ObjectPath(*o), c->TypeName(), what});
            }
        }
    }
}

} // namespace

void CheckCrowdRules(const std::string& file, const std::vector<engine::SceneObject*>& objects, bool isLevel,
                     ContentProblems& problems) {
    if (isLevel) {
        std::vector<engine::SceneObject*> crowds;
        for (engine::SceneObject* o : objects)
            if (o->GetComponent<Character>()) crowds.push_back(o);
        // Gives one problem whatever the count. With none there is no object to name; with two or
        // more the second is named, as the first could be the intended one.
        if (crowds.size() != 1)
            problems.push_back({file, crowds.size() > 1 ? ObjectPath(*crowds[1]) : "",
                                "Ostrane.Runtime.CharacterSystem.Character",
                                fmt::format("a level holds exactly one crowd; this one holds {}", crowds.size())});
    }
    // These look only at what the scene holds, so one without members, finishes or searches adds
    // nothing. They do not depend on each other; their order only sets the order of the report.
    CheckMembers(file, objects, problems);
    CheckFinishes(file, objects, problems);
    CheckSearches(file, objects, problems);
}

} // namespace posse
