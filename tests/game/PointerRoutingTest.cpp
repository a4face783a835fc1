// Pointer notifications reach the input manager's entry of their kind, and only that one.
#include "TouchSurfaceFixture.h"

#include <stdexcept>

using namespace gameui;

namespace {

// Must agree with the table of values in the first test; a new kind changes both.
constexpr int kKinds = 11;

// Keeps the kinds received in the order they arrive. Listeners are added after Build, because
// creation replaces the entries that were there before.
struct Routing : ::testing::Test {
    TouchSurface touch;
    std::vector<PointerEventTriggerType> received;

    void Build(std::function<void(PointerEventTrigger&)> beforeCreation = {}) {
        auto& root = SceneObject::CreateDormant("Root");
        touch.Build(root);
        // The trigger exists here but its tree is still dormant, so this is the point where a test
        // can add entries ahead of creation.
        if (beforeCreation) beforeCreation(*touch.trigger);
        World::Get().Activate(root);
    }
    /// Every entry records its own kind when it is called.
    void ListenToAll() {
        // The kind is captured by value, since the loop variable changes with each pass, long
        // before a listener is called.
        for (PointerEventTriggerType kind : Pelkor::InputSystem::AllPointerEventTriggerTypes)
            touch[kind].callback.Add([this, kind](PointerData&) { received.push_back(kind); });
    }
};

using K = PointerEventTriggerType;

TEST_F(Routing, CreationBuildsOneEntryPerKindInAscendingOrderAndDropsWiredOnes) {
    int wiredCalls = 0;
    Build([&](PointerEventTrigger& trigger) {
        PointerEventTrigger::Entry wired;
        wired.eventID = K::PointerDown;
        wired.callback.Add([&](PointerData&) { ++wiredCalls; });
        // Added by hand before creation. Its counter must stay at 0, because creation builds a
        // list of its own in place of this one.
        trigger.triggers().push_back(std::move(wired));
    });
    auto& list = touch.trigger->triggers();
    ASSERT_EQ(list.size(), static_cast<size_t>(kKinds));
    // The values jump from 7 to 12, so a position in the list is not the value of a kind: position
    // 8 holds 12.
    const std::vector<int> values = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14};
    for (int i = 0; i < kKinds; ++i) EXPECT_EQ(static_cast<int>(list[i].eventID), values[i]);
    // Comparing addresses shows that the two names give one list, not two equal copies.
    EXPECT_EQ(&touch.trigger->delegates(), &touch.trigger->triggers());
    for (int v : values) EXPECT_NO_THROW((*touch.input)[static_cast<K>(v)]);
    // 8 is not a kind: the lookup does not make an entry for it.
    EXPECT_THROW((*touch.input)[static_cast<K>(8)], std::out_of_range);

    PointerData d;
    touch.trigger->OnPointerDown(d);
    EXPECT_EQ(wiredCalls, 0);
}

// Pairs a notification method with the kind it must reach. All the methods have the same
// signature, so a member pointer can hold any of them.
struct DirectCase {
    const char* name;
    void (PointerEventTrigger::*notify)(PointerData&);
    K kind;
};

