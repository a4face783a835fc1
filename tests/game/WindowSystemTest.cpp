/*
 * Checks how the window manager switches windows by comparing each window's recorded state with
 * the one asked for, and how the per-type singleton slots treat duplicates. Windows are built by
 * hand and put in the manager's list, and a zero-length tick starts them so that they apply their
 * records. Counters in the test windows then tell a real switch from a call that changed nothing.
 * The record, not the canvas, decides whether a window counts as open, and several tests set the
 * two apart on purpose.
 */
#include "GameFlowFixture.h"

#include "engine/core/Log.h"

using Pelkor::WindowsManager::WindowManager;
using Pelkor::WindowsManager::Windows;
using Pelkor::WindowsManager::WindowStates;
using test::CountingWindow;

namespace {
struct WindowSwitching : ::testing::Test {
    WindowManager* manager = nullptr;
    std::vector<CountingWindow*> all;

    // Call before the tick that starts the windows. The canvas flag is independent of the state,
    // so a test can begin with the two in conflict. The window goes both to the manager's list and
    // to `all`, which Start uses to reset the counters.
    CountingWindow& Add(Windows id, WindowStates state, bool canvasOn = true) {
        auto& o = engine::SceneObject::Create("Window");
        auto& canvas = o.AddComponent<engine::Canvas>();
        canvas.SetEnabled(canvasOn);
        auto& w = o.AddComponent<CountingWindow>();
        w.window = id;
        w.state = state;
        w.SetCanvas(canvas);
        manager->_windows.push_back(&w);
        all.push_back(&w);
        return w;
    }
    void SetUp() override { manager = &engine::SceneObject::Create("UI").AddComponent<WindowManager>(); }
    /// Starts the windows (they apply their state), then forgets those calls.
    void Start() {
        engine::World::Get().Tick(0);
        for (auto* w : all) w->shows = w->hides = 0;
    }
};
} // namespace

TEST_F(WindowSwitching, StartAppliesTheRecordedStateWhateverTheCanvasSaid) {
    auto& closed = Add(Windows::Menu, WindowStates::disabled, /*canvasOn=*/true);
    auto& open = Add(Windows::Gameplay, WindowStates::enabled, /*canvasOn=*/false);
    // Ticks directly instead of calling Start, which would zero the counts checked below.
    engine::World::Get().Tick(0);
    EXPECT_FALSE(closed.Canvas()->Enabled());
    EXPECT_EQ(closed.hides, 1);
    EXPECT_TRUE(open.Canvas()->Enabled());
    EXPECT_EQ(open.shows, 1);
}

TEST_F(WindowSwitching, NonAdditiveShowClosesEveryOtherOpenWindowOnce) {
    auto& menu = Add(Windows::Menu, WindowStates::enabled);
    auto& gameplay = Add(Windows::Gameplay, WindowStates::disabled);
    auto& result = Add(Windows::Result, WindowStates::enabled);
    Start();
    // The target is closed and the other two are open, so this gives two hides and one show. The
    // repeat below finds every record as wanted and calls nothing.
    manager->Show(Windows::Gameplay, false);
    EXPECT_EQ(menu.hides, 1);
    EXPECT_EQ(result.hides, 1);
    EXPECT_EQ(gameplay.shows, 1);
    EXPECT_EQ(gameplay.hides, 0);
    EXPECT_EQ(menu.state, WindowStates::disabled);
    EXPECT_TRUE(gameplay.Canvas()->Enabled());
    EXPECT_FALSE(result.Canvas()->Enabled());
    manager->Show(Windows::Gameplay, false); // nothing left to change
    EXPECT_EQ(gameplay.shows, 1);
    EXPECT_EQ(menu.hides, 1);
}

TEST_F(WindowSwitching, AdditiveShowLeavesOthersAndAnOpenWindowIsNotShownAgain) {
    auto& menu = Add(Windows::Menu, WindowStates::disabled);
    auto& gameplay = Add(Windows::Gameplay, WindowStates::enabled);
    Start();
    manager->Show(Windows::Menu, true);
    EXPECT_EQ(menu.shows, 1);
    EXPECT_EQ(gameplay.hides, 0);
    EXPECT_EQ(gameplay.state, WindowStates::enabled);
    // The menu hides itself without the manager: its record stays open, so Show does nothing.
    menu.Hide();
    manager->Show(Windows::Menu, true);
    EXPECT_EQ(menu.shows, 1);
    EXPECT_FALSE(menu.Canvas()->Enabled());
}

