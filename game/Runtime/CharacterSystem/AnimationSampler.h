#pragma once
// AnimationSampler: a preview tool. Each primary press plays the next left- or right-hand attack on
// an animator, alternating hands the way a crowd member does on its weapon's request.
#include "Runtime/CharacterSystem/HandAttacks.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace Ostrane::Runtime::CharacterSystem {

class AnimationSampler : public engine::Component {
public:
    void AnimateShoot();
    bool IsRightHand() const { return attacks_.isRightHand; }

    void OnCreate() override;
    void OnFrame() override;
    void Fields(engine::FieldVisitor& v) override;

    engine::Ref<engine::Animator> animator;
    std::vector<std::string> leftAttackStateNames{"LeftHand.Attack0@Character", "LeftHand.Attack1@Character",
                                                  "LeftHand.Attack2@Character"};
    std::vector<std::string> rightAttackStateNames{"RightHand.Attack0@Character", "RightHand.Attack1@Character",
                                                   "RightHand.Attack2@Character"};
    float attackTransition = 0; ///< cross-fade length (normalized time)

private:
    HandAttacks attacks_; ///< state hashes, counters and the next hand
};

} // namespace Ostrane::Runtime::CharacterSystem
