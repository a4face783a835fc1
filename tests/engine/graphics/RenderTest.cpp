// Offscreen render checks through the headless EGL context: colours at known pixels, with a
// tolerance (never golden images).
#include "engine/core/Core.h"
#include "engine/graphics/GpuRenderer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Offscreen.h"
#include "engine/graphics/internal/DrawList.h"
#include "tests/fixtures/graphics/RenderScenes.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

using namespace engine;
using engine::graphics::internal::Frame;
using engine::graphics::internal::FrameBuilder;

namespace {

// Small and taller than wide, giving an aspect of 0.6. With a 60 degree view, one unit covers
// about 17.3 pixels at distance 5 and 14.4 at distance 6, which the sample positions below depend
// on.
constexpr int kW = 60, kH = 100;

// Shares one headless context and one GPU renderer among the tests of the suite, because they are
// created only once. A test fills the scene, calls Draw and compares single pixels; its scene is
// its own, but the GPU objects live on from test to test.
class Render : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The smart pointers are released into raw static pointers so that the suite decides when
        // they go. If no context can be made, both stay null and SetUp skips the tests.
        ctx_ = HeadlessContext::Create(kW, kH).release();
        if (ctx_) renderer_ = GpuRenderer::Create(*ctx_).release();
    }
    static void TearDownTestSuite() {
        // The renderer frees GL objects, which needs its own context current, and another one may
        // have been made current since. For the same reason the renderer is deleted before the
        // context.
        if (ctx_) ctx_->MakeCurrent();
        delete renderer_;
        delete ctx_;
        renderer_ = nullptr;
        ctx_ = nullptr;
    }
    // Runs before each test and puts back the shared settings that the pixels depend on. The
    // screen size must match the context, since cameras take their aspect from it. A skip here
    // keeps the test body from running.
    void SetUp() override {
        if (!ctx_ || !renderer_) GTEST_SKIP() << "no headless EGL/GLES 3 context on this machine";
        Screen::SetSize(kW, kH);
        RenderSettings::Get().fog = false;
    }
    // Builds and draws the scene as it is now, so calling it again after a change shows the new
    // state. It uses the renderer directly and not Graphics::RenderFrame.
    RgbaImage Draw() {
        FrameBuilder builder;
        Frame frame;
        builder.Build(frame);
        RgbaImage image;
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns an image.
        EXPECT_TRUE(engine::RenderToImage(*renderer_, *ctx_, frame, image));
        // RenderFrame is what normally empties the 2D list, and it is not used here. Clearing must
        // wait until the frame is drawn, or its quads would be lost; without it they would show up
        // again in the next picture.
        Draw2D::Current().Clear();
        return image;
    }
    static std::shared_ptr<Material> Mat(const char* shader, Color c = Color::White()) {
        auto m = std::make_shared<Material>();
        m->shader = shader;
        m->SetColor("_BaseColor", c);
        return m;
    }
    // Gives the mesh a single material. The last material repeats for further submeshes, so a mesh
    // with two of them is drawn with it throughout.
    static MeshRenderer& Place(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vec3 at = Vec3(0)) {
        auto& o = SceneObject::Create("Mesh");
        o.GetTransform().SetPosition(at);
        o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
        auto& r = o.AddComponent<MeshRenderer>();
        r.materials = {std::move(mat)};
        return r;
    }
    static HeadlessContext* ctx_;
    static GpuRenderer* renderer_;
};
// Static members declared in the class need one definition outside it. They start as null, which
// is what SetUp tests for.
HeadlessContext* Render::ctx_ = nullptr;
GpuRenderer* Render::renderer_ = nullptr;

void ExpectColorNear(Color a, Color e, float tol, const std::string& where) {
    EXPECT_NEAR(a.r, e.r, tol) << where << " red";
    EXPECT_NEAR(a.g, e.g, tol) << where << " green";
    EXPECT_NEAR(a.b, e.b, tol) << where << " blue";
}
// Puts the text of the sampled expression into the failure message, so that the pixel can be
// recognised. Code that samples in a loop calls the function itself with a label made at run time.
#define EXPECT_COLOR_NEAR(actual, expected, tol) ExpectColorNear((actual), (expected), (tol), #actual)

} // namespace