TEST_F(Routing, EachNotificationReachesOnlyTheEntryOfItsKindWithTheSameRecord) {
    Build();
    std::vector<PointerData*> records;
    // Every kind is listened to, not just the expected one, so a notification that strays to
    // another entry is noticed.
    for (K kind : Pelkor::InputSystem::AllPointerEventTriggerTypes)
        touch[kind].callback.Add([this, kind, &records](PointerData& d) {
            received.push_back(kind);
            records.push_back(&d);
        });
    const DirectCase cases[] = {
        {"begin drag", &PointerEventTrigger::OnBeginDrag, K::BeginDrag},
        {"drag", &PointerEventTrigger::OnDrag, K::Drag},
        {"drop", &PointerEventTrigger::OnDrop, K::Drop},
        {"end drag", &PointerEventTrigger::OnEndDrag, K::EndDrag},
        {"potential drag", &PointerEventTrigger::OnInitializePotentialDrag, K::InitializePotentialDrag},
        {"click", &PointerEventTrigger::OnPointerClick, K::PointerClick},
        {"down", &PointerEventTrigger::OnPointerDown, K::PointerDown},
        {"enter", &PointerEventTrigger::OnPointerEnter, K::PointerEnter},
        {"exit", &PointerEventTrigger::OnPointerExit, K::PointerExit},
        {"up", &PointerEventTrigger::OnPointerUp, K::PointerUp},
        {"scroll", &PointerEventTrigger::OnScroll, K::Scroll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so a size of 1 means exactly one listener was called for this
        // notification.
        received.clear();
        records.clear();
        PointerData d;
        (touch.trigger->*c.notify)(d);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], c.kind);
        // The same address means that the listener got the caller's own record and can change it
        // for the caller, which a copy would not allow.
        EXPECT_EQ(records[0], &d);
    }
}

// Each frame's list is compared whole and then cleared, so an extra notification or a changed
// order fails at the step that caused it.
TEST_F(Routing, AFingerOnTheSurfaceProducesTheKindsInTheEventSystemsOrder) {
    Build();
    ListenToAll();
    PointerInput::Press(0, {300, 300});
    Frame();
    EXPECT_EQ(received, (std::vector<K>{K::PointerEnter, K::PointerDown, K::InitializePotentialDrag}));
    received.clear();
    PointerInput::Move(0, {300, 400});
    Frame();
    EXPECT_EQ(received, (std::vector<K>{K::BeginDrag, K::Drag}));
    received.clear();
    PointerInput::Release(0, {300, 400});
    Frame();
    // A click still comes after a drag when the finger is let go on the same surface. The drop
    // precedes the end of the drag, and the exit is last because a lifted finger is no longer over
    // anything.
    EXPECT_EQ(received, (std::vector<K>{K::PointerUp, K::PointerClick, K::Drop, K::EndDrag, K::PointerExit}));
    received.clear();
    // The mouse is a separate pointer. Its move puts it over the surface first, so it enters
    // before the scroll arrives.
    PointerInput::Move(PointerInput::kMouse, {500, 500});
    PointerInput::Scroll(PointerInput::kMouse, {0, 3});
    Frame();
    EXPECT_EQ(received, (std::vector<K>{K::PointerEnter, K::Scroll}));
}

TEST_F(Routing, AHandlerThatLeavesWhileCalledIsCalledThisTimeOnly) {
    Build();
    auto& entry = touch[K::PointerDown];
    int calls = 0, others = 0;
    uint64_t token = 0;
    // The token is captured by reference because Add returns it only after the handler has been
    // made; by the time of the first call it is set.
    token = entry.callback.Add([&](PointerData&) {
        ++calls;
        entry.callback.Remove(token);
    });
    entry.callback.Add([&](PointerData&) { ++others; });
    Tap({200, 200});
    Tap({200, 200});
    EXPECT_EQ(calls, 1);
    // The handler that removes itself must not cost the next one its call: the second handler runs
    // on both taps, the first only on one.
    EXPECT_EQ(others, 2);
}

TEST_F(Routing, EveryTriggerEntryOfTheKindIsInvokedAndAnEntryWithoutListenersIsQuiet) {
    Build();
    int extra = 0, routed = 0;
    PointerEventTrigger::Entry second;
    second.eventID = K::PointerUp;
    second.callback.Add([&](PointerData&) { ++extra; });
    // Appended after creation, so it stays in the list beside the entry of the same kind built
    // there. Stopping at the first match would leave its counter at 0.
    touch.trigger->triggers().push_back(std::move(second));
    touch[K::PointerUp].callback.Add([&](PointerData&) { ++routed; });
    Tap({200, 200}); // PointerDown has no listener: nothing happens there
    EXPECT_EQ(routed, 1);
    EXPECT_EQ(extra, 1);
}

} // namespace
