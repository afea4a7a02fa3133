// The switch in a real window: catalogue and image construction, clicks through the window's
// peer, and the on and off faces as drawn (placement, scale, image set).
#include "GuiHarness.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/widgets/ZVSwitch.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
using SwitchTest = FixtureTest;

// Counts buttonClicked calls on the switch, so the test can check that every click through the
// peer was reported once.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// The on and off faces are told apart by red and blue only. Green is left free because it marks
// which image set was drawn, and that is checked on its own.
bool isOnFace (juce::Colour c) { return c.getRed() == 0 && c.getBlue() == 120; }
bool isOffFace (juce::Colour c) { return c.getRed() == 200 && c.getBlue() == 0; }
}

TEST_F (SwitchTest, CatalogueElementDefaultsAndValues)
{
    {
        // Only the images are given, so every value checked below is a default: empty bounds, both
        // values -1, on channel 0, off channel -1, and the switch starting on.
        const auto xml = juce::parseXML (R"(<Switch On="Switch/test-on.png" Off="Switch/test-off.png"/>)");
        ZVSwitch s (*xml);
        EXPECT_EQ (s.getBounds(), juce::Rectangle<int>());
        EXPECT_FLOAT_EQ (s.onValue, -1.0f);
        EXPECT_FLOAT_EQ (s.offValue, -1.0f);
        EXPECT_EQ (s.onChannel, 0);
        EXPECT_EQ (s.offChannel, -1);
        EXPECT_EQ (s.channel, 0);
        EXPECT_EQ (s.getParameterId(), 0);
        EXPECT_EQ (s.kind, ZVSwitch::Kind::none);
        EXPECT_TRUE (s.getToggleState());
    }
    {
        // OffValue "abc" cannot be read as a number and comes out as 0.0, as the checks below
        // expect.
        const auto xml = juce::parseXML (R"(<Switch On="a" Off="b" PosX="3" PosY="4" SizeW="30" SizeH="15" OnValue="0.5" OffValue="abc" OnChannel="2" OffChannel="1" Channel="3" ID="7"/>)");
        ZVSwitch s (*xml);
        EXPECT_EQ (s.getBounds(), juce::Rectangle<int> (3, 4, 30, 15));
        EXPECT_EQ (s.onValue, 0.5f);
        EXPECT_EQ (s.offValue, 0.0f);
        EXPECT_EQ (s.onChannel, 2);
        EXPECT_EQ (s.offChannel, 1);
        EXPECT_EQ (s.channel, 3);
        EXPECT_EQ (s.getParameterId(), 7);
    }
    {
        // Built from two images instead of an element, the switch starts off with parameter id -1,
        // kind 0 and on value 0, unlike the element defaults above.
        ZVSwitch s (fixture::switchOn, fixture::switchOff);
        EXPECT_FALSE (s.getToggleState());
        EXPECT_EQ (s.getParameterId(), -1);
        EXPECT_EQ (s.kind, 0);
        EXPECT_EQ (s.offChannel, -1);
        EXPECT_FLOAT_EQ (s.onValue, 0.0f);
    }
}

TEST_F (SwitchTest, ClickThroughThePeerTogglesAndShowsTheOtherFaceAtBothScales)
{
    TestWindow window (200, 100);
    auto* made = new ZVSwitch (fixture::switchOn, fixture::switchOff);
    made->setComponentID (QuarvoConstants::ID_BTN_DELAY_POWER);
    made->setBounds (30, 30, 40, 20);
    window.addAndMakeVisible (made);

    // Found again by its ID through the window, as other code would find it, not through the
    // pointer made above.
    auto* power = dynamic_cast<ZVSwitch*> (findById (window, QuarvoConstants::ID_BTN_DELAY_POWER));
    ASSERT_NE (power, nullptr);
    ClickCounter counter;
    power->addListener (&counter);
    Mouse mouse (window);
    const auto inside = Mouse::centreOf (*power, window);

    for (float scale : { 1.0f, 2.0f })
    {
        ResLoader::getInstance()->setScale (scale);
        // The expected green value for this scale's image set.
        const auto set = scale < 2.0f ? fixture::greenOfSet1x : fixture::greenOfSet2x;
        const juce::String suffix = "@" + juce::String ((int) scale) + "x";

        // Each pass starts with the switch off. The second click below turns it back off, ready
        // for the next scale.
        auto shot = window.snapshot (scale, "switch-fixture-off" + suffix);
        EXPECT_TRUE (isOffFace (probe (shot, scale, inside))) << scale;
        EXPECT_EQ (probe (shot, scale, inside).getGreen(), set);

        mouse.click (inside);
        EXPECT_TRUE (power->getToggleState());
        shot = window.snapshot (scale, "switch-fixture-on" + suffix);
        EXPECT_TRUE (isOnFace (probe (shot, scale, inside))) << scale;
        EXPECT_EQ (probe (shot, scale, inside).getGreen(), set);

        mouse.click (inside);
        EXPECT_FALSE (power->getToggleState());
    }
    // Two clicks at each of two scales.
    EXPECT_EQ (counter.clicks, 4);

    // An indicator does not toggle when clicked.
    power->setClickingTogglesState (false);
    mouse.click (inside);
    EXPECT_FALSE (power->getToggleState());
    power->removeListener (&counter);
}

TEST_F (SwitchTest, FaceIsFittedToTheLeftEdgeAndCentredVertically)
{
    // A 40 x 20 face in 39 x 24 is drawn at 0.975 (39 wide, 19.5 high, from y 2.25);
    // a 20 x 20 face in 60 x 40 is drawn doubled at the left edge.
    struct Case { const char* image; juce::Rectangle<int> bounds; juce::Rectangle<float> drawn; };
    // The scale is the smaller of the width and height ratios: 39/40 = 0.975 against 24/20 = 1.2,
    // and 60/20 = 3 against 40/20 = 2.
    const Case cases[] = {
        { "Switch/test-on.png", { 10, 10, 39, 24 }, { 0.0f, 2.25f, 39.0f, 19.5f } },
        { "Switch/test-square.png", { 10, 10, 60, 40 }, { 0.0f, 0.0f, 40.0f, 40.0f } },
    };
    for (const auto& c : cases)
    {
        TestWindow window (100, 80);
        auto* s = new ZVSwitch (c.image, c.image);
        s->setBounds (c.bounds);
        window.addAndMakeVisible (s);
        const auto shot = window.snapshot (1.0f);
        const auto origin = c.bounds.getPosition().toFloat();
        // Inner points sit 2.5 px inside the face, clear of its smoothed edge; outer points sit
        // 1.5 px outside it.
        const auto inner = c.drawn.reduced (2.5f) + origin;   // edges are smoothed
        const auto outer = c.drawn.expanded (1.5f) + origin;

        for (auto p : { inner.getTopLeft(), inner.getBottomRight(), inner.getCentre() })
            EXPECT_TRUE (isOnFace (probe (shot, 1.0f, p.roundToInt()))) << c.image << " at " << p.toString();
        // The left side is not probed, since the face touches it. A point is probed only if it
        // lies in the switch's bounds. For example, the square case's top point is at y 10 - 1.5 =
        // 8.5, above the bounds, so it is skipped.
        for (auto p : { juce::Point<float> (outer.getRight(), outer.getCentreY()),
                        juce::Point<float> (outer.getCentreX(), outer.getY()),
                        juce::Point<float> (outer.getCentreX(), outer.getBottom()) })
            if (c.bounds.toFloat().contains (p))
                EXPECT_FALSE (isOnFace (probe (shot, 1.0f, p.roundToInt()))) << c.image << " at " << p.toString();
    }
}