TEST_F(Render, AnUnlitMeshShowsItsVertexAndMaterialColourOverTheBackground) {
    fixtures::ForwardCamera({0, 0, -5}, Color(0, 0, 1, 1));
    Place(fixtures::FlatQuad(2, 2, Color(1, 1, 1, 1)), Mat("Unlit", Color(1, 0.5f, 0, 1)));
    RgbaImage img = Draw();
    // White vertices times the material's (1, 0.5, 0) give the material colour. The corner pixel
    // checked next lies beside the quad and shows the camera's background.
    EXPECT_COLOR_NEAR(img.At(kW / 2, kH / 2), Color(1, 0.5f, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(1, 1), Color(0, 0, 1), 0.02f);
    EXPECT_EQ(renderer_->Stats().views, 1);
}

TEST_F(Render, LightingDependsOnTheLightAndTheSpecularColourComesFromChannel2) {
    fixtures::ForwardCamera({0, 0, -5});
    auto& light = SceneObject::Create("Sun");
    light.AddComponent<Light>().color = Color::White();
    light.GetTransform().SetForward({0, 0, 1}); // straight onto the quads, toward +Z
    RenderSettings::Get().ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    auto dull = fixtures::FlatQuad(1, 1, Color(0.4f, 0.4f, 0.4f, 1));
    dull->uv2.assign(4, Vec4(0, 0, 0, 1));
    auto shiny = dull->Copy();
    // The two quads differ only in this channel: black means no highlight and white a full one.
    // Any difference in brightness must therefore come from it.
    shiny->uv2.assign(4, Vec4(1, 1, 1, 1));
    Place(dull, Mat("Character"), {-0.6f, 0, 0});
    Place(shiny, Mat("Character"), {0.6f, 0, 0});
    RgbaImage lit = Draw();
    // The quads are centred 0.6 units left and right, about 10 pixels from the middle at this
    // distance, so 11 pixels falls well inside each of them.
    Color d = lit.At(kW / 2 - 11, kH / 2), s = lit.At(kW / 2 + 11, kH / 2);
    EXPECT_GT(d.r, 0.3f);                        // lit base colour
    EXPECT_GT(s.r, d.r + 0.3f);                  // plus the white highlight
    light.GetTransform().SetForward({0, 0, -1}); // from behind: only the wrap and ambient remain
    RgbaImage back = Draw();
    EXPECT_LT(back.At(kW / 2 - 11, kH / 2).r, d.r - 0.1f);
}

TEST_F(Render, RecolouredSubmeshThroughVertexStreamsAndAMeshCopy) {
    fixtures::ForwardCamera({0, 0, -5});
    // The last argument splits the quad into two submeshes with four vertices each. Submesh 0 is
    // the left half and submesh 1 the right, as the samples 5 pixels either side of the middle
    // show.
    auto mesh = fixtures::FlatQuad(2, 2, Color::White(), true);
    MeshRenderer& r = Place(mesh, Mat("Unlit"));
    auto streams = std::make_shared<Mesh>();
    streams->positions = mesh->positions;
    // One colour for each of the mesh's 8 vertices. With another number the streams would be left
    // out of the draw.
    streams->colors.assign(8, Color::White());
    for (uint32_t v : mesh->Triangles(1)) streams->colors[v] = Color(0, 0, 1, 1);
    streams->Upload();
    r.additionalVertexStreams = streams;
    RgbaImage img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2 - 5, kH / 2), Color(1, 1, 1), 0.02f);
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 5, kH / 2), Color(0, 0, 1), 0.02f);

    // The skinned-character way: a copy of the mesh with its colours rewritten, then uploaded.
    r.additionalVertexStreams = nullptr;
    auto copy = mesh->Copy();
    for (uint32_t v : copy->Triangles(0)) copy->colors[v] = Color(1, 0, 0, 1);
    copy->Upload();
    r.GetComponent<MeshFilter>()->sharedMesh = copy;
    img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2 - 5, kH / 2), Color(1, 0, 0), 0.02f);
    // The right half is white again, so the blue came only from the streams and was never written
    // into the shared mesh.
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 5, kH / 2), Color(1, 1, 1), 0.02f);
    // Writing the shown mesh again reaches the GPU on the next frame.
    for (uint32_t v : copy->Triangles(1)) copy->colors[v] = Color(0, 1, 0, 1);
    // The mesh has been drawn before, so the GPU already holds its older colours; Upload is what
    // marks them as out of date.
    copy->Upload();
    img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 5, kH / 2), Color(0, 1, 0), 0.02f);
}

