/*
 * Checks how the game manager, the level builder, the windows and the stored player data act
 * together over a run. A typical test boots the scene, which asks for a level by name, then calls
 * LevelLoaded to play the finished load, and ends the round with GoToResult. GoToGamePlay or
 * RestartLevel then asks for the next scene, which shows up in loads. LevelLoaded has to come
 * between two ends, because a level that has ended ignores further results until a new crowd
 * registers. Values read at boot, such as the stored level and the manager's fields, are set
 * before Boot.
 */
#include "GameFlowFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/KeyValueStore.h"

#include <filesystem>
#include <fstream>
#include <tuple>

using engine::LogCapture;
using engine::LogLevel;
using Pelkor::PlayerStats::PlayerStatistics;
using test::GameFlow;

// Below the list's length the level is the index. From there on the index is (level - count) mod
// (count - loopOffset) + loopOffset, so the entries before the offset are played only once. With
// 10 entries and offset 3, level 16 gives 6 mod 7 + 3 = 9, and level 17 gives 7 mod 7 + 3 = 3.
TEST(LevelSelection, PlaysTheListOnceThenLoopsFromTheOffset) {
    struct Case {
        int count, loopOffset, level, index;
    };
    // The rows sit on the edges: the last entry before the wrap, the first after it, the end of
    // one loop and the start of the next. The one-entry list and the {3, 2} list loop over a
    // single entry, where any remainder is 0.
    const Case cases[] = {{10, 3, 0, 0},  {10, 3, 9, 9},  {10, 3, 10, 3}, {10, 3, 16, 9},
                          {10, 3, 17, 3}, {10, 3, 24, 3}, {10, 0, 10, 0}, {10, 0, 25, 5},
                          {1, 0, 0, 0},   {1, 0, 57, 0},  {3, 2, 3, 2},   {3, 2, 100, 2}};
    for (const Case& c : cases) {
        auto levels = test::MakeLevels(c.count, c.loopOffset);
        auto s = levels->GetLevel(c.level);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->SceneName(), "Level_" + std::to_string(c.index))
            << c.count << " entries, loopOffset " << c.loopOffset << ", level " << c.level;
    }
}

