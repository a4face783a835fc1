/*
 * Defines the pointer kinds, a list for looping over them and a table of their names. The three
 * must stay in step: a new kind needs an enum value, an array entry and a name at the index equal
 * to its value. InputManager builds its routing entries from the array, so a kind missing there
 * would make its operator[] throw.
 */
#pragma once
// The pointer notifications the trigger hands on, by kind. Values 8 to 11 are unused.
#include "engine/core/Fields.h"

#include <array>

namespace Pelkor::InputSystem {

// The values are written out because they skip from 7 to 12 and the name table below is laid out
// by them.
enum class PointerEventTriggerType : int {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
};

/// Every kind, in ascending value order.
inline constexpr std::array<PointerEventTriggerType, 11> AllPointerEventTriggerTypes = {
    PointerEventTriggerType::PointerEnter,
    PointerEventTriggerType::PointerExit,
    PointerEventTriggerType::PointerDown,
    PointerEventTriggerType::PointerUp,
    PointerEventTriggerType::PointerClick,
    PointerEventTriggerType::Drag,
    PointerEventTriggerType::Drop,
    PointerEventTriggerType::Scroll,
    PointerEventTriggerType::InitializePotentialDrag,
    PointerEventTriggerType::BeginDrag,
    PointerEventTriggerType::EndDrag,
};

} // namespace Pelkor::InputSystem

// A name's position equals its enum value: names[7] is "Scroll", four nulls fill 8 to 11, and
// names[12] is "InitializePotentialDrag".
template <> struct engine::EnumNames<Pelkor::InputSystem::PointerEventTriggerType> {
    static constexpr const char* const names[] = {"PointerEnter",
                                                  "PointerExit",
                                                  "PointerDown",
                                                  "PointerUp",
                                                  "PointerClick",
                                                  "Drag",
                                                  "Drop",
                                                  "Scroll",
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  nullptr,
                                                  "InitializePotentialDrag",
                                                  "BeginDrag",
                                                  "EndDrag"};
    // Length of the table, the highest value 14 plus one, not the number of kinds, which is 11;
    // code that walks it must expect the null gaps.
    static constexpr int count = 15;
};
