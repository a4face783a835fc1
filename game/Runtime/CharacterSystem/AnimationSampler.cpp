/*
 * Plays attack animations on a chosen animator at each primary press. OnCreate turns the
 * configured state names into hashes inside the shared HandAttacks state, and AnimateShoot then
 * lets HandAttacks pick and play the next attack, so no strings are hashed at press time.
 */
#include "Runtime/CharacterSystem/AnimationSampler.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerInput.h"

ENGINE_REGISTER_COMPONENT(Ostrane::Runtime::CharacterSystem::AnimationSampler,
                          "Ostrane.Runtime.CharacterSystem.AnimationSampler")

namespace Ostrane::Runtime::CharacterSystem {
namespace {
constexpr int kLeftLayer = 1, kRightLayer = 2; // the sampler's fixed hand layers
}

void AnimationSampler::Fields(engine::FieldVisitor& v) {
    v("animator", animator);
    v("leftAttackStateNames", leftAttackStateNames);
    v("rightAttackStateNames", rightAttackStateNames);
    v("attackTransition", attackTransition);
}

void AnimationSampler::OnCreate() {
    for (auto& n : leftAttackStateNames) attacks_.leftStates.push_back(engine::Animator::StringToHash(n));
    for (auto& n : rightAttackStateNames) attacks_.rightStates.push_back(engine::Animator::StringToHash(n));
    if (!animator) return;
    // Both hand layers start at weight 0, so neither shows over the base pose before the first
    // attack.
    animator->SetLayerWeight(kLeftLayer, 0);
    animator->SetLayerWeight(kRightLayer, 0);
}

void AnimationSampler::OnFrame() {
    if (engine::PointerInput::PrimaryPressedThisFrame()) AnimateShoot();
}

void AnimationSampler::AnimateShoot() {
    if (animator) attacks_.PlayNext(*animator, kLeftLayer, kRightLayer, attackTransition);
}

} // namespace Ostrane::Runtime::CharacterSystem