TEST_F(Render, SkinnedMeshFollowsItsBonesOnTheGpu) {
    fixtures::ForwardCamera({0, 0.8f, -6}, Color(0, 0, 0, 1));
    auto& fig = fixtures::Figure(fixtures::SkinnedFigure(Color(1, 1, 0, 1)), {0, 0, 0}, Mat("Unlit"));
    // Turns off the extra shadow so that the sampled pixels show only the figure or the black
    // background.
    fig.contactShadow = false;
    RgbaImage before = Draw();
    // The head block sits above the body at the start.
    const int headY =
        static_cast<int>(before.height * 0.5f + 0.6f / (2 * std::tan(30 * math::kDeg2Rad) * 6) * before.height);
    // The sample is 0.6 units above the camera's height: 50 + 0.6 * 14.4 gives row 58. Rows count
    // upward from the bottom of the picture.
    EXPECT_GT(before.At(kW / 2, headY).r, 0.8f);
    // Moving the head bone 1.5 units to the right moves only the head.
    fig.bones[1]->SetLocalPosition({1.5f, 1.2f, 0});
    RgbaImage after = Draw();
    EXPECT_LT(after.At(kW / 2, headY).r, 0.2f);
    // The same conversion sideways: the view is 4.16 units wide at distance 6, so 1.5 units is 21
    // pixels and the head should now be at column 51.
    const int shifted = kW / 2 + static_cast<int>(1.5f / (2 * std::tan(30 * math::kDeg2Rad) * 6 * kW / kH) * kW);
    EXPECT_GT(after.At(shifted, headY).r, 0.8f);
    EXPECT_GT(after.At(kW / 2, kH / 2).r, 0.8f); // the body stayed
}

// Figures with the same mesh and material are drawn as instances of one call per submesh, although
// their colours and poses differ. What differs must therefore be looked up for each instance.
TEST_F(Render, CharactersSharingMeshAndMaterialDrawInOneCallEachWithItsOwnBonesAndColour) {
    fixtures::ForwardCamera({0, 0.8f, -6}, Color(0, 0, 0, 1));
    auto mesh = fixtures::SkinnedFigure(Color::White());
    auto mat = Mat("Unlit");
    auto& left = fixtures::Figure(mesh, {-1.5f, 0, 0}, mat);
    auto& right = fixtures::Figure(mesh, {1.5f, 0, 0}, mat);
    MaterialPropertyBlock red, blue;
    red.SetColor("_BaseColor", Color(1, 0, 0, 1));
    blue.SetColor("_BaseColor", Color(0, 0, 1, 1));
    left.SetPropertyBlock(red);
    right.SetPropertyBlock(blue);
    left.contactShadow = right.contactShadow = false;
    const float perUnit = kH / (2 * std::tan(30 * math::kDeg2Rad) * 6); // pixels per metre at the figures
    // The cast drops the fraction toward zero on both sides, so the two figures are sampled
    // evenly: 1.5 units becomes 21 pixels, giving columns 9 and 51.
    auto x = [&](float metres) { return kW / 2 + static_cast<int>(metres * perUnit); };
    const int headY = static_cast<int>(kH * 0.5f + 0.6f * perUnit);
    RgbaImage img = Draw();
    // Two separate figures would need twice as many calls as there are submeshes; the count proves
    // that they were joined.
    EXPECT_EQ(renderer_->Stats().drawCalls, mesh->SubmeshCount());
    EXPECT_COLOR_NEAR(img.At(x(-1.5f), kH / 2), Color(1, 0, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(x(1.5f), kH / 2), Color(0, 0, 1), 0.02f);
    // Each instance reads its own bones: raising the left head leaves the right one where it was.
    left.bones[1]->SetLocalPosition({0, 2.2f, 0});
    img = Draw();
    EXPECT_COLOR_NEAR(img.At(x(-1.5f), headY), Color(0, 0, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(x(1.5f), headY), Color(0, 0, 1), 0.02f);
    // The head bone went from height 1.2 to 2.2. The sample moves up by the same unit, from 0.6 to
    // 1.6 above the middle, which is row 73.
    EXPECT_COLOR_NEAR(img.At(x(-1.5f), static_cast<int>(kH * 0.5f + 1.6f * perUnit)), Color(1, 0, 0), 0.02f);
}

TEST_F(Render, BackFacesAreCulledWhereTheMaterialSaysSo) {
    fixtures::ForwardCamera({0, 0, -5}, Color(0, 0, 1, 1));
    auto culled = Mat("Unlit", Color(1, 0, 0, 1));
    culled->cullBackFaces = true;
    MeshRenderer& quad = Place(fixtures::FlatQuad(2, 2, Color::White()), culled);
    EXPECT_COLOR_NEAR(Draw().At(kW / 2, kH / 2), Color(1, 0, 0), 0.02f); // its front
    // Half a turn around the vertical axis shows the camera the back of the quad while keeping it
    // in the same place.
    quad.GetTransform().SetRotation(math::Euler({0, 180, 0}));
    EXPECT_COLOR_NEAR(Draw().At(kW / 2, kH / 2), Color(0, 0, 1), 0.02f); // its back: culled
    // The renderer holds this same material object, so changing the flag takes effect at the next
    // Draw without assigning it again.
    culled->cullBackFaces = false;
    EXPECT_COLOR_NEAR(Draw().At(kW / 2, kH / 2), Color(1, 0, 0), 0.02f); // two-sided
}

TEST_F(Render, SpritesDrawInTheirModesWithTextureAndColour) {
    fixtures::ForwardCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto tex = std::make_shared<Texture>(4, 4);
    tex->Fill(Color(0, 1, 0, 1));
    auto& o = SceneObject::Create("Sprite");
    auto& s = o.AddComponent<SpriteRenderer>();
    // 4 pixels at 4 pixels per unit. On screen half a unit is about 9 pixels, so a sample 15
    // pixels from the middle misses the sprite.
    s.sprite = Sprite::Create(tex, {0, 0, 4, 4}, {0.5f, 0.5f}, 4, {1, 1, 1, 1}); // one unit square
    s.color = Color(1, 1, 1, 1);
    RgbaImage img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2, kH / 2), Color(0, 1, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 15, kH / 2), Color(0, 0, 0), 0.02f); // beyond half a unit
    s.drawMode = SpriteDrawMode::Sliced;
    // Now the sprite reaches 1.5 units, or 26 pixels, to each side, so the same sample 15 pixels
    // out must hit it.
    s.SetSize({3, 1});
    s.color = Color(1, 0, 1, 1); // tints the green texture to black... so use white on magenta
    // The texture was already drawn once in green. The next picture must show its new contents, so
    // refilling has to reach the GPU.
    tex->Fill(Color(1, 1, 1, 1));
    img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 15, kH / 2), Color(1, 0, 1), 0.02f); // the sliced sprite is wider
}

