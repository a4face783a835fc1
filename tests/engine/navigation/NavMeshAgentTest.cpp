// Agents on a real navmesh: steering, avoidance, position and rotation updates, disabled agents.
#include "NavLevel.h"

#include <gtest/gtest.h>

using namespace engine;
using navtest::Agent;
using navtest::Floor;
using navtest::Obstacle;
using navtest::RunUntil;

namespace {
// Same step as the ticks inside RunUntil, so a single Tick(kFrame) and a frame of RunUntil advance
// the game equally.
constexpr float kFrame = 1.0f / 60;

// Navmesh heights sit up to a voxel above the floor: compare positions on the ground plane.
float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Ground-plane test with strict bounds: the height of the point is ignored and half.y is never
// read, so callers may pass 0 for it.
bool InsideBox(const Vec3& p, const Vec3& center, const Vec3& half) {
    return std::abs(p.x - center.x) < half.x && std::abs(p.z - center.z) < half.z;
}

// Floor 30 × 30 with a wall across x = 0 from z = -6 to 6; the navmesh builds at the first tick.
void WallLevel() {
    // The floor reaches 15 m from the origin on both axes. The wall is 1 m thick and 2 m high,
    // leaving 9 m of floor beyond either end to walk round.
    Floor(30, 30);
    Obstacle({0, 0, 0}, {1, 2, 12});
    navtest::Surface();
}
} // namespace

