/*
 * Builds small scenes and checks the flat draw lists that FrameBuilder makes from them, without a
 * GPU. A test creates objects with cameras and renderers, calls Build on a Frame and reads it
 * back: f.views gives the camera order, and a view's meshes range picks its part of f.meshes.
 * Cameras and renderers are found through the live scene, not passed in, so the exact counts hold
 * only if nothing from an earlier test is still alive. A scene change is followed by another Build
 * before the next checks.
 */
#include "engine/core/Core.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/internal/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Four corners of a unit square, but each submesh repeats the same single triangle 0, 1, 2. Only
// the number of submeshes matters to these tests, not the shape they draw.
std::shared_ptr<Mesh> Quad(int submeshes) {
    auto m = std::make_shared<Mesh>();
    m->positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    m->colors.assign(4, Color::White());
    for (int s = 0; s < submeshes; ++s) m->submeshes.push_back({0, 1, 2});
    return m;
}

// The camera sits 10 units back on z, so objects placed near the origin are in front of it. The
// returned reference points into the scene object, so it is valid only while that object lives.
Camera& MakeCamera(const char* name, CameraRenderType type, float depth = 0) {
    auto& o = SceneObject::Create(name);
    auto& c = o.AddComponent<Camera>();
    c.depth = depth;
    o.AddComponent<CameraRenderData>().renderType = type;
    o.GetTransform().SetPosition({0, 0, -10});
    return c;
}

MeshRenderer& MakeMeshObject(const char* name, std::shared_ptr<Mesh> mesh) {
    auto& o = SceneObject::Create(name);
    o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
    return o.AddComponent<MeshRenderer>();
}
} // namespace

// Holds only while no backend is attached in this process, so a test that attaches one has to
// detach it again before it ends.
TEST(Graphics, ApiNameIsNullUntilARendererIsAttached) {
    EXPECT_STREQ(Graphics::ApiName(), "Null");
    World::Get().Tick(0.02); // the null backend builds nothing and keeps working
    EXPECT_TRUE(Graphics::LastFrame().views.empty());
}

// Late is created first but has depth 5, so Gameplay at depth 0 still comes first: depth decides
// the order, not creation. The expected views are Gameplay, Result, Late.
TEST(DrawList, BaseCamerasByDepthEachFollowedByItsOverlayStack) {
    Camera& late = MakeCamera("Late", CameraRenderType::Base, 5);
    Camera& game = MakeCamera("Gameplay", CameraRenderType::Base, 0);
    Camera& result = MakeCamera("Result", CameraRenderType::Overlay);
    Camera& loose = MakeCamera("Loose", CameraRenderType::Overlay); // in no stack: never drawn
    Camera& off = MakeCamera("Off", CameraRenderType::Overlay);
    off.SetEnabled(false);
    // The stack mixes three cases: a working overlay, a disabled one that must be skipped, and a
    // Base camera that must not be drawn as part of the stack.
    game.RenderData()->cameraStack = {Ref<Camera>(result), Ref<Camera>(off), Ref<Camera>(late)};
    (void)loose;

    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    ASSERT_EQ(f.views.size(), 3u);
    EXPECT_EQ(f.views[0].camera, &game);
    EXPECT_EQ(f.views[1].camera, &result);
    EXPECT_EQ(f.views[1].type, CameraRenderType::Overlay);
    // baseView is an index into f.views, here 0 for Gameplay. The overlay clears depth only, so
    // the colours of its base stay on screen.
    EXPECT_EQ(f.views[1].baseView, 0);
    EXPECT_EQ(f.views[1].clear, CameraClear::Depth);
    EXPECT_EQ(f.views[2].camera, &late); // a Base camera in a stack is not an overlay

    // The result window's "replace the level view" mode: empty stack, result becomes Base, gameplay off.
    game.RenderData()->cameraStack.clear();
    result.RenderData()->renderType = CameraRenderType::Base;
    game.SetEnabled(false);
    // Build runs again on the same Frame. Getting 2 views and not 5 shows that the old contents
    // are replaced, not added to.
    b.Build(f);
    ASSERT_EQ(f.views.size(), 2u);
    // Result, now a Base camera, has the default depth 0 and so sorts before Late at 5. As a Base
    // camera it clears colour again.
    EXPECT_EQ(f.views[0].camera, &result);
    EXPECT_EQ(f.views[0].clear, CameraClear::Color);
    EXPECT_EQ(f.views[1].camera, &late);
}

