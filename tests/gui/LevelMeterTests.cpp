// The level meter in a real window: the frame it draws for a level (probed in snapshots at
// scale 1 and 2), its fall-off, and its own timer repainting it while it shows.
#include "GuiHarness.h"

#include "core/ResLoader.h"
#include "gui/widgets/ZVLevelMeter.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace guitest;

namespace
{
using LevelMeterTest = FixtureTest;
}

TEST_F (LevelMeterTest, DrawsTheFrameForTheLevelAtBothScales)
{
    struct Case { float level; int frame; };
    const Case cases[] = {
        { 0.0f, 0 }, { 1.0f, 22 }, { 4.0f, 22 }, { 0.1f, 14 }, { 0.001f, 4 }, { 1.0e-6f, 0 },
    };
    std::atomic<float> level { 0.0f };
    for (float scale : { 1.0f, 2.0f })
    {
        ResLoader::getInstance()->setScale (scale);
        for (const auto& c : cases)
        {
            TestWindow window (160, 60);
            auto* meter = &addMeter (window, level);

            level = c.level;
            const auto name = "meter-fixture-" + juce::String (c.level) + "@" + juce::String ((int) scale) + "x";
            const auto shot = window.snapshot (scale, name);
            EXPECT_EQ (meter->getShownFrame(), c.frame) << name;
            EXPECT_EQ (fixture::meterFrameOf (probe (shot, scale, Mouse::centreOf (*meter, window))), c.frame) << name;
        }
    }
}

TEST_F (LevelMeterTest, RisesAtOnceAndFallsFivePercentAPaint)
{
    TestWindow window (160, 60);
    std::atomic<float> level { 1.0f };
    auto* meter = &addMeter (window, level);

    window.snapshot (1.0f);
    EXPECT_EQ (meter->getShownFrame(), 22);

    // While the level stays at -60 dB (position 0.16) each paint takes 5 percent off.
    level = 0.001f;
    float expected = 1.0f;
    const int frames[] = { 21, 20, 19 };
    for (int frame : frames)
    {
        expected *= 0.95f;
        window.snapshot (1.0f);
        EXPECT_FLOAT_EQ (meter->getShownLevel(), expected);
        EXPECT_EQ (meter->getShownFrame(), frame);
    }

    // Silence takes it to the first frame at the next paint.
    level = 0.0f;
    window.snapshot (1.0f);
    EXPECT_EQ (meter->getShownFrame(), 0);
}

TEST_F (LevelMeterTest, ItsTimerRepaintsItWhileShowing)
{
    TestWindow window (160, 60);
    std::atomic<float> level { 0.0f };
    auto* meter = &addMeter (window, level);

    level = 1.0f;
    EXPECT_TRUE (pumpUntil ([meter] { return meter->getShownFrame() == 22; }));
}
