// The game's effects on its own events: a puff on each recruit, a spray on each hit on the crowd,
// a coin shower on a win, all from the real effect templates.
#include "CrowdFixture.h"

#include "Framework/Visual/VFXController.h"
#include "Game/GameEffects.h"
#include "Game/GameManager.h"

using Kind = Pelkor::Visual::VFXtypes::VFXTypes;

namespace {

// Wires a GameEffects to a real effect pool and a win point, so the tests raise game events and
// then look in the pool to see which effects are in use and where.
struct GameEvents : test::CrowdFixture {
    Pelkor::Visual::VFXController* pool = nullptr;
    engine::Transform* winPoint = nullptr;

    GameEvents() {
        // The root stays dormant while the pool, its templates and the win point are filled in, so
        // the components come alive in Activate with their fields already set.
        auto& root = engine::SceneObject::CreateDormant("Effects");
        pool = &root.AddComponent<Pelkor::Visual::VFXController>();
        auto& holder = engine::SceneObject::CreateDormant("EffectPool");
        holder.GetTransform().SetParent(&root.GetTransform(), false);
        auto& point = engine::SceneObject::CreateDormant("CoinShowerPoint");
        point.GetTransform().SetParent(&root.GetTransform(), false);
        point.GetTransform().SetLocalPosition({0, 10, 16});
        winPoint = &point.GetTransform();
        pool->VFXPullHolder = &holder.GetTransform();
        for (const char* file :
             {"templates/VFX_Spray.json", "templates/VFX_PlusOne.json", "templates/VFX_CoinShower.json"})
            pool->VFXs.emplace_back(engine::Templates::Load(file)->GetComponent<Pelkor::Visual::VFX>());
        auto& glue = root.AddComponent<GameEffects>();
        glue.vfx = pool;
        glue.winPoint = winPoint;
        engine::World::Get().Activate(root);
        Steps(1); // started: listening before any crowd is announced
    }

    // Filters the pool by type and by inUse, since an effect object can sit in the pool without
    // being shown. The result keeps the pool's order, which the recruit test relies on.
    std::vector<Pelkor::Visual::VFX*> Shown(Kind kind) const {
        std::vector<Pelkor::Visual::VFX*> out;
        for (const auto& e : pool->Pool())
            if (e->type == kind && e->inUse) out.push_back(e.Get());
        return out;
    }
};

TEST_F(GameEvents, EveryRecruitGetsAPuffWhereItStandsAndOnlyRecruits) {
    Character& crowd = MakeCrowd(2);
    Steps(2);
    EXPECT_TRUE(Shown(Kind::plusOne).empty()); // the members the crowd started with
    CharacterAnimator& a = MakeBystander({3, 0, 4});
    CharacterAnimator& b = MakeBystander({-3, 0, 4});
    Steps(1); // the bystanders start: they find the crowd
    EXPECT_TRUE(Shown(Kind::plusOne).empty());
    a.PlayerConnect();
    b.PlayerConnect();
    ASSERT_EQ(crowd.CharacterAnimators().size(), 4u);
    Steps(1);
    auto puffs = Shown(Kind::plusOne);
    ASSERT_EQ(puffs.size(), 2u);
    // The first puff is matched to a and the second to b, so this also checks that the pool lists
    // them in the order of recruiting. The tolerance leaves room for movement in the step just
    // taken.
    EXPECT_LT(glm::distance(puffs[0]->GetTransform().Position(), a.GetTransform().Position()), 0.05f);
    EXPECT_LT(glm::distance(puffs[1]->GetTransform().Position(), b.GetTransform().Position()), 0.05f);
    // Both puffs are still in use after these five steps, so a count of 2 means that none was
    // added.
    Steps(5);
    EXPECT_EQ(Shown(Kind::plusOne).size(), 2u); // nobody new: no new puff
}

TEST_F(GameEvents, AHitSpraysAtTheMainMemberAndAWinShowersCoins) {
    Character& crowd = MakeCrowd(3);
    Steps(1);
    // No step follows the hit, so the spray has to be placed within the call itself, and its
    // position can be compared exactly.
    crowd.TakeDamage(10);
    auto sprays = Shown(Kind::spray);
    ASSERT_EQ(sprays.size(), 1u);
    EXPECT_EQ(sprays[0]->GetTransform().Position(), crowd.LookAtSelf()->Position());

    GameManager::WinEvent.Invoke(false);
    EXPECT_TRUE(Shown(Kind::coinShower).empty());
    GameManager::WinEvent.Invoke(true);
    auto coins = Shown(Kind::coinShower);
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->GetTransform().Position(), winPoint->Position());
}

} // namespace
