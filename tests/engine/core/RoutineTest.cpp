/*
 * Drives coroutine routines through World::Tick and checks when they start, resume, nest, stop and
 * fail. The components write to their own log as their coroutine bodies advance, so the order of
 * the entries shows how far each body got. StartRoutine runs a body up to its first wait, and
 * later progress needs ticks. RoutineCount shows whether the world still holds routines that have
 * ended or been stopped.
 */
#include "engine/core/Core.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    // Suspends n times, so it needs n ticks after the start to finish: Frames(2) logs step0 at the
    // start, step1 in the first tick and done in the second.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("step" + std::to_string(i));
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Wait(float s) {
        log.push_back("start");
        co_await Seconds{s};
        log.push_back("after");
    }
    Routine Outer() {
        log.push_back("outer");
        co_await Wait(0.05f);
        log.push_back("outer-end");
    }
    Routine Throws() {
        // Waiting one frame first makes the exception come out inside Tick, not inside
        // StartRoutine.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};
} // namespace

TEST(Routines, StartAtOnceAndResumeEachFrame) {
    auto& r = SceneObject::Create("R").AddComponent<Runner>();
    r.StartRoutine(r.Frames(2));
    EXPECT_EQ(r.log, (std::vector<std::string>{"step0"}));
    World::Get().Tick(0.01);
    EXPECT_EQ(r.log.back(), "step1");
    World::Get().Tick(0.01);
    EXPECT_EQ(r.log.back(), "done");
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST(Routines, SecondsCountGameTime) {
    auto& r = SceneObject::Create("R").AddComponent<Runner>();
    r.StartRoutine(r.Wait(0.1f));
    // Only 0.05 of the 0.1 seconds has passed here. The paused tick adds nothing, and the final
    // 0.06 brings the total to 0.11, which ends the wait.
    World::Get().Tick(0.05);
    EXPECT_EQ(r.log.back(), "start");
    Time::SetTimeScale(0);
    World::Get().Tick(1.0); // paused: no game time passes
    EXPECT_EQ(r.log.back(), "start");
    Time::SetTimeScale(1);
    World::Get().Tick(0.06);
    EXPECT_EQ(r.log.back(), "after");
}

TEST(Routines, DelayRoutineCallsOnceWhenTheFramesTimeReachesTheDelay) {
    struct Case {
        float delay;
        int frame; ///< the frame of 0.125 s it is called in (0: when it starts)
    };
    // The delay is met by the first frame whose summed time reaches it: 0.3 lies between 0.25 and
    // 0.375, so frame 3, while 0.5 is hit exactly in frame 4. Zero and negative delays call back
    // within StartRoutine.
    for (Case c : {Case{0.5f, 4}, Case{0.3f, 3}, Case{0, 0}, Case{-1, 0}}) {
        auto& r = SceneObject::Create("R").AddComponent<Runner>();
        // The -2 can't be mistaken for a frame, so a callback that never ran differs from one that
        // ran at the start, when frames is still 0.
        int calls = 0, frames = 0, calledAt = -2;
        r.StartRoutine(DelayRoutine(c.delay, [&] { ++calls, calledAt = frames; }));
        for (frames = 1; frames <= 6; ++frames) World::Get().Tick(0.125);
        EXPECT_EQ(calls, 1) << c.delay;
        EXPECT_EQ(calledAt, c.frame) << c.delay;
        // Empties the world between cases, so no routine outlives the local variables its callback
        // captured by reference.
        World::Get().Reset();
    }
}

TEST(Routines, NestedRoutineRunsToCompletionFirst) {
    auto& r = SceneObject::Create("R").AddComponent<Runner>();
    r.StartRoutine(r.Outer());
    // The inner routine also runs to its first wait within StartRoutine, with no frame lost on
    // entering it.
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer", "start"}));
    for (int i = 0; i < 5; ++i) World::Get().Tick(0.02);
    EXPECT_EQ(r.log, (std::vector<std::string>{"outer", "start", "after", "outer-end"}));
}

TEST(Routines, StopByHandleDeactivationOrDestructionButNotByDisabling) {
    auto& o = SceneObject::Create("R");
    auto& r = o.AddComponent<Runner>();
    auto h = r.StartRoutine(r.Frames(100));
    r.SetEnabled(false);
    World::Get().Tick(0.01);
    // One entry comes from the start and one from the tick made while the component was disabled.
    EXPECT_EQ(r.log.size(), 2u); // still running while disabled
    r.StopRoutine(h);
    World::Get().Tick(0.01);
    EXPECT_EQ(r.log.size(), 2u);

    r.SetEnabled(true);
    // This start logs step0 as the third entry. Deactivating the object ends the routine for good,
    // so reactivating it and ticking adds nothing.
    r.StartRoutine(r.Frames(100));
    o.SetActive(false);
    o.SetActive(true);
    World::Get().Tick(0.01);
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    auto& r = SceneObject::Create("R").AddComponent<Runner>();
    r.StartRoutine(r.Throws());
    r.StartRoutine(r.Frames(3));
    // The capture must exist before the tick, because that is when the exception is thrown and
    // logged.
    LogCapture log;
    World::Get().Tick(0.01);
    EXPECT_EQ(log.Count(LogLevel::Error, "boom"), 1);
    World::Get().Tick(0.01);
    // The second routine logged step0 at its start and step1 in the tick where the other one
    // threw, so reaching step2 shows that it was not disturbed.
    EXPECT_EQ(r.log.back(), "step2");
}

TEST(Routines, InactiveObjectCannotStartOne) {
    auto& o = SceneObject::Create("R");
    auto& r = o.AddComponent<Runner>();
    o.SetActive(false);
    LogCapture log;
    EXPECT_FALSE(r.StartRoutine(r.Frames(1)));
    // The empty log shows that the body did not run even as far as its first wait.
    EXPECT_TRUE(r.log.empty());
}

namespace {
struct Marker {
    std::vector<std::string>* log;
    std::string name;
    // Runs when the coroutine frame holding the marker is destroyed, which makes the teardown
    // order visible in the log. The log must therefore outlive the routine.
    ~Marker() { log->push_back("~" + name); }
};
struct Nester : Component {
    std::vector<std::string> log;
    Routine Inner() {
        Marker m{&log, "inner"};
        // The loop has no end condition, so only stopping the routine can bring the inner marker's
        // destructor to run.
        for (int i = 0;; ++i) {
            log.push_back("inner" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    Routine Outer() {
        Marker m{&log, "outer"};
        co_await Inner();
    }
};
} // namespace

TEST(Routines, StoppingANestedRoutineEndsTheInnerOneFirstAndAFreshOneStartsClean) {
    auto& n = SceneObject::Create("N").AddComponent<Nester>();
    for (int round = 0; round < 3; ++round) { // frames of the same sizes are handed out again
        n.log.clear();
        auto h = n.StartRoutine(n.Outer());
        World::Get().Tick(0.01);
        n.StopRoutine(h);
        // StopRoutine must destroy both frames before it returns, inner before outer, since no
        // tick happens between the stop and this check.
        EXPECT_EQ(n.log, (std::vector<std::string>{"inner0", "inner1", "~inner", "~outer"})) << round;
        EXPECT_LE(World::Get().RoutineCount(), 1u); // a stopped one is dropped at the next resume
    }
    World::Get().Tick(0.01);
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}