// An offset of 3 in a list of 3 leaves no entries to loop over, so the remainder would be a
// division by zero. Level 5 is past the end of the list, which is what brings the offset into
// play.
TEST(LevelSelection, AnEmptyListOrAnOffsetOutsideItIsALoggedErrorWithNoEntry) {
    LogCapture log;
    EXPECT_EQ(test::MakeLevels(0, 0)->GetLevel(0), nullptr);
    EXPECT_EQ(test::MakeLevels(3, 3)->GetLevel(5), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(GameFlow, FirstRunMarksItselfSurvivingAndLoadsEntryZero) {
    Boot();
    EXPECT_EQ(GameManager::Instance(), game);
    EXPECT_TRUE(game->Owner().GetScene()->IsSurvivorScene());
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_0"}));
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_FALSE(Open(menu));
    EXPECT_FALSE(menu->Canvas()->Enabled());
    EXPECT_TRUE(gameplay->Canvas()->Enabled());
}

TEST_F(GameFlow, StartsAtTheStoredLevel) {
    // Sixteen advances from level 0 store level 16, which in the list of 10 with offset 3 is entry
    // (16 - 10) mod 7 + 3 = 9.
    for (int i = 0; i < 16; ++i) PlayerStatistics::UpLevel();
    Boot();
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_9"}));
}

TEST_F(GameFlow, AStoredNegativeLevelPlaysAsLevelZero) {
    // The value goes straight into the store before Boot, because UpLevel could not produce a
    // negative level.
    engine::KeyValueStore::Device().SetString("PlayerData", R"({"level":-5})");
    std::vector<int> started;
    GameManager::LevelStarted.Add([&](int level) { started.push_back(level); });
    LogCapture log;
    Boot();
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_0"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "level"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The clamped level must also reach the event and the log line, not just the choice of scene.
    LevelLoaded();
    game->MenuHided();
    EXPECT_EQ(started, (std::vector<int>{0}));
    EXPECT_TRUE(log.Contains("Lvl started 0"));
}

// Adding one to INT32_MAX would overflow a signed int, so the win has to leave the level as it is.
// The win still counts as a level up: the log line is written with the unchanged number, and the
// next load picks the same entry.
TEST_F(GameFlow, TheLargestLevelStaysTheLargestAfterAWinAndStillPicksAnEntry) {
    engine::KeyValueStore::Device().SetString("PlayerData", R"({"level":2147483647})");
    std::vector<int> finished;
    GameManager::LevelFinished.Add([&](bool, int, int level) { finished.push_back(level); });
    LogCapture log;
    Boot();
    LevelLoaded();
    game->MenuHided();
    game->GoToResult(true, 1);
    game->GoToGamePlay();
    EXPECT_EQ(finished, (std::vector<int>{INT32_MAX}));
    EXPECT_TRUE(log.Contains("Lvl up to 2147483647"));
    EXPECT_EQ(PlayerStatistics::Level(), INT32_MAX);
    // (2147483647 - 10) mod 7 + 3 = 8, both before and after the win.
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_8", "Level_8"}));
}

TEST(LevelSelection, ANegativeLevelIsALoggedErrorWithNoEntry) {
    LogCapture log;
    // INT32_MIN is here because subtracting the list's length from it would overflow, so a
    // negative level has to be turned away before the wrap is worked out.
    for (int level : {-1, INT32_MIN}) EXPECT_EQ(test::MakeLevels(3, 0)->GetLevel(level), nullptr) << level;
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(GameFlow, ASceneMissingFromTheSceneListIsAnErrorNamingItAndNothingLoads) {
    // The game manager shares this list through a shared_ptr, so renaming the entry before Boot is
    // enough. The name is not in project.json, and the request must stop before it reaches the
    // loader.
    levels->_levels[0]->sceneName = "Level_Missing";
    LogCapture log;
    Boot();
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Level_Missing"), 1);
    EXPECT_EQ(GameManager::Instance(), game); // the game stays where it was
}

// With the default fields a registered crowd opens the menu, and LevelStarted waits for MenuHided.
// No event may come before the tap, which is why started is checked on both sides of it.
TEST_F(GameFlow, MenuRuleDefaultShowsTheMenuOnEveryLevelAndATapStartsPlay) {
    std::vector<int> started;
    GameManager::LevelStarted.Add([&](int l) { started.push_back(l); });
    Boot();
    LogCapture log;
    LevelLoaded();
    EXPECT_TRUE(Open(menu));
    EXPECT_TRUE(Open(gameplay)); // additive: the gameplay window stays
    EXPECT_TRUE(started.empty());
    game->MenuHided();
    EXPECT_EQ(started, (std::vector<int>{0}));
    EXPECT_EQ(log.Count(LogLevel::Info, "Lvl started 0"), 1);
}

TEST_F(GameFlow, MenuRuleAppearsUntilALevel) {
    // _apearsUntil = 3: the menu opens before levels 0, 1 and 2; from level 3 play starts at once.
    for (int level = 0; level < 5; ++level) {
        // Each pass plays a fresh game at a different stored level. The reset clears shared state,
        // so the content root, the loader, the level and the handler are set up again after it and
        // before Boot.
        engine::ResetRegistry::ResetAll();
        test::TempDir levelDir;
        engine::Content::SetRoot(dir.Path());
        LevelSceneLoading::SetLoader([this](const std::string& name) { loads.push_back(name); });
        for (int i = 0; i < level; ++i) PlayerStatistics::UpLevel();
        int started = 0;
        GameManager::LevelStarted.Add([&](int) { ++started; });
        Boot([](GameManager& g) { g._apearsUntil = 3; });
        LevelLoaded();
        // At level 2 the menu is open and nothing has started. At level 3 the menu stays shut and
        // LevelStarted has already been raised once, with no tap.
        EXPECT_EQ(Open(menu), level < 3) << "level " << level;
        EXPECT_EQ(started, level < 3 ? 0 : 1) << "level " << level;
    }
}

TEST_F(GameFlow, MenuRuleOnlyOncePerRunIgnoresAppearsUntil) {
    int started = 0;
    GameManager::LevelStarted.Add([&](int) { ++started; });
    // An _apearsUntil of -1 sits below every level, so the menu opening here shows that the
    // once-per-run flag decides alone.
    Boot([](GameManager& g) {
        g._apearsOnlyFirstLvlAfterRestart = true;
        g._apearsUntil = -1;
    });
    LevelLoaded();
    EXPECT_TRUE(Open(menu));
    EXPECT_EQ(menu->shows, 1);
    game->MenuHided();
    game->RestartLevel();
    LevelLoaded();
    EXPECT_EQ(started, 2); // the tap, then at once after the restart
    // Going on to a new level is still the same run, so play starts at once here too, and the
    // menu's show count stays at 1.
    game->GoToResult(true, 1);
    game->GoToGamePlay();
    LevelLoaded();
    EXPECT_EQ(started, 3);
    EXPECT_EQ(menu->shows, 1);
}

// The handlers record what the game manager reports while each event is being raised.
// LevelFinished comes first, with Won still false and the level still 4. WinEvent follows with Won
// already true but Place still 0. Only after GoToResult returns are Place 1 and the level 5 both
// visible, so a handler that needs the place must take it from LevelFinished's argument.
TEST_F(GameFlow, GoToResultRaisesFinishedThenWinWithTheLevelBeforeItAdvances) {
    for (int i = 0; i < 4; ++i) PlayerStatistics::UpLevel();
    Boot();
    std::vector<std::string> order;
    std::tuple<bool, int, int> finished{};
    GameManager::LevelFinished.Add([&](bool w, int p, int l) {
        finished = {w, p, l};
        order.push_back("finished won=" + std::to_string(game->Won()) +
                        " level=" + std::to_string(PlayerStatistics::Level()));
    });
    GameManager::WinEvent.Add([&](bool w) {
        order.push_back("win " + std::to_string(w) + " won=" + std::to_string(game->Won()) +
                        " place=" + std::to_string(game->Place()));
    });
    LogCapture log;
    game->GoToResult(true, 1);
    EXPECT_EQ(finished, std::make_tuple(true, 1, 4));
    EXPECT_EQ(order, (std::vector<std::string>{"finished won=0 level=4", "win 1 won=1 place=0"}));
    EXPECT_EQ(game->Place(), 1);
    EXPECT_EQ(PlayerStatistics::Level(), 5);
    EXPECT_EQ(log.Count(LogLevel::Info, "Lvl up to 5"), 1);
    game->GoToGamePlay();
    EXPECT_EQ(loads.back(), "Level_5");
}

// With the default field a loss leaves the level at 0, so GoToGamePlay asks for Level_0 again.
// With _restartOnLose cleared, a loss advances the level and logs it just as a win does.
TEST_F(GameFlow, ALossIsReplayedUnlessRestartOnLoseIsCleared) {
    Boot();
    LogCapture log;
    game->GoToResult(false, 1);
    EXPECT_FALSE(game->Won());
    EXPECT_EQ(PlayerStatistics::Level(), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "Lvl up to "), 0);
    game->GoToGamePlay();
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_0", "Level_0"}));
    // Registering a new crowd lets the level end again; without it the second loss would be
    // ignored.
    LevelLoaded();

    game->_restartOnLose = false;
    game->GoToResult(false, 1);
    EXPECT_EQ(PlayerStatistics::Level(), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Lvl up to 1"), 1);
}

// By default the result closes both the menu and the gameplay window, and GoToGamePlay swaps them
// back. With _showResultOverGamePlay set, gameplay stays open underneath with its canvas still on.
TEST_F(GameFlow, ResultReplacesTheOtherWindowsUnlessShownOverGameplay) {
    Boot();
    LevelLoaded(); // the menu opens over gameplay
    game->GoToResult(true, 1);
    EXPECT_TRUE(Open(result));
    EXPECT_FALSE(Open(menu));
    EXPECT_FALSE(Open(gameplay));
    EXPECT_FALSE(gameplay->Canvas()->Enabled());
    game->GoToGamePlay();
    EXPECT_TRUE(Open(gameplay));
    EXPECT_FALSE(Open(result));
    LevelLoaded();

    game->_showResultOverGamePlay = true;
    game->GoToResult(true, 1);
    EXPECT_TRUE(Open(result));
    EXPECT_TRUE(Open(gameplay));
    EXPECT_TRUE(gameplay->Canvas()->Enabled());
}

// A level ends once: whatever calls GoToResult again (a death re-raised, a late hit after a win,
// a death delay ending during a restart) is ignored until the next level's crowd registers.
TEST_F(GameFlow, ALevelEndsOnceUntilTheNextCrowdRegisters) {
    // The late calls run after the level's first end, and each must add one warning and no
    // LevelFinished. Three late calls in the first row therefore mean three warnings.
    struct Case {
        const char* name;
        std::function<void(GameManager&)> between; ///< after the first end, before the late calls
        std::vector<bool> lateCalls;
    };
    const Case cases[] = {
        {"death re-raised", [](GameManager&) {}, {false, false, false}},
        {"loss after a win", [](GameManager&) {}, {false}},
        {"delay ending after a restart", [](GameManager& g) { g.RestartLevel(); }, {false}},
    };
    Boot();
    LogCapture log;
    int finished = 0;
    GameManager::LevelFinished.Add([&](bool, int, int) { ++finished; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLoaded(); // a new level: it can end
        finished = 0;
        log.Clear();
        // The level carries over from case to case, because the game is booted once for all of
        // them, so the check below is relative to this value.
        const int before = PlayerStatistics::Level();
        // Only the row with this name ends in a win first; the others start with a loss. Renaming
        // the row would quietly turn it into another loss.
        game->GoToResult(std::string(c.name) == "loss after a win", 1);
        c.between(*game);
        for (bool win : c.lateCalls) game->GoToResult(win, 1);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "GameManager: the level has already ended"),
                  static_cast<int>(c.lateCalls.size()));
        // The winning row may gain one level and the losing rows none, so more than one would mean
        // that a late call had advanced it again.
        EXPECT_LE(PlayerStatistics::Level(), before + 1);
    }
}

// A level can end before LevelStarted was ever raised. The second call must change nothing, so the
// stored level goes from 0 to 1 and not to 2.
TEST_F(GameFlow, TheDebugWinWhileTheMenuWaitsEndsTheLevelOnce) {
    Boot();
    LevelLoaded(); // the menu waits for a tap
    ASSERT_TRUE(Open(menu));
    int finished = 0;
    GameManager::LevelFinished.Add([&](bool, int, int) { ++finished; });
    game->GoToResult(true, 1);
    game->GoToResult(true, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(PlayerStatistics::Level(), 1);
    EXPECT_TRUE(Open(result));
}

TEST_F(GameFlow, RestartRaisesRestartNeverFinishedAndReloadsTheSameLevel) {
    PlayerStatistics::UpLevel();
    Boot();
    LevelLoaded();
    game->GoToResult(true, 1); // the result window is open; level 2 is next
    // The handlers are added after the win, so they count only what RestartLevel raises. The win
    // had already moved the level from 1 to 2, and the restart keeps that 2.
    std::vector<int> restarted;
    int finished = 0;
    GameManager::LevelRestart.Add([&](int l) { restarted.push_back(l); });
    GameManager::LevelFinished.Add([&](bool, int, int) { ++finished; });
    game->RestartLevel();
    EXPECT_EQ(restarted, (std::vector<int>{2}));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(PlayerStatistics::Level(), 2);
    EXPECT_TRUE(Open(gameplay));
    EXPECT_FALSE(Open(result));
    EXPECT_EQ(loads.back(), "Level_2");
}

// Nothing is booted here, so these are the counts before any object subscribes. A test that counts
// handlers has to allow for the one that is already there, except on onFrameRateChanged, which
// starts with none.
TEST_F(GameFlow, TheUnconditionalEventsStartWithOneEmptyHandler) {
    EXPECT_EQ(GameManager::LevelStarted.Count(), 1u);
    EXPECT_EQ(GameManager::LevelFinished.Count(), 1u);
    EXPECT_EQ(GameManager::LevelRestart.Count(), 1u);
    EXPECT_EQ(GameManager::WinEvent.Count(), 1u);
    EXPECT_EQ(GameManager::onFrameRateChanged.Count(), 0u);
}

// A rate is compared with the one the game manager holds, not with the engine's. Asking for 30
// again therefore leaves the engine at 45 and raises nothing, while 60 differs and is applied and
// announced.
TEST_F(GameFlow, FrameRateIsAppliedAtCreationAndChangedOnlyWhenDifferent) {
    std::vector<GameManager::TargetFrameRate> raised;
    GameManager::onFrameRateChanged.Add([&](GameManager::TargetFrameRate r) { raised.push_back(r); });
    Boot([](GameManager& g) { g.targetFrameRate = GameManager::TargetFrameRate::FPS_30; });
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    EXPECT_EQ(raised, (std::vector{GameManager::TargetFrameRate::FPS_30}));
    engine::Time::SetTargetFrameRate(45); // so an untouched engine shows
    game->SetFrameRate(GameManager::TargetFrameRate::FPS_30);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 45);
    EXPECT_EQ(raised.size(), 1u);
    game->SetFrameRate(GameManager::TargetFrameRate::FPS_60);
    EXPECT_EQ(game->FrameRate(), GameManager::TargetFrameRate::FPS_60);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(raised.back(), GameManager::TargetFrameRate::FPS_60);
}

TEST_F(GameFlow, StoredVibrationFlagReadsOnOnlyWhenPositiveOrAbsent) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    // Zero and negative numbers read as off, any positive number as on, and a missing key as on.
    // The flag is stored before the component is added, and no tick is needed before it is read.
    for (const Case& c : {Case{0, false}, Case{-1, false}, Case{2, true}, Case{1, true}, Case{std::nullopt, true}}) {
        engine::ResetRegistry::ResetAll();
        test::TempDir caseDir;
        if (c.stored) engine::KeyValueStore::Device().SetInt(GameManager::vibrationKey, *c.stored);
        auto& o = engine::SceneObject::Create("GameManager");
        auto& g = o.AddComponent<GameManager>();
        EXPECT_EQ(g.VibrationEnabled(), c.on) << (c.stored ? std::to_string(*c.stored) : "absent");
    }
}

TEST_F(GameFlow, TogglingVibrationWritesExactlyOneOrZeroAndFlushes) {
    // Starting from 7, which already reads as on, shows that switching on writes exactly 1. The
    // default of -99 in the reads below keeps a missing key from passing as a stored 0.
    engine::KeyValueStore::Device().SetInt(GameManager::vibrationKey, 7);
    Boot();
    game->SetVibrationEnabled(false);
    EXPECT_EQ(engine::KeyValueStore::Device().GetInt(GameManager::vibrationKey, -99), 0);
    EXPECT_FALSE(engine::KeyValueStore::Device().HasPendingChanges());
    game->SetVibrationEnabled(true);
    EXPECT_EQ(engine::KeyValueStore::Device().GetInt(GameManager::vibrationKey, -99), 1);
    EXPECT_FALSE(engine::KeyValueStore::Device().HasPendingChanges());
    // Persisted: a store opened afresh on the same file reads it.
    engine::KeyValueStore reopened(engine::KeyValueStore::Device().File());
    EXPECT_EQ(reopened.GetInt(GameManager::vibrationKey, -99), 1);
}

// The handlers go on after Boot, which creates the builder, and before LevelLoaded, which makes
// the level. The marker and the crowd sit on one object there, so both must lead back to the same
// owner.
TEST_F(GameFlow, LevelBuilderAnnouncesTheMarkerAndTheCrowd) {
    Boot();
    int levelSpawns = 0;
    Ostrane::Runtime::CharacterSystem::Character* spawned = nullptr;
    builder->onLevelSpawn.Add([&](Ostrane::Runtime::LevelSystem::Level&) { ++levelSpawns; });
    builder->onCharacterSpawn.Add([&](Ostrane::Runtime::CharacterSystem::Character& c) { spawned = &c; });
    auto& crowd = LevelLoaded();
    EXPECT_EQ(levelSpawns, 1);
    EXPECT_EQ(spawned, &crowd);
    EXPECT_EQ(builder->Character().Get(), &crowd);
    ASSERT_TRUE(builder->Level());
    EXPECT_EQ(&builder->Level()->Owner(), &crowd.Owner());
}

TEST_F(GameFlow, TheLevelSceneLoadsThroughTheEngineInALaterFrameAndTheBootObjectsSurvive) {
    // Clearing the recording loader lets the request go to the engine, so the scene file has to
    // exist before Boot asks for it.
    LevelSceneLoading::SetLoader(nullptr); // the engine's scene manager
    std::filesystem::create_directories(dir.Path() / "scenes");
    std::ofstream(dir.Path() / "scenes" / "Level_0.json")
        << R"({"objects": [{"id": 1, "name": "Level", "components": [{"type": "Ostrane.Runtime.LevelSystem.Level"}]}]})";
    int levelSpawns = 0;
    Boot([&](GameManager&) {});
    // The builder exists only once Boot returns, and subscribing then is early enough because the
    // load completes in the next tick.
    builder->onLevelSpawn.Add([&](Ostrane::Runtime::LevelSystem::Level&) { ++levelSpawns; });
    EXPECT_FALSE(builder->Level()); // asked for, not loaded yet
    engine::World::Get().Tick(0.02);
    EXPECT_EQ(levelSpawns, 1);
    ASSERT_TRUE(builder->Level());
    EXPECT_EQ(builder->Level()->Owner().GetScene()->Name(), "Level_0");
    // These instances were made by Boot, so finding the same pointers shows that loading the level
    // did not replace them.
    EXPECT_EQ(GameManager::Instance(), game);
    EXPECT_EQ(Pelkor::WindowsManager::WindowManager::Instance(), windows);
}