TEST(NavMeshAgent, SteersAroundAnObstacleToItsDestination) {
    WallLevel();
    auto& agent = Agent("Walker", {-5, 0, 0});
    // The navmesh is built and the agent joins it within this one tick; the on-navmesh check below
    // depends on it.
    World::Get().Tick(kFrame);
    ASSERT_TRUE(agent.IsOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    Transform& t = agent.GetTransform();
    bool hitWall = false;
    float widest = 0;
    bool arrived = RunUntil([&] { return Flat(t.Position(), Vec3(5, 0, 0)) < 0.2f; }, 20,
                            [&] {
                                // The wall's half thickness is grown by 90 % of the agent's
                                // radius, so a radius of 0.5 gives 0.95 m and leaves a tenth of
                                // the radius as tolerance. The z half stays at 6, so rounding the
                                // wall's ends closely is not counted as a hit. The flag
                                // accumulates: one bad frame fails the test.
                                hitWall |= InsideBox(t.Position(), {0, 0, 0}, {0.5f + agent.radius * 0.9f, 0, 6});
                                // The absolute value accepts a route round either end of the wall.
                                widest = std::max(widest, std::abs(t.Position().z));
                            });
    EXPECT_TRUE(arrived) << "ended at " << t.Position().x << ", " << t.Position().z;
    EXPECT_FALSE(hitWall);
    EXPECT_GT(widest, 6.0f) << "went around the end of the wall";
    EXPECT_NEAR(agent.Destination().x, 5, 0.05f);
    // A predicate that never holds makes RunUntil tick the full time, here 60 frames. Arrival was
    // declared up to 0.2 m out, so the agent needs this time to slow down before its speed is
    // checked.
    RunUntil([] { return false; }, 1);
    EXPECT_LT(agent.RemainingDistance(), 0.2f);
    EXPECT_LT(glm::length(agent.Velocity()), 0.5f) << "settles at the destination";
}

// Two agents walking head-on through each other's start; the closest they came.
static float CrossingClosest(bool avoidance) {
    // The helper runs twice within one test, so the agents and floor of the previous run must be
    // gone before new ones are created.
    World::Get().Reset();
    Floor(30, 30);
    navtest::Surface();
    // The starts lie 0.05 m to opposite sides of the x axis, so the meeting is nearly head-on but
    // not perfectly symmetric.
    auto& a = Agent("A", {-6, 0, 0.05f});
    auto& b = Agent("B", {6, 0, -0.05f});
    a.avoidance = b.avoidance = avoidance;
    World::Get().Tick(kFrame);
    a.SetDestination({6, 0, 0});
    b.SetDestination({-6, 0, 0});
    // Starts above any distance possible on this floor, so the first frame replaces it. RunUntil
    // measures each frame before asking whether both have arrived, so the last frame counts too.
    float closest = 1e9f;
    bool bothArrived = RunUntil(
        [&] {
            return Flat(a.GetTransform().Position(), {6, 0, 0}) < 0.3f &&
                   Flat(b.GetTransform().Position(), {-6, 0, 0}) < 0.3f;
        },
        20, [&] { closest = std::min(closest, Flat(a.GetTransform().Position(), b.GetTransform().Position())); });
    EXPECT_TRUE(bothArrived) << "avoidance " << avoidance;
    return closest;
}

TEST(NavMeshAgent, TwoCrossingAgentsAvoidEachOther) {
    const float withAvoidance = CrossingClosest(true);
    const float without = CrossingClosest(false);
    // The two radii of 0.5 m add up to a contact distance of 1 m. Avoidance has to keep the
    // centres more than 1.2 m apart; without it they may come closer than that run did, but still
    // stay more than 0.8 m apart.
    EXPECT_GT(withAvoidance, 1.2f * (0.5f + 0.5f)) << "steered aside, keeping a margin";
    EXPECT_LT(without, withAvoidance) << "without avoidance they only keep from overlapping";
    EXPECT_GT(without, 0.8f * (0.5f + 0.5f));
}

TEST(NavMeshAgent, WithPositionUpdatesOffTheTransformStaysWhereTheGamePutsIt) {
    WallLevel();
    auto& agent = Agent("Enemy", {-5, 0, 0});
    agent.updatePosition = false;
    agent.updateRotation = false;
    World::Get().Tick(kFrame);
    agent.SetDestination({5, 0, 0});
    Transform& t = agent.GetTransform();
    const Quat rotation = t.Rotation();
    RunUntil([] { return false; }, 1);
    // Exact comparison: with both updates off, a second of simulation must not write to the
    // transform at all, while the simulated position walks on by itself.
    EXPECT_EQ(t.Position(), Vec3(-5, 0, 0));
    EXPECT_EQ(t.Rotation(), rotation);
    EXPECT_GT(Flat(agent.NextPosition(), Vec3(-5, 0, 0)), 1.0f) << "the simulation goes on";
    EXPECT_GT(glm::length(agent.DesiredVelocity()), 1.0f);

    // The game drives the body by the desired velocity and writes its position back, every frame.
    bool arrived = RunUntil([&] { return Flat(t.Position(), Vec3(5, 0, 0)) < 0.3f; }, 20,
                            [&] {
                                // This runs after the tick, so the desired velocity is the one
                                // just computed. On the first frame the simulated position is over
                                // 1 m ahead of the body; writing the body's position back pulls it
                                // in and keeps later steering based on where the body really is.
                                Vec3 before = t.Position();
                                t.SetPosition(before + agent.DesiredVelocity() * kFrame);
                                agent.SetNextPosition(t.Position());
                                // Read back without a tick in between: the written position has to
                                // take effect at once.
                                EXPECT_LT(Flat(agent.NextPosition(), t.Position()), 0.05f);
                            });
    EXPECT_TRUE(arrived) << "ended at " << t.Position().x << ", " << t.Position().z;

    // A body put somewhere else entirely: the next position follows it there.
    t.SetPosition({-10, 0, 10});
    agent.SetNextPosition(t.Position());
    EXPECT_LT(Flat(agent.NextPosition(), Vec3(-10, 0, 10)), 0.05f);
    // A tick after the jump must still leave the transform alone.
    World::Get().Tick(kFrame);
    EXPECT_EQ(t.Position(), Vec3(-10, 0, 10));
}

TEST(NavMeshAgent, WritingTheSimulatedPositionOfADisabledAgentDoesNothingAndLogsNothing) {
    Floor(30, 30);
    navtest::Surface();
    auto& agent = Agent("Idle enemy", {2, 0, 2});
    agent.updatePosition = false;
    World::Get().Tick(kFrame);
    // Disabled only after a tick on the navmesh, so there is a simulated position to hold on to
    // while the writes below are ignored.
    agent.SetEnabled(false);
    const Vec3 before = agent.NextPosition();
    // Captures from here on, after the setup, so that the log can be required to be completely
    // empty. Ten rounds would also show a message repeated per frame.
    LogCapture log;
    for (int i = 0; i < 10; ++i) {
        agent.SetNextPosition({8, 0, 8});
        agent.SetVelocity({1, 0, 0});
        World::Get().Tick(kFrame);
    }
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(agent.NextPosition(), before);
    EXPECT_EQ(agent.Velocity(), Vec3(0));
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_EQ(agent.GetTransform().Position(), Vec3(2, 0, 2));

    // Asking a disabled agent for a path is a mistake worth one warning.
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    // The second request is refused like the first but adds no second warning.
    EXPECT_FALSE(agent.SetDestination({0, 0, 0}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled navigation agent"), 1);

    // Enabled again, it starts from its object's position.
    agent.GetTransform().SetPosition({-3, 0, -3});
    // The new position was set while the agent was disabled. It must start there, neither at its
    // old place (2, 2) nor at the ignored (8, 8).
    agent.SetEnabled(true);
    World::Get().Tick(kFrame);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_LT(Flat(agent.NextPosition(), Vec3(-3, 0, -3)), 0.05f);
}

TEST(NavMeshAgent, StoppingDistanceBrakesShortOfTheDestination) {
    Floor(30, 30);
    navtest::Surface();
    auto& agent = Agent("Stopper", {-8, 0, 0});
    agent.stoppingDistance = 2;
    World::Get().Tick(kFrame);
    agent.SetDestination({8, 0, 0});
    World::Get().Tick(kFrame);
    // The path may be ready after one tick or still be computed; either shows that the request was
    // taken.
    EXPECT_TRUE(agent.HasPath() || agent.PathPending());
    RunUntil([] { return false; }, 10);
    const float x = agent.GetTransform().Position().x;
    EXPECT_GT(x, 5.0f);
    EXPECT_LT(x, 6.2f) << "stopped about 2 m short";
    EXPECT_LT(glm::length(agent.Velocity()), 0.05f);
    // The remaining distance runs to the destination itself, not to the stopping point: an agent
    // resting at x = 6 reports about 2 m, not 0.
    EXPECT_NEAR(agent.RemainingDistance(), 8 - x, 0.1f);
}

TEST(NavMeshAgent, StoppedAgentsBrakeAndResumeAndSpeedIsTheirLimit) {
    Floor(40, 10);
    navtest::Surface();
    auto& agent = Agent("Runner", {-15, 0, 0});
    agent.speed = 2;
    // At 100 m/s² the agent reaches 2 m/s in 0.02 s, little more than a frame, so the speed limit
    // decides the fastest value measured.
    agent.acceleration = 100;
    World::Get().Tick(kFrame);
    agent.SetDestination({15, 0, 0});
    float fastest = 0;
    // Two seconds at 2 m/s cover about 4 m of the 30 m route, so braking at the destination plays
    // no part.
    RunUntil([] { return false; }, 2, [&] { fastest = std::max(fastest, glm::length(agent.Velocity())); });
    EXPECT_NEAR(fastest, 2, 0.05f);
    agent.SetStopped(true);
    // The first half second is for braking; the position is sampled after it, and the next half
    // second must show no drift.
    RunUntil([] { return false; }, 0.5f);
    const Vec3 held = agent.GetTransform().Position();
    RunUntil([] { return false; }, 0.5f);
    EXPECT_LT(Flat(agent.GetTransform().Position(), held), 0.01f);
    // Stopping keeps the path, which is why the agent walks on below without a new SetDestination.
    EXPECT_TRUE(agent.HasPath());
    agent.SetStopped(false);
    RunUntil([] { return false; }, 0.5f);
    EXPECT_GT(agent.GetTransform().Position().x, held.x + 0.5f);
}

TEST(NavMeshAgent, RotationUpdatesTurnTowardTheMotionAtTheAngularSpeed) {
    Floor(30, 30);
    navtest::Surface();
    auto& agent = Agent("Turner", {0, 0, 0});
    agent.updatePosition = false;
    agent.angularSpeed = 90;
    World::Get().Tick(kFrame);
    agent.SetDestination({10, 0, 0}); // +X: a quarter turn right of forward
    // Gives the agent motion along +X from the first step, so there is a direction to turn toward
    // right away.
    agent.SetVelocity({3, 0, 0});
    World::Get().Tick(kFrame);
    const float first = math::Angle(agent.GetTransform().Rotation(), Quat(1, 0, 0, 0));
    // Angles are in degrees: 90 per second at 60 Hz is 1.5 in one frame, measured from the
    // identity rotation.
    EXPECT_NEAR(first, 90 * kFrame, 0.2f);
    // A quarter turn takes 1 s, so 2 s leave time to spare. Writing the unmoved transform back
    // each frame holds the simulation at the origin, so the agent keeps heading for +X and never
    // arrives.
    RunUntil([] { return false; }, 2, [&] { agent.SetNextPosition(agent.GetTransform().Position()); });
    EXPECT_NEAR(glm::dot(agent.GetTransform().Forward(), Vec3(1, 0, 0)), 1, 0.01f);
    EXPECT_EQ(agent.GetTransform().Position(), Vec3(0));
}

TEST(NavMeshAgent, WrittenVelocityIsTheStartingPointOfTheNextStep) {
    Floor(30, 30);
    navtest::Surface();
    auto& agent = Agent("Pushed", {0, 0, 0});
    agent.acceleration = 1;
    World::Get().Tick(kFrame);
    agent.SetVelocity({0, 0, 4});
    EXPECT_EQ(agent.Velocity(), Vec3(0, 0, 4));
    World::Get().Tick(kFrame);
    // At 1 m/s² one frame changes the speed by at most about 0.017 m/s, so 4 stays well above 3.9.
    // The same frame moves the agent about 0.067 m, which the position check relies on.
    EXPECT_GT(agent.Velocity().z, 3.9f) << "slows down at its acceleration only";
    EXPECT_GT(agent.GetTransform().Position().z, 0.05f);
}

TEST(NavMeshAgent, AMovedTransformAndAWarpBothCarryTheAgent) {
    WallLevel();
    auto& agent = Agent("Mover", {-5, 0, 0});
    World::Get().Tick(kFrame);
    agent.SetDestination({-5, 0, 10});
    World::Get().Tick(kFrame);

    agent.GetTransform().SetPosition({-10, 0, 0}); // moved by the game: the agent follows
    World::Get().Tick(kFrame);
    EXPECT_LT(Flat(agent.NextPosition(), Vec3(-10, 0, 0)), 0.2f);

    ASSERT_TRUE(agent.Warp({8, 0, -8}));
    // Checked before any tick: a warp moves the transform and clears the velocity at once.
    EXPECT_LT(Flat(agent.GetTransform().Position(), Vec3(8, 0, -8)), 0.05f);
    EXPECT_EQ(agent.Velocity(), Vec3(0));
    // The straight line from (8, -8) to (-5, 10) crosses x = 0 near z = 3, inside the wall, so the
    // agent needs a new route from its new place to the old destination.
    EXPECT_TRUE(RunUntil([&] { return Flat(agent.GetTransform().Position(), Vec3(-5, 0, 10)) < 0.3f; }, 20))
        << "kept its destination across the warp";
    EXPECT_FALSE(agent.Warp({100, 0, 100})) << "no navmesh there";
}

TEST(NavMeshAgent, UnreachableDestinationIsOneWarning) {
    Floor(10, 10);
    navtest::Surface();
    auto& agent = Agent("Lost", {0, 0, 0});
    World::Get().Tick(kFrame);
    LogCapture log;
    for (int i = 0; i < 5; ++i) {
        // The floor ends 5 m from the origin. Repeating the same unreachable request each frame
        // must not repeat the warning.
        agent.SetDestination({50, 0, 50});
        World::Get().Tick(kFrame);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "not on the navmesh"), 1);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.DesiredVelocity(), Vec3(0));
}

TEST(NavMeshAgent, AgentsWaitForTheNavmeshAndLeaveItWithTheirLevel) {
    Floor(30, 30);
    auto& agent = Agent("Early", {0, 0, 0});
    EXPECT_TRUE(agent.SetDestination({10, 0, 0})) << "remembered until the navmesh exists";
    World::Get().Tick(kFrame);
    EXPECT_FALSE(agent.IsOnNavMesh());

    auto& surface = navtest::Surface();
    // The surface starts at the first tick in here; the agent then joins and walks to the
    // destination it was given earlier, without being asked again.
    EXPECT_TRUE(RunUntil([&] { return agent.GetTransform().Position().x > 9.7f; }, 10));

    World::Get().Destroy(surface.Owner());
    World::Get().Tick(kFrame);
    EXPECT_FALSE(agent.IsOnNavMesh());
    World::Get().Tick(kFrame); // no navmesh: agents wait, nothing breaks
    EXPECT_FALSE(agent.IsOnNavMesh());
}

TEST(NavMeshAgent, ManyMoreAgentsThanTheFirstCrowdAllWalk) {
    Floor(60, 60);
    navtest::Surface();
    std::vector<NavMeshAgent*> agents;
    // Ten rows of 15, 1.5 m apart, from (-25, -20) to (-4, -6.5). All get a destination 20 m
    // further along z, so the block keeps its formation and ends on the floor, at z = 13.5 at
    // most.
    for (int i = 0; i < 150; ++i)
        agents.push_back(&Agent("Member", {-25.0f + (i % 15) * 1.5f, 0, -20.0f + (i / 15) * 1.5f}));
    World::Get().Tick(kFrame);
    for (auto* a : agents) {
        ASSERT_TRUE(a->IsOnNavMesh());
        a->SetDestination(a->GetTransform().Position() + Vec3(0, 0, 20));
    }
    EXPECT_GE(NavigationWorld::Get().CrowdCapacity(), 150);
    RunUntil([] { return false; }, 2);
    int moved = 0;
    for (auto* a : agents) moved += a->GetTransform().Position().z > -20.0f + 2.0f;
    EXPECT_GT(moved, 140);

    // A wider agent than the crowd was made for: the crowd is remade and nobody loses its place.
    auto& giant = Agent("Giant", {20, 0, 20});
    // Set before the agent's first tick, so it asks to join with this radius already.
    giant.radius = 2.5f;
    const Vec3 before = agents[7]->NextPosition();
    World::Get().Tick(kFrame);
    EXPECT_TRUE(giant.IsOnNavMesh());
    for (auto* a : agents) ASSERT_TRUE(a->IsOnNavMesh());
    // The tolerance leaves room for the one frame of walking in between.
    EXPECT_LT(Flat(agents[7]->NextPosition(), before), 0.2f);
    // The path may take a few ticks to come back after the crowd is remade, so up to half a second
    // is allowed.
    EXPECT_TRUE(RunUntil([&] { return agents[7]->HasPath(); }, 0.5f)) << "kept its destination";
}

TEST(NavMeshAgent, FieldsAreListedForSceneData) {
    // Records the name of each visited field, whatever its type, and leaves the values untouched.
    // A Struct or List counts as one name; its contents are not visited.
    struct Names : FieldVisitor {
        std::vector<std::string> names;
        void Add(const char* n) { names.emplace_back(n); }
        void Bool(const char* n, bool&) override { Add(n); }
        void Int(const char* n, int&) override { Add(n); }
        void Int64(const char* n, int64_t&) override { Add(n); }
        void Float(const char* n, float&) override { Add(n); }
        void Double(const char* n, double&) override { Add(n); }
        void String(const char* n, std::string&) override { Add(n); }
        void Floats(const char* n, float*, int) override { Add(n); }
        void Rotation(const char* n, Quat&) override { Add(n); }
        void Enum(const char* n, int&, const char* const*, int) override { Add(n); }
        void Mask(const char* n, uint32_t&) override { Add(n); }
        void Reference(const char* n, RefBase&, const RefBinding&) override { Add(n); }
        void Asset(const char* n, AssetSlot&) override { Add(n); }
        void List(const char* n, ListAccess&) override { Add(n); }
        void Struct(const char* n, void*, void (*)(void*, FieldVisitor&)) override { Add(n); }
    };
    for (const char* type : {"NavMeshAgent", "NavMeshSurface", "NavWalkable"}) {
        SCOPED_TRACE(type);
        // Created by type name through the registry, so a type that is not registered under this
        // exact string fails at the assert below.
        auto c = TypeRegistry::Create(type);
        ASSERT_TRUE(c);
        // A new visitor for each type, so names from one cannot hide an empty list from the next.
        Names v;
        c->Fields(v);
        EXPECT_FALSE(v.names.empty());
    }
    auto agent = TypeRegistry::Create("NavMeshAgent");
    Names v;
    agent->Fields(v);
    // These strings have to match what Fields reports exactly; renaming or dropping one there
    // fails here with the name of the field.
    for (const char* field : {"speed", "acceleration", "angularSpeed", "radius", "height", "stoppingDistance",
                              "updatePosition", "updateRotation"})
        EXPECT_NE(std::find(v.names.begin(), v.names.end(), field), v.names.end()) << field;
}