TEST_F(Render, ABackgroundSpriteFittedToTheCameraFillsTheView) {
    auto& cam = fixtures::ForwardCamera({0, 0, 0}, Color(0, 0, 0, 1));
    cam.farClipPlane = 101;
    auto& bg = SceneObject::Create("Background");
    // With false the object does not keep its world position, so the local position set next is
    // measured straight from the camera.
    bg.GetTransform().SetParent(&cam.GetTransform(), false);
    // One unit inside the far plane: 101 - 1 = 100. At the plane itself or beyond it, the sprite
    // would be at risk of being cut away.
    bg.GetTransform().SetLocalPosition({0, 0, cam.farClipPlane - 1});
    auto& s = bg.AddComponent<SpriteRenderer>();
    s.sprite = Sprite::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    s.drawMode = SpriteDrawMode::Tiled;
    s.color = Color(0.2f, 0.6f, 0.9f, 1);
    // Height of the view at distance 100, with the factor turning degrees into radians. For 60
    // degrees this is 2 * tan(30) * 100, about 115.5, and the aspect of 0.6 makes the width about
    // 69.3.
    float h = 2 * std::tan(cam.fieldOfView * 0.017453292f * 0.5f) * 100;
    s.SetSize({cam.Aspect() * h, h});
    RgbaImage img = Draw();
    // Samples three corners, one pixel in from the edge, and the middle. A sprite that is too
    // small or off centre would show the black background in a corner.
    for (auto [x, y] : {std::pair{1, 1}, {kW - 2, kH - 2}, {kW / 2, kH / 2}, {1, kH - 2}})
        ExpectColorNear(img.At(x, y), Color(0.2f, 0.6f, 0.9f), 0.02f, std::to_string(x) + "," + std::to_string(y));
}

