// Image types: the quads a Simple, Sliced or Tiled image produces for a known sprite and
// rectangle (positions and texture coordinates), the type read by name from scene data, and one
// offscreen frame showing that sliced corners keep their size under the canvas scale.
#include "UiFixture.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Offscreen.h"
#include "engine/graphics/Sprite.h"
#include "engine/scene/JsonFieldReader.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

using namespace uitest;

// One expected quad, given by its lower-left and upper-right corners, both in position and in
// texture coordinates.
struct QuadSpan {
    Vec2 min, max, uvMin, uvMax;
};

// One table row: the inputs for an image and the complete list of quads it must produce. Sprite
// and border are in texture pixels and the box is in canvas units, which the expected values treat
// as one to one.
struct ImageCase {
    const char* name;
    ImageType type;
    Vec2 textureSize;
    Vec4 spriteRect;             // pixels
    Vec4 border;                 // left, bottom, right, top
    Vec2 boxSize;                // canvas units
    std::vector<QuadSpan> quads; // bottom row first, left to right
};

class ImageQuads : public testing::TestWithParam<ImageCase> {};

TEST_P(ImageQuads, MatchTheTable) {
    const ImageCase& c = GetParam();
    // Only the size of the texture matters here, since texture coordinates are pixel positions
    // divided by it. No pixels are filled in.
    auto tex = std::make_shared<Texture>(static_cast<int>(c.textureSize.x), static_cast<int>(c.textureSize.y));
    auto& canvas = MakeCanvas();
    auto& image = MakeBox(canvas, "Image", 0, 0, c.boxSize.x, c.boxSize.y);
    image.SetSprite(Sprite::Create(tex, c.spriteRect, {0.5f, 0.5f}, 100.0f, c.border));
    image.SetType(c.type);

    const UiMesh& mesh = image.Mesh();
    // Stops the test on a mismatch, because the loop indexes the mesh by the number of expected
    // quads and could run past its vertices.
    ASSERT_EQ(mesh.QuadCount(), c.quads.size());
    for (size_t q = 0; q < c.quads.size(); ++q) {
        // A quad takes four vertices in a row. Its first is the lower-left corner and its third
        // the upper-right one, so these two describe the whole rectangle.
        const UiVertex& lo = mesh.vertices[q * 4];
        const UiVertex& hi = mesh.vertices[q * 4 + 2];
        const QuadSpan& e = c.quads[q];
        SCOPED_TRACE(testing::Message() << "quad " << q);
        EXPECT_NEAR(lo.position.x, e.min.x, 1e-4f);
        EXPECT_NEAR(lo.position.y, e.min.y, 1e-4f);
        EXPECT_NEAR(hi.position.x, e.max.x, 1e-4f);
        EXPECT_NEAR(hi.position.y, e.max.y, 1e-4f);
        EXPECT_NEAR(lo.uv.x, e.uvMin.x, 1e-5f);
        EXPECT_NEAR(lo.uv.y, e.uvMin.y, 1e-5f);
        EXPECT_NEAR(hi.uv.x, e.uvMax.x, 1e-5f);
        EXPECT_NEAR(hi.uv.y, e.uvMax.y, 1e-5f);
    }
}

// Sliced corners: x at 0 | 10 | 170 | 200, y at 0 | 20 | 80 | 120; u at 0 | .1 | .7 | 1, v at 0 | .2 | .6 | 1.
std::vector<QuadSpan> NineSlices() {
    // The cuts come from a 100 x 100 sprite with borders 10, 20, 30, 40 in a 200 x 120 box. In x
    // they are 10 and 200 - 30 = 170, in y 20 and 120 - 40 = 80. In the texture they are 10/100
    // and 70/100, then 20/100 and 60/100.
    const float xs[4] = {0, 10, 170, 200}, ys[4] = {0, 20, 80, 120};
    const float us[4] = {0, 0.1f, 0.7f, 1}, vs[4] = {0, 0.2f, 0.6f, 1};
    std::vector<QuadSpan> out;
    // Rows are the outer loop, starting at the bottom, because the mesh is compared quad by quad
    // in that order.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
    return out;
}

