#pragma once
// IEndAttachHandler: an enemy behaviour told that the attack animation that was playing has ended
// (by the AttackEnd state hook on the attack states).
namespace Ostrane::Runtime::CharacterSystem {

class IEndAttachHandler {
public:
    virtual ~IEndAttachHandler() = default;
    virtual void EndAttack() = 0;
};

} // namespace Ostrane::Runtime::CharacterSystem
