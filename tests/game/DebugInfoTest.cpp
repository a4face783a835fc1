/*
 * Checks that DebugInfo writes the graphics API name into the text label on its own object when it
 * starts, and logs an error if there is no label.
 */
#include "Runtime/Profiling/DebugInfo.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using Ostrane::Runtime::Profiling::DebugInfo;

TEST(DebugInfo, ShowsTheGraphicsApiOnceWhenItStarts) {
    engine::DeviceInfo::SetGraphicsApiName("OpenGLES3");
    auto& o = engine::SceneObject::Create("GraphicsApi");
    auto& text = o.AddComponent<engine::Text>();
    o.AddComponent<DebugInfo>();
    EXPECT_EQ(text.GetText(), ""); // written when it starts, not when it is created
    engine::World::Get().Tick(0);
    EXPECT_EQ(text.GetText(), "Current graphics API: OpenGLES3");

    // The name changes after the start, so a label that was read again on the second tick would
    // show Vulkan.
    engine::DeviceInfo::SetGraphicsApiName("Vulkan");
    engine::World::Get().Tick(0.02);
    EXPECT_EQ(text.GetText(), "Current graphics API: OpenGLES3"); // never refreshed
}

TEST(DebugInfo, WithoutARendererItNamesTheEnginesNullApi) {
    auto& o = engine::SceneObject::Create("GraphicsApi");
    auto& text = o.AddComponent<engine::Text>();
    o.AddComponent<DebugInfo>();
    engine::World::Get().Tick(0);
    EXPECT_EQ(text.GetText(), "Current graphics API: Null");
}

TEST(DebugInfo, WithoutATextLabelOnItsObjectItLogsAnError) {
    // The capture has to exist before the tick, since the error is logged when the component
    // starts.
    engine::LogCapture log;
    engine::SceneObject::Create("Bare").AddComponent<DebugInfo>();
    engine::World::Get().Tick(0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no text label"), 1);
}
