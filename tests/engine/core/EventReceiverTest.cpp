// Handlers bound to components that are destroyed while still subscribed: the next raise must not
// call freed memory (run under the asan preset to see it), and the handler leaves the list.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A process-wide event, as game code declares them; each test starts it empty.
Event<int>& Signal() {
    static Event<int> e;
    return e;
}

int calls = 0;

struct IListener {
    virtual ~IListener() = default;
    virtual void Heard(int v) = 0;
};

// Subscribes when enabled and never unsubscribes: the fault a forgetful component makes.
struct Forgetful : Component, IListener {
    int heard = 0;
    void OnEnable() override { Signal() += Bind(this, &Forgetful::Hear); }
    void Hear(int v) {
        heard += v;
        ++calls;
    }
    void Heard(int v) override { Hear(v); }
};

struct EventReceivers : ::testing::Test {
    void SetUp() override {
        Signal().Clear();
        calls = 0;
    }
    void TearDown() override { Signal().Clear(); }
};

} // namespace

TEST_F(EventReceivers, ADestroyedObjectsHandlerIsSkippedAndDropped) {
    auto& keep = SceneObject::Create("Keep").AddComponent<Forgetful>();
    auto& gone = SceneObject::Create("Gone").AddComponent<Forgetful>();
    Signal()(1);
    EXPECT_EQ(calls, 2);

    World::Get().Destroy(gone.Owner());
    Signal()(1); // deferred: still alive in this frame
    EXPECT_EQ(calls, 4);
    World::Get().Tick(0); // freed now

    EXPECT_EQ(Signal().Count(), 1u); // the dead one no longer counts
    Signal()(1);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(keep.heard, 3);
    Signal()(1);
    EXPECT_EQ(calls, 6);
}

TEST_F(EventReceivers, AComponentDestroyedAloneIsSkippedAndInterfacesAreWatchedToo) {
    auto& object = SceneObject::Create("Both");
    auto& c = object.AddComponent<Forgetful>();
    IListener* asInterface = &c;
    Signal() += Bind(asInterface, &IListener::Heard);
    Signal()(1);
    EXPECT_EQ(calls, 2);

    World::Get().Destroy(c);
    World::Get().Tick(0);
    Signal()(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Signal().HasSubscribers());
}

TEST_F(EventReceivers, ANewComponentInTheFreedPlaceGetsOnlyItsOwnCall) {
    auto* old = &SceneObject::Create("Old").AddComponent<Forgetful>();
    World::Get().Destroy(old->Owner());
    World::Get().Tick(0);
    auto& fresh = SceneObject::Create("New").AddComponent<Forgetful>(); // may reuse the address
    Signal()(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fresh.heard, 1);
    EXPECT_TRUE(Signal().Unsubscribe(Bind(&fresh, &Forgetful::Hear)));
    EXPECT_FALSE(Signal().HasSubscribers());
}

TEST_F(EventReceivers, UnsubscribingInOnDestroyStillMatchesTheHandler) {
    struct Tidy : Component {
        void OnEnable() override { Signal() += Bind(this, &Tidy::Hear); }
        void OnDestroy() override { EXPECT_TRUE(Signal().Unsubscribe(Bind(this, &Tidy::Hear))); }
        void Hear(int) { ++calls; }
    };
    auto& t = SceneObject::Create("Tidy").AddComponent<Tidy>();
    World::Get().Destroy(t.Owner());
    World::Get().Tick(0);
    EXPECT_EQ(Signal().Count(), 0u);
}