TEST_F(Render, AParticleBurstDrawsCameraFacingBillboardsInItsColour) {
    fixtures::ForwardCamera({0, 0, -5}, Color(0, 0, 0, 1));
    auto& ps = SceneObject::Create("Burst").AddComponent<ParticleSystem>();
    // The object is live as soon as the component is added, so it may already be playing with
    // default settings. Start from an empty, stopped system before changing them.
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.main.startSpeed = 0;
    ps.main.startSize = 1.5f;
    ps.main.startColor = MinMaxGradient(Color(1, 1, 0, 1));
    ps.shape.shape = EmitShape::Point;
    ps.emission.rateOverTime = 0;
    ps.emission.bursts = {ParticleBurst{0, 20}};
    ps.Play();
    // A short step is enough: the burst is due at time 0. With a point shape and no speed, the 20
    // billboards lie on top of each other at the origin.
    ps.Simulate(0.05f);
    ASSERT_EQ(ps.ParticleCount(), 20);
    RgbaImage img = Draw();
    EXPECT_COLOR_NEAR(img.At(kW / 2, kH / 2), Color(1, 1, 0), 0.05f);
    // The billboards are 1.5 units, about 26 pixels, across, so the corner must stay black.
    EXPECT_COLOR_NEAR(img.At(2, 2), Color(0, 0, 0), 0.02f);
}

TEST_F(Render, OverlayCamerasDrawOverTheirBaseAndDisabledCamerasDrawNothing) {
    Camera& base = fixtures::ForwardCamera({0, 0, -5}, Color(0, 1, 0, 1));
    base.Owner().AddComponent<CameraRenderData>();
    base.cullingMask = LayerMask{1u << 0};
    Camera& overlay = fixtures::ForwardCamera({0, 0, -5}, Color(1, 0, 0, 1));
    overlay.Owner().AddComponent<CameraRenderData>().renderType = CameraRenderType::Overlay;
    // The quad is on layer 5, which only the overlay's mask includes. Its blue can therefore reach
    // the picture only through the overlay.
    overlay.cullingMask = LayerMask{1u << 5};
    MeshRenderer& q = Place(fixtures::FlatQuad(1, 1, Color(0, 0, 1, 1)), Mat("Unlit"));
    q.Owner().SetLayer(5);

    RgbaImage alone = Draw(); // the overlay is in no stack yet
    // Green shows that neither the overlay's quad nor its red background was drawn: an overlay
    // outside any stack does nothing.
    EXPECT_COLOR_NEAR(alone.At(kW / 2, kH / 2), Color(0, 1, 0), 0.02f);
    base.RenderData()->cameraStack = {Ref<Camera>(overlay)};
    RgbaImage stacked = Draw();
    EXPECT_COLOR_NEAR(stacked.At(kW / 2, kH / 2), Color(0, 0, 1), 0.02f);
    EXPECT_COLOR_NEAR(stacked.At(1, 1), Color(0, 1, 0), 0.02f); // the overlay keeps the base's pixels

    // The overlay is still enabled and in the stack, but it is drawn only along with its base, so
    // the picture stays black.
    base.SetEnabled(false);
    RgbaImage none = Draw();
    EXPECT_COLOR_NEAR(none.At(kW / 2, kH / 2), Color(0, 0, 0), 0.02f);
}

TEST_F(Render, FogFadesFarGeometryTowardTheFogColour) {
    auto& cam = fixtures::ForwardCamera({0, 0, 0}, Color(0, 0, 0, 1));
    // Fog is judged against this distance: the near quad is at a tenth of it and must keep its
    // colour, the far one at 49 of 50 must be almost entirely fog.
    cam.farClipPlane = 50;
    RenderSettings::Get().fog = true;
    RenderSettings::Get().fogColor = Color(1, 1, 1, 1);
    Place(fixtures::FlatQuad(2, 2, Color(1, 0, 0, 1)), Mat("Unlit"), {-1.2f, 0, 5}); // near: clear
    Place(fixtures::FlatQuad(60, 60, Color(1, 0, 0, 1)), Mat("Unlit"), {0, 0, 49});  // at the far end
    RgbaImage img = Draw();
    // 8 pixels left of the middle is x -0.46 at distance 5, on the near quad. The second sample is
    // far enough up and right to miss it and see the quad behind.
    EXPECT_COLOR_NEAR(img.At(kW / 2 - 8, kH / 2), Color(1, 0, 0), 0.05f);
    EXPECT_COLOR_NEAR(img.At(kW / 2 + 20, kH / 2 + 30), Color(1, 1, 1), 0.1f);
}