// One renderer with three submeshes must give three draws. Submesh i takes material i, or the last
// one when the list is shorter: with two materials, submeshes 0, 1, 2 get red, blue, blue.
TEST(DrawList, MeshesDrawPerSubmeshWithStreamsMaterialsAndBlocksWhileVisible) {
    MakeCamera("Cam", CameraRenderType::Base);
    auto mesh = Quad(3);
    MeshRenderer& r = MakeMeshObject("Prop", mesh);
    auto red = std::make_shared<Material>(), blue = std::make_shared<Material>();
    r.materials = {red, blue};
    auto streams = std::make_shared<Mesh>();
    streams->positions = mesh->positions;
    streams->colors.assign(4, Color(1, 0, 0, 1));
    // Extra streams replace vertex data for this renderer only and leave the shared mesh alone.
    // They must have as many vertices as the mesh, here 4.
    r.additionalVertexStreams = streams;
    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color(0, 1, 0, 1));
    r.SetPropertyBlock(block);

    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    ASSERT_EQ(f.views[0].meshes.count, 3u);
    auto draws = graphics::internal::Frame::Of(f.meshes, f.views[0].meshes);
    EXPECT_EQ(draws[0].material, red.get());
    EXPECT_EQ(draws[1].material, blue.get());
    EXPECT_EQ(draws[2].material, blue.get()); // the last material repeats
    EXPECT_EQ(draws[2].submesh, 2);
    EXPECT_EQ(draws[0].streams, streams.get());
    ASSERT_NE(draws[0].block, nullptr);
    EXPECT_EQ(draws[0].block->GetColor("_BaseColor"), Color(0, 1, 0, 1));

    streams->positions.pop_back(); // no longer fits: drawn without, with a warning
    {
        // The streams now have 3 positions against 4 in the mesh. The capture starts just before
        // this Build, so it shows one warning for the renderer, not one for each of its three
        // submeshes.
        LogCapture log;
        b.Build(f);
        EXPECT_EQ(f.meshes[0].streams, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning, "additional vertex streams"), 1);
    }

    // Each way of hiding the mesh is undone before the next is tried, so a count of zero has a
    // single cause: first the component, then its object, then the layer.
    r.SetEnabled(false);
    b.Build(f);
    EXPECT_EQ(f.views[0].meshes.count, 0u);
    r.SetEnabled(true);
    r.Owner().SetActive(false);
    b.Build(f);
    EXPECT_EQ(f.views[0].meshes.count, 0u);
    r.Owner().SetActive(true);
    r.Owner().SetLayer(5);
    // The mask has only bit 0 set while the object is on layer 5, so the camera skips it although
    // it is enabled and active.
    Camera::Active()[0]->cullingMask = LayerMask{1u << 0};
    b.Build(f);
    EXPECT_EQ(f.views[0].meshes.count, 0u);
}

TEST(DrawList, MeshesOutsideTheCameraFrustumAreLeftOut) {
    // A square screen gives aspect 1, so the view is as wide as it is high and the half width
    // below holds in both directions. It must be set before Build.
    Screen::SetSize(1000, 1000);
    MakeCamera("Cam", CameraRenderType::Base); // at z = -10 looking along +Z, 60 degrees
    auto mesh = Quad(1);                       // spans 0..1 in x and y
    // Half the view size at distance 10: 10 * tan(30 degrees) is about 5.77. Straddling covers x
    // 5.47 to 6.47 and crosses that edge; JustOutside starts at 6.77.
    const float halfWidth = 10 * std::tan(30 * math::kDeg2Rad);
    struct Case {
        const char* name;
        Vec3 at;
        bool drawn;
    } cases[] = {
        {"Ahead", {0, 0, 0}, true},
        {"Straddling", {halfWidth - 0.3f, 0, 0}, true},
        {"JustOutside", {halfWidth + 1.0f, 0, 0}, false}, // its bounding sphere too
        {"Behind", {0, 0, -20}, false},
        {"BeyondFar", {0, 0, 2000}, false},
        {"Above", {0, 50, 0}, false},
    };
    for (const Case& c : cases) MakeMeshObject(c.name, mesh).GetTransform().SetPosition(c.at);
    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    std::vector<std::string> drawn;
    for (const auto& d : graphics::internal::Frame::Of(f.meshes, f.views[0].meshes))
        drawn.push_back(d.renderer->Owner().Name());
    // Looks up each case by object name, so the names must be unique. It catches both a visible
    // mesh that was dropped and a hidden one that was kept.
    for (const Case& c : cases)
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), c.name) != drawn.end(), c.drawn) << c.name;
}