TEST_F(WindowSwitching, EveryEntryWithTheIdentifierIsHandledAndAnUnknownOneStillCloses) {
    auto& a = Add(Windows::Result, WindowStates::disabled);
    auto& b = Add(Windows::Result, WindowStates::disabled);
    auto& menu = Add(Windows::Menu, WindowStates::enabled);
    Start();
    manager->Show(Windows::Result, true);
    EXPECT_EQ(a.shows, 1);
    EXPECT_EQ(b.shows, 1);
    // No entry has the identifier 7, so nothing opens, but the non-additive call still closes all
    // three open windows: 1 + 1 + 1 hides.
    manager->Show(static_cast<Windows>(7), false);
    EXPECT_EQ(a.hides + b.hides + menu.hides, 3);
}

TEST_F(WindowSwitching, HideAndSetUp) {
    auto& menu = Add(Windows::Menu, WindowStates::enabled);
    auto& gameplay = Add(Windows::Gameplay, WindowStates::disabled);
    Start();
    manager->Hide(Windows::Menu);
    manager->Hide(Windows::Gameplay); // already closed
    EXPECT_EQ(menu.hides, 1);
    EXPECT_EQ(menu.state, WindowStates::disabled);
    EXPECT_EQ(gameplay.hides, 0);
    // Writes the record without touching the canvas. SetUp then applies every record again, even
    // one already in effect: the closed menu gets its second hide, and the gameplay window its
    // first show.
    gameplay.state = WindowStates::enabled;
    manager->SetUp();
    EXPECT_EQ(menu.hides, 2);
    EXPECT_EQ(gameplay.shows, 1);
    EXPECT_TRUE(gameplay.Canvas()->Enabled());
}

TEST_F(WindowSwitching, AnUnsetEntryOrCanvasIsALoggedErrorAndTheRestStillSwitch) {
    auto& menu = Add(Windows::Menu, WindowStates::enabled);
    // The unset entry goes first, so the manager has to get past it to reach the menu and the
    // window without a canvas.
    manager->_windows.insert(manager->_windows.begin(), nullptr);
    auto& bare = engine::SceneObject::Create("Bare").AddComponent<CountingWindow>();
    bare.window = Windows::Result;
    bare.state = WindowStates::disabled;
    manager->_windows.push_back(&bare);
    Start();
    // Capturing begins after Start, so only errors logged by the Show call are counted.
    engine::LogCapture log;
    manager->Show(Windows::Result, false);
    EXPECT_EQ(menu.hides, 1);
    EXPECT_EQ(bare.shows, 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2); // the unset entry, the missing canvas
}

TEST(Singleton, ADuplicateIsDestroyedAndTheFirstStays) {
    auto& first = engine::SceneObject::Create("A").AddComponent<WindowManager>();
    auto& other = engine::SceneObject::Create("B");
    auto& duplicate = other.AddComponent<WindowManager>();
    // The ref turns empty once its component is destroyed, so it can be tested after the tick,
    // when the plain reference no longer may be used.
    engine::Ref<WindowManager> duplicateRef = &duplicate;
    EXPECT_EQ(WindowManager::Instance(), &first);
    engine::World::Get().Tick(0);
    EXPECT_FALSE(duplicateRef);                   // the component went
    EXPECT_TRUE(other.ActiveSelf());              // its object stayed
    EXPECT_EQ(WindowManager::Instance(), &first); // and its destruction left the slot alone
    // Destroying the instance that holds the slot empties it, unlike the duplicate's destruction
    // above.
    engine::World::Get().Destroy(first);
    engine::World::Get().Tick(0);
    EXPECT_EQ(WindowManager::Instance(), nullptr);
}

// The first two checks need a world in which no earlier test has left a manager or builder alive.
TEST(Singleton, SlotsArePerTypeAndEmptyBeforeCreation) {
    EXPECT_EQ(WindowManager::Instance(), nullptr);
    EXPECT_EQ(LevelBuilder::Instance(), nullptr);
    auto& o = engine::SceneObject::Create("Managers");
    auto& builder = o.AddComponent<LevelBuilder>();
    EXPECT_EQ(LevelBuilder::Instance(), &builder);
    EXPECT_EQ(WindowManager::Instance(), nullptr);
}

TEST(Singleton, ARejectedGameManagerTakesNoPartInTheFlow) {
    test::TempDir dir;
    auto& first = engine::SceneObject::Create("GM1").AddComponent<GameManager>();
    auto& dupObject = engine::SceneObject::Create("GM2");
    dupObject.AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), &first);
    // The duplicate must not turn its object's scene into a survivor scene.
    EXPECT_FALSE(dupObject.GetScene()->IsSurvivorScene());
}