TEST_F(Render, The2DListDrawsQuadsAndFontCoverageInScreenPixelsOnTop) {
    fixtures::ForwardCamera({0, 0, -5}, Color(0, 0, 0, 1));
    Place(fixtures::FlatQuad(10, 10, Color(0, 0, 1, 1)), Mat("Unlit"));
    auto atlas = std::make_shared<Texture>(4, 4, TextureFormat::Alpha8);
    // Alpha8 stores only coverage. Columns 0 and 1 of 4 are covered, so only the left half of a
    // quad using this texture should show.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 4; ++y) atlas->SetPixel(x, y, Color(1, 1, 1, 1)); // left half covered
    // Written pixels are handed over for drawing by Apply, so it comes after the last SetPixel.
    atlas->Apply();
    auto& list = Draw2D::Current();
    list.AddQuad({0, 0}, {10, 10}, Color(1, 0, 0, 1));
    // Spreads 4 texels over 20 pixels, 5 each: columns 20 to 30 are covered and 30 to 40 are not.
    // The quad's colour tints the covered part yellow.
    list.AddQuad({20, 20}, {40, 40}, Color(1, 1, 0, 1), atlas.get());
    list.AddQuad({0, 60}, {60, 100}, Color(0, 1, 0, 1), nullptr, {0, 0}, {1, 1}, {0, 60, 30, 100}); // clipped
    RgbaImage img = Draw();
    EXPECT_COLOR_NEAR(img.At(5, 5), Color(1, 0, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(15, 5), Color(0, 0, 1), 0.02f);  // the 3D scene around it
    EXPECT_COLOR_NEAR(img.At(24, 30), Color(1, 1, 0), 0.05f); // covered glyph texels
    EXPECT_COLOR_NEAR(img.At(36, 30), Color(0, 0, 1), 0.05f); // uncovered
    EXPECT_COLOR_NEAR(img.At(10, 80), Color(0, 1, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(50, 80), Color(0, 0, 1), 0.02f); // outside the clip rectangle
}

// Covers the full path that the other tests skip: an attached backend draws during World's Tick,
// and the result is captured and written to disk.
TEST_F(Render, AttachedHeadlessRendererDrawsWorldFramesAndWritesAPng) {
    HeadlessRenderer* backend = HeadlessRenderer::Attach(kW, kH);
    ASSERT_NE(backend, nullptr);
    EXPECT_STREQ(Graphics::ApiName(), "OpenGLES3");
    fixtures::ForwardCamera({0, 0, -5}, Color(1, 0, 0, 1));
    // Has to be added before Tick, because the frame drawn there takes the 2D list and leaves it
    // empty.
    Draw2D::Current().AddQuad({0, 0}, {10, 10}, Color(0, 1, 0, 1)); // submitted during the frame
    World::Get().Tick(0.02);
    RgbaImage img;
    ASSERT_TRUE(backend->Capture(img));
    EXPECT_COLOR_NEAR(img.At(30, 50), Color(1, 0, 0), 0.02f);
    EXPECT_COLOR_NEAR(img.At(3, 3), Color(0, 1, 0), 0.02f);

    // The process id in the name keeps test runs that go on at the same time from writing to the
    // same folder.
    auto dir = std::filesystem::temp_directory_path() / ("posse_png_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(engine::WritePng(path, img));
    int w = 0, h = 0, n = 0;
    // This stb_image setting is global and could have been changed elsewhere; with 0, rows come
    // back in the order of the file.
    stbi_set_flip_vertically_on_load(0);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    // The file's first row is the top of the screen; the green quad is at the bottom left.
    const unsigned char* bottomLeft = data + static_cast<size_t>(h - 3) * w * 4 + 3 * 4;
    // The sample is row 97, column 3, with 4 bytes per pixel: (97 * 60 + 3) * 4 = 23292. Byte 0 is
    // red and byte 1 green. A picture written upside down would show the red background here.
    EXPECT_GT(bottomLeft[1], 200);
    EXPECT_LT(bottomLeft[0], 50);
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
    // The attached backend is shared by the whole process. Detaching it lets later tests run
    // without a renderer, as those that expect the name "Null" need.
    Graphics::Attach(nullptr);
}