TEST(DrawList, SkinnedDrawsCarryBoneMatricesAndAContactShadow) {
    MakeCamera("Cam", CameraRenderType::Base);
    auto& body = SceneObject::Create("Body");
    auto& bone = SceneObject::Create("Hips");
    bone.GetTransform().SetParent(&body.GetTransform());
    bone.GetTransform().SetLocalPosition({0, 1, 0});
    auto mesh = Quad(1);
    // A bind pose is the inverse of the bone's transform at bind time, so a bone that has not
    // moved gives the identity and leaves the vertices in place.
    mesh->bindPoses = {glm::inverse(Mat4(glm::translate(Mat4(1), Vec3(0, 1, 0))))};
    mesh->boneWeights.assign(4, BoneWeight{});
    auto& smr = body.AddComponent<SkinnedMeshRenderer>();
    smr.sharedMesh = mesh;
    smr.bones = {Ref<Transform>(bone.GetTransform())};
    smr.rootBone = bone.GetTransform();
    EXPECT_EQ(dynamic_cast<Renderer*>(&smr), &smr);
    EXPECT_EQ(body.GetComponent<MeshRenderer>(), nullptr); // a renderer, not a mesh renderer

    bone.GetTransform().SetLocalPosition({2, 1, 0}); // the bone moved 2 along x since bind time
    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    ASSERT_EQ(f.meshes.size(), 1u);
    ASSERT_EQ(f.meshes[0].boneCount, 1);
    // boneOffset is where this draw's matrices start in the shared f.bones list. The matrix is
    // translate(2, 1, 0) * translate(0, -1, 0) = translate(2, 0, 0), which takes vertex (1, 1, 0)
    // to (3, 1, 0).
    Vec4 skinned = f.bones[f.meshes[0].boneOffset] * Vec4(mesh->positions[2], 1);
    EXPECT_NEAR(skinned.x, 3, 1e-5);
    EXPECT_NEAR(skinned.y, 1, 1e-5);
    ASSERT_EQ(f.shadows.size(), 1u);
    // The shadow follows the root bone sideways to x 2 but lies at y 0, not at the bone's height
    // of 1.
    EXPECT_NEAR(f.shadows[0].position.x, 2, 1e-5);
    EXPECT_NEAR(f.shadows[0].position.y, 0, 1e-5);
}

TEST(DrawList, SpritesSortByOrderThenBackToFrontAndHonourDrawSize) {
    MakeCamera("Cam", CameraRenderType::Base);
    // 200 x 100 pixels at 100 pixels per unit make a sprite of 2 x 1 units.
    auto sprite = Sprite::Create(nullptr, {0, 0, 200, 100}, {0.5f, 0.5f}, 100);
    auto make = [&](const char* n, float z, int order, SpriteDrawMode mode) -> SpriteRenderer& {
        auto& o = SceneObject::Create(n);
        o.GetTransform().SetPosition({0, 0, z});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = sprite;
        s.sortingOrder = order;
        s.drawMode = mode;
        s.SetSize({7, 3});
        return s;
    };
    auto& near = make("Near", 0, 0, SpriteDrawMode::Simple);
    auto& far = make("Far", 50, 0, SpriteDrawMode::Sliced);
    auto& top = make("Top", 80, 1, SpriteDrawMode::Tiled);
    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    ASSERT_EQ(f.sprites.size(), 3u);
    // Far and Near share order 0, so the farther one (z 50) is drawn first. Top has order 1 and
    // comes last, although at z 80 it is the farthest away.
    EXPECT_EQ(f.sprites[0].size, far.DrawnSize());
    EXPECT_EQ(f.sprites[1].size, Vec2(2, 1)); // simple: the sprite's own size
    EXPECT_EQ(f.sprites[2].mode, SpriteDrawMode::Tiled);
    EXPECT_EQ(far.DrawnSize(), Vec2(7, 3));
    EXPECT_EQ(near.DrawnSize(), Vec2(2, 1));
    (void)top;

    // A sized sprite with no positive width or height is left out (it would draw mirrored).
    for (Vec2 empty : {Vec2(-2, 3), Vec2(0, 3), Vec2(2, 0)}) {
        // The mode has to be Sliced here, because Simple ignores the set size. Objects from
        // earlier rounds stay in the scene, so the count stays 3 only if each of them is left out.
        make("Empty", 10, 0, SpriteDrawMode::Sliced).SetSize(empty);
        b.Build(f);
        EXPECT_EQ(f.sprites.size(), 3u) << empty.x << " x " << empty.y;
    }
}

TEST(DrawList, ParticlesAndThe2DListReachTheFrame) {
    MakeCamera("Cam", CameraRenderType::Base);
    auto& ps = SceneObject::Create("Fx").AddComponent<ParticleSystem>();
    ps.Emit(3);
    Draw2D::Current().AddQuad({10, 10}, {20, 30}, Color(1, 0, 0, 1));
    graphics::internal::FrameBuilder b;
    graphics::internal::Frame f;
    b.Build(f);
    // One entry per system, not per particle: three emitted particles still give a single item.
    ASSERT_EQ(f.particles.size(), 1u);
    EXPECT_EQ(f.particles[0].system, &ps);
    ASSERT_NE(f.overlay2D, nullptr);
    ASSERT_EQ(f.overlay2D->Quads().size(), 1u);
    EXPECT_EQ(f.overlay2D->Quads()[0].corners[2], Vec2(20, 30));
    Graphics::RenderFrame(); // drawn (or not, headless): the list starts empty next frame
    EXPECT_TRUE(Draw2D::Current().Quads().empty());
}