// In the 20 x 30 box the borders need 40 x 60, so they are halved to 5, 15 and 10, 20. The middle
// has no room left and is dropped, leaving four quads that still show the full borders of the
// texture. The atlas sprite covers the right half of its texture, so u runs from 0.5 to 1 and a 20
// px border is 20/200 = 0.1. For tiles, a 250 wide box fits two and a half of 100, so the last
// column stops at u 0.75. A 60 high box leaves 20 of 40 for the top row, hence v 0.5.
INSTANTIATE_TEST_SUITE_P(
    Image, ImageQuads,
    testing::Values(
        ImageCase{"SimpleStretchesTheSprite",
                  ImageType::Simple,
                  {100, 100},
                  {0, 0, 100, 100},
                  {10, 20, 30, 40},
                  {200, 120},
                  {{{0, 0}, {200, 120}, {0, 0}, {1, 1}}}},
        ImageCase{"SlicedKeepsCornersAtBorderSize",
                  ImageType::Sliced,
                  {100, 100},
                  {0, 0, 100, 100},
                  {10, 20, 30, 40},
                  {200, 120},
                  NineSlices()},
        ImageCase{"SlicedBordersShrinkTogetherWhenTheyDoNotFit",
                  ImageType::Sliced,
                  {100, 100},
                  {0, 0, 100, 100},
                  {10, 20, 30, 40},
                  {20, 30},
                  {{{0, 0}, {5, 10}, {0, 0}, {0.1f, 0.2f}},
                   {{5, 0}, {20, 10}, {0.7f, 0}, {1, 0.2f}},
                   {{0, 10}, {5, 30}, {0, 0.6f}, {0.1f, 1}},
                   {{5, 10}, {20, 30}, {0.7f, 0.6f}, {1, 1}}}},
        ImageCase{"SlicedWithoutBorderIsOneQuad",
                  ImageType::Sliced,
                  {100, 100},
                  {0, 0, 100, 100},
                  {0, 0, 0, 0},
                  {200, 120},
                  {{{0, 0}, {200, 120}, {0, 0}, {1, 1}}}},
        ImageCase{"SlicedSpriteInAnAtlas",
                  ImageType::Sliced,
                  {200, 100},
                  {100, 0, 100, 100},
                  {20, 10, 20, 10},
                  {100, 40},
                  {{{0, 0}, {20, 10}, {0.5f, 0}, {0.6f, 0.1f}},
                   {{20, 0}, {80, 10}, {0.6f, 0}, {0.9f, 0.1f}},
                   {{80, 0}, {100, 10}, {0.9f, 0}, {1, 0.1f}},
                   {{0, 10}, {20, 30}, {0.5f, 0.1f}, {0.6f, 0.9f}},
                   {{20, 10}, {80, 30}, {0.6f, 0.1f}, {0.9f, 0.9f}},
                   {{80, 10}, {100, 30}, {0.9f, 0.1f}, {1, 0.9f}},
                   {{0, 30}, {20, 40}, {0.5f, 0.9f}, {0.6f, 1}},
                   {{20, 30}, {80, 40}, {0.6f, 0.9f}, {0.9f, 1}},
                   {{80, 30}, {100, 40}, {0.9f, 0.9f}, {1, 1}}}},
        ImageCase{"TiledRepeatsAndCropsTheLastColumn",
                  ImageType::Tiled,
                  {200, 100},
                  {100, 0, 100, 100},
                  {0, 0, 0, 0},
                  {250, 100},
                  {{{0, 0}, {100, 100}, {0.5f, 0}, {1, 1}},
                   {{100, 0}, {200, 100}, {0.5f, 0}, {1, 1}},
                   {{200, 0}, {250, 100}, {0.5f, 0}, {0.75f, 1}}}},
        ImageCase{"TiledCropsTheTopRow",
                  ImageType::Tiled,
                  {50, 40},
                  {0, 0, 50, 40},
                  {0, 0, 0, 0},
                  {50, 60},
                  {{{0, 0}, {50, 40}, {0, 0}, {1, 1}}, {{0, 40}, {50, 60}, {0, 0}, {1, 0.5f}}}},
        ImageCase{"TiledEmptyRectDrawsNothing", ImageType::Tiled, {50, 40}, {0, 0, 50, 40}, {0, 0, 0, 0}, {0, 60}, {}}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// Tiles of 2 units would need 500 columns for a width of 1000. The column count stops at 64 and
// each becomes 15.625 wide, while the 5 rows fit and keep their height.
TEST(ImageType, ManyTilesGrowInsteadOfPassingTheCap) {
    auto tex = std::make_shared<Texture>(2, 2);
    auto& image = MakeBox(MakeCanvas(), "Image", 0, 0, 1000, 10);
    image.SetSprite(Sprite::Create(tex, {0, 0, 2, 2}));
    image.SetType(ImageType::Tiled);
    const UiMesh& mesh = image.Mesh();
    EXPECT_EQ(mesh.QuadCount(), 64u * 5u); // 64 columns of 1000/64 units, 5 rows of 2 units
    // The last vertex lies on the right edge, so the larger tiles still fill the whole width
    // instead of ending early.
    EXPECT_NEAR(mesh.vertices.back().position.x, 1000.0f, 1e-3f);
}

// Without a sprite there are no borders to slice and no tile size to repeat, so both types fall
// back to a single quad over the box.
TEST(ImageType, WithoutSpriteIsOneFlatQuad) {
    auto& image = MakeBox(MakeCanvas(), "Image", 0, 0, 40, 30);
    image.SetType(ImageType::Sliced);
    EXPECT_EQ(image.Mesh().QuadCount(), 1u);
    image.SetType(ImageType::Tiled);
    EXPECT_EQ(image.Mesh().QuadCount(), 1u);
}

TEST(ImageType, ChangingTheTypeRebuildsTheMesh) {
    auto tex = std::make_shared<Texture>(30, 30);
    auto& image = MakeBox(MakeCanvas(), "Image", 0, 0, 90, 90);
    image.SetSprite(Sprite::Create(tex, {0, 0, 30, 30}, {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10}));
    // Reading the mesh before the type changes matters: a mesh built once and kept would still
    // have one quad at the next check.
    EXPECT_EQ(image.Mesh().QuadCount(), 1u);
    image.SetType(ImageType::Sliced);
    EXPECT_EQ(image.Mesh().QuadCount(), 9u);
    image.SetType(ImageType::Tiled);
    EXPECT_EQ(image.Mesh().QuadCount(), 9u); // 3 x 3 whole tiles
    // Sliced and tiled both give nine quads here, so the count cannot tell them apart. The first
    // quad ends at x 30 for a whole tile, but at 10 for a sliced corner.
    EXPECT_NEAR(image.Mesh().vertices[2].position.x, 30.0f, 1e-4f);
}

TEST(ImageType, IsReadByNameFromSceneData) {
    auto& image = MakeBox(MakeCanvas(), "Image", 0, 0, 10, 10);
    FieldDecoder decoder;
    const nlohmann::json tiled = {{"type", "Tiled"}}, unknown = {{"type", "Stretched"}};
    JsonFieldReader reader(tiled, decoder);
    ASSERT_TRUE(reader.Read(image)) << reader.Error();
    EXPECT_EQ(image.Type(), ImageType::Tiled);

    JsonFieldReader bad(unknown, decoder);
    EXPECT_FALSE(bad.Read(image));
    // The unknown name makes the read fail and must leave the earlier Tiled in place, not fall
    // back to a default type.
    EXPECT_EQ(image.Type(), ImageType::Tiled);
}

// A 30 px sprite, red 10 px border ring around a blue centre, sliced over a 200 x 100 box on a
// canvas of scale 2: the corner is 20 screen pixels, so 25 px in from a corner is already blue
// (stretched, the red border would reach 133 px in).
TEST(ImageType, SlicedCornersScaleWithTheCanvasOnScreen) {
    auto* renderer = HeadlessRenderer::Attach(440, 240);
    if (!renderer) GTEST_SKIP() << "no EGL/GLES context on this machine";
    // The screen matches the 440 x 240 render target, so a pixel in the capture is a screen pixel.
    // The box takes up 400 x 200 of it at scale 2, leaving a margin at the far edges.
    Screen::SetSize(440, 240);
    auto tex = std::make_shared<Texture>(30, 30);
    // Point filtering keeps the edge between red and blue sharp. Smoothing would blend the two
    // colours around the border and blur what the samples measure.
    tex->filter = TextureFilter::Point;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The ring covers pixels 0 to 9 and 20 to 29 on both axes, which matches the 10 px
            // sprite border set below.
            bool ring = x < 10 || y < 10 || x >= 20 || y >= 20;
            tex->SetPixel(x, y, ring ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
        }
    tex->Apply();
    auto& canvas = MakeCanvas();
    canvas.scaleFactor = 2.0f;
    canvas.UpdateLayout();
    auto& image = MakeBox(canvas, "Image", 0, 0, 200, 100);
    image.SetSprite(Sprite::Create(tex, {0, 0, 30, 30}, {0.5f, 0.5f}, 100.0f, {10, 10, 10, 10}));
    image.SetType(ImageType::Sliced);
    // Draws the scene, so it has to come after the last change to the image and before the
    // capture.
    Frame();

    RgbaImage shot;
    ASSERT_TRUE(renderer->Capture(shot));
    // The limits leave room for small rounding differences, while an even mix of red and blue
    // would satisfy neither test.
    auto red = [](Color c) { return c.r > 0.8f && c.b < 0.2f; };
    auto blue = [](Color c) { return c.b > 0.8f && c.r < 0.2f; };
    EXPECT_TRUE(red(shot.At(10, 10)));
    EXPECT_TRUE(blue(shot.At(25, 25)));
    // This point is 25 px in from the far corner of the 400 x 200 box, and the next one 10 px in.
    // Together they show that the opposite corner also measures 20 px.
    EXPECT_TRUE(blue(shot.At(375, 175)));
    EXPECT_TRUE(red(shot.At(390, 190)));
    EXPECT_TRUE(blue(shot.At(200, 100)));
    Graphics::Attach(nullptr);
}

} // namespace
