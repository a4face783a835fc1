// The boot scene's windows drawn offscreen at the 1080x1920 reference size: the start menu over the first level, the
// gameplay overlay once play runs, and the result of a debug win. Pixels at known controls are
// checked loosely (colours, not golden images). With POSSE_SCREENSHOT_DIR set the frames are also
// written there as menu.png, gameplay.png and result.png.
#include "ScenarioFixture.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Offscreen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdlib>

namespace {

using namespace scenario;
using engine::RgbaImage;

/// The image at half size (2x2 box filter): phone-sized files.
RgbaImage Half(const RgbaImage& in) {
    RgbaImage out;
    out.width = in.width / 2;
    out.height = in.height / 2;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) sum += in.rgba[((2 * y + dy) * in.width + 2 * x + dx) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
    return out;
}

struct Screens : ::testing::Test {
    engine::HeadlessRenderer* renderer = nullptr;
    void SetUp() override {
        renderer = engine::HeadlessRenderer::Attach(1080, 1920);
        if (!renderer) GTEST_SKIP() << "no EGL/GLES context on this machine";
    }
    void TearDown() override { engine::Graphics::Attach(nullptr); }

    RgbaImage Shot(const char* name) {
        RgbaImage image;
        EXPECT_TRUE(renderer->Capture(image));
        if (const char* dir = std::getenv("POSSE_SCREENSHOT_DIR"))
            engine::WritePng(std::string(dir) + "/" + name + ".png", Half(image));
        return image;
    }
    /// The pixel at a screen position (the screen is the 1080x1920 reference size).
    static engine::Color At(const RgbaImage& image, float x, float y) {
        return image.At(static_cast<int>(x), static_cast<int>(y));
    }
    static bool Greenish(engine::Color c) { return c.g > 0.6f && c.g > c.r + 0.25f && c.g > c.b + 0.15f; }
};

TEST_F(Screens, MenuGameplayAndResultDrawTheirControls) {
    test::TempDir data;
    GameRun run(data.Path(), Tap(1.0, Spot::openX, Spot::openY) + Tap(2.0, Spot::debugWinX, Spot::debugWinY), 1080,
                1920);
    ASSERT_TRUE(run.Boot());

    run.RunUntil(0.8);
    RgbaImage menu = Shot("menu");
    ASSERT_EQ(menu.width, 1080);
    engine::Color title = At(menu, 540, 960 + 330); // the middle of the "POSSE" title's "S"
    engine::Color tagline = At(menu, 540, 960 + 110);
    EXPECT_TRUE(WindowOpen("Window_Menu"));
    EXPECT_GT(std::max({title.r, tagline.r}), 0.8f); // white lettering on the title rows
    engine::Color prompt = At(menu, 540, 490);       // the tap prompt's touch point
    EXPECT_GT(std::min({prompt.r, prompt.g, prompt.b}), 0.8f);

    run.RunUntil(1.6);
    RgbaImage gameplay = Shot("gameplay");
    EXPECT_TRUE(Greenish(At(gameplay, Spot::vibrationX - 50, Spot::vibrationY))); // vibration on: green
    engine::Color badge = At(gameplay, 400, 1790);                                // the level badge's dark pill
    EXPECT_LT(badge.r + badge.g + badge.b, 0.9f);

    run.RunUntil(2.8);
    RgbaImage result = Shot("result");
    EXPECT_TRUE(Greenish(At(result, Spot::continueX - 200, Spot::continueY))); // the win layout's button
    engine::Color dimmed = At(result, 540, 1000);
    engine::Color open = At(gameplay, 540, 1000);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, open.r + open.g + open.b); // the level dims behind it
}

/// The vibration label under its button, on a phone-sized and on the reference screen.
struct VibrationLabelScreen : ::testing::TestWithParam<std::pair<int, int>> {
    static float Luma(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
};

TEST_P(VibrationLabelScreen, LiesInsideTheScreenOnADarkGround) {
    const auto [width, height] = GetParam();
    test::TempDir data;
    const float scale = static_cast<float>(width) / 1080;
    GameRun run(data.Path(), Tap(1.0, Spot::openX * scale, Spot::openY * scale), width, height);
    ASSERT_TRUE(run.Boot());
    run.RunUntil(1.5);
    auto* renderer = engine::HeadlessRenderer::Attach(width, height); // only the last frames are drawn
    if (!renderer) GTEST_SKIP() << "no EGL/GLES context on this machine";
    run.RunUntil(1.6);
    RgbaImage shot;
    ASSERT_TRUE(renderer->Capture(shot));
    engine::Graphics::Attach(nullptr);

    engine::SceneObject* label = Find("Windows/Window_Gameplay/Vibration/VibrationLabel");
    ASSERT_TRUE(label);
    engine::Vec3 c[4];
    label->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(c[0].x, 0);
    EXPECT_GE(c[0].y, 0);
    EXPECT_LE(c[2].x, width);
    EXPECT_LE(c[2].y, height);
    // White lettering needs a dark ground: along the box's top and bottom rows, clear of the glyphs.
    for (float f = 0.1f; f < 0.95f; f += 0.1f)
        for (float y : {c[0].y + 3, c[1].y - 3}) {
            const float x = c[0].x + f * (c[2].x - c[0].x);
            EXPECT_LT(Luma(shot.At(static_cast<int>(x), static_cast<int>(y))), 0.3f) << x << "," << y;
        }
    const std::string text = label->GetComponent<engine::Text>()->GetText();
    EXPECT_EQ(text, "Vibration: On");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndReference, VibrationLabelScreen,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}), [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

} // namespace
