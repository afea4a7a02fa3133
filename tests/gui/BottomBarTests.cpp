// The bottom bar in a real window at the editor's size: where every control lands, how each
// knob is set up (range, rest value, double click, value text, bubble), what a user's turn or
// click reports, the record it mirrors without reporting, and the meters' sources.
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/ChainState.h"
#include "core/Constants.h"
#include "gui/panels/BottomBar.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using BottomBarTest = GeneratedArtTest;

// Holds the bar in a 924 x 175 window: the bar is 115 high at y = 505 - 445 = 60, so it fills the
// bottom and leaves 60 px above it for value bubbles. Its coordinates match the editor's, where
// the bar sits at y = 505.
struct BottomBarWindow
{
    BottomBarWindow()
    {
        bar = new BottomBar (&inputLevel, &outputLevel, &editor, &editor, &window);
        bar->setBounds (0, 505 - offset, 924, 115);
        window.addAndMakeVisible (bar);
    }

    // A knob by its text mode and PARAM_ID.
    ZVKnob& knob (int textMode, int paramId)
    {
        // Searches only the bar's direct children. Knobs share a PARAM_ID across text modes, so
        // both values are needed to pick one.
        for (auto* child : bar->getChildren())
            if (auto* k = dynamic_cast<ZVKnob*> (child); k != nullptr && k->textMode == textMode && k->getParameterId() == paramId)
                return *k;
        ADD_FAILURE() << "no knob of text mode " << textMode << " and PARAM_ID " << paramId;
        // A lookup that fails records a failure and hands back a shared dummy, so the test goes on
        // instead of dereferencing null. Every failed call returns the same static object.
        static ZVKnob none (juce::String ("none"));
        return none;
    }

    ZVSwitch& switchWithId (const juce::String& id)
    {
        auto* s = dynamic_cast<ZVSwitch*> (findById (*bar, id));
        EXPECT_NE (s, nullptr) << id;
        // Same fallback as for knobs. EXPECT_NE has already marked the failure, so the dummy's
        // state is never meaningful.
        static ZVSwitch none ("a", "b");
        return s != nullptr ? *s : none;
    }

    // Meters come back in child order. The tests rely on index 0 reading the input level and index
    // 1 the output level.
    std::vector<ZVLevelMeter*> meters()
    {
        std::vector<ZVLevelMeter*> result;
        for (auto* child : bar->getChildren())
            if (auto* m = dynamic_cast<ZVLevelMeter*> (child))
                result.push_back (m);
        return result;
    }

    juce::Point<int> centreOf (juce::Component& c) { return Mouse::centreOf (c, window); }

    // The window holds the bar and, above it, room for the value bubbles.
    static constexpr int offset = 505 - 60;
    // The meters read these values directly. Storing to them is how a test drives what the meters
    // show.
    std::atomic<float> inputLevel { 0.0f }, outputLevel { 0.0f };
    StandInEditor editor;
    TestWindow window { 924, 175 };
    BottomBar* bar = nullptr;
    Mouse mouse { window };
};

// One row per bar knob. restValue is what a new bar shows before updateFromState; doubleClickValue
// matters only when doubleClickReturns is true.
struct KnobCase
{
    int textMode, paramId;
    juce::Rectangle<int> bounds;
    double minimum, maximum;
    double restValue;                      // before any record is shown
    bool doubleClickReturns; double doubleClickValue;
    bool bubble;
};

// Input gain rests at 0.5 but returns to 0.0 on double click, so the two values are kept apart.
// The noise gate is the only row with neither a return nor a bubble.
const KnobCase knobCases[] = {
    { 1, 0, { 74, 50, 64, 64 }, -15.0, 15.0, 0.5, true, 0.0, true },      // input gain
    { 1, 1, { 786, 50, 64, 64 }, -100.0, 15.0, 0.0, true, 0.0, true },    // output gain
    { 2, 0, { 232, 50, 64, 64 }, 0.0, 1.0, 0.0, false, 0.0, false },      // noise gate
    { 6, 0, { 368, 50, 64, 64 }, 0.0, 1.0, 0.5, true, 0.5, true },        // delay
    { 6, 1, { 449, 50, 64, 64 }, 0.0, 1.0, 0.5, true, 0.5, true },
    { 6, 2, { 530, 50, 64, 64 }, 0.0, 1.0, 0.5, true, 0.5, true },
    { 7, 0, { 660, 50, 64, 64 }, 0.0, 1.0, 0.5, true, 0.5, true },        // reverb mix
};
}

TEST_F (BottomBarTest, ControlsLandWhereTheEditorExpectsThem)
{
    BottomBarWindow w;
    for (const auto& k : knobCases)
        EXPECT_EQ (w.knob (k.textMode, k.paramId).getBounds(), k.bounds) << k.textMode << "/" << k.paramId;

    // Holds the ID by reference; the constants it points at outlive the loop.
    struct Place { const juce::String& id; juce::Rectangle<int> bounds; };
    for (const auto& p : { Place { ID_BTN_NOISE_GATE_SWITCH, { 176, 25, 39, 67 } }, Place { ID_BTN_DELAY_POWER, { 320, 25, 39, 67 } },
                           Place { ID_BTN_REVERB_POWER, { 602, 25, 39, 67 } } })
        EXPECT_EQ (w.switchWithId (p.id).getBounds(), p.bounds) << p.id;

    // Only two meters exist: the left one beside the input gain, the right one beside the output
    // gain.
    const auto meters = w.meters();
    ASSERT_EQ (meters.size(), 2u);
    EXPECT_EQ (meters[0]->getBounds(), juce::Rectangle<int> (55, 25, 102, 17));
    EXPECT_EQ (meters[1]->getBounds(), juce::Rectangle<int> (767, 25, 102, 17));

    // The right-hand controls follow the bar's width.
    w.bar->setSize (1000, 115);
    // Widening from 924 to 1000 moves these by 76, so each keeps its gap to the right edge: 924 -
    // 786 = 138 = 1000 - 862.
    EXPECT_EQ (w.knob (1, 1).getBounds(), juce::Rectangle<int> (862, 50, 64, 64));
    EXPECT_EQ (meters[1]->getBounds(), juce::Rectangle<int> (843, 25, 102, 17));
}

TEST_F (BottomBarTest, KnobsTurnReportAndReturnAsSetUp)
{
    BottomBarWindow w;
    for (const auto& k : knobCases)
    {
        auto& knob = w.knob (k.textMode, k.paramId);
        SCOPED_TRACE (juce::String (k.textMode) + "/" + juce::String (k.paramId));
        EXPECT_EQ (knob.getMinimum(), k.minimum);
        EXPECT_EQ (knob.getMaximum(), k.maximum);
        EXPECT_EQ (knob.getInterval(), 0.01);
        EXPECT_EQ (knob.getValue(), k.restValue);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE (knob.isScrollWheelEnabled());
        EXPECT_EQ (knob.isDoubleClickReturnEnabled(), k.doubleClickReturns);

        // A drag upwards turns the knob, tells the listener, and shows a bubble where set up.
        w.editor.clear();
        // Clearing first makes sliders.back() come from this drag and not from an earlier knob.
        const auto centre = w.centreOf (knob);
        w.mouse.press (centre);
        w.mouse.dragTo (centre - juce::Point<int> (0, 30));
        // The bubble is checked while the button is still held, because it only shows during the
        // drag.
        EXPECT_EQ (knob.getPopup() != nullptr, k.bubble);
        w.mouse.release();
        ASSERT_FALSE (w.editor.sliders.empty());
        EXPECT_EQ (w.editor.sliders.back().slider, &knob);
        const double turned = knob.getValue();

        // A quick double click returns the knob to its value where set up, else leaves it.
        for (int i = 0; i < 2; ++i)
        {
            // Two quick press/release pairs at one point, sent straight to the window, make the
            // double click.
            sendMouse (w.window, centre, true, 5);
            sendMouse (w.window, centre, false, 5);
        }
        // Knobs without a return keep the value the drag left, so `turned` is the expectation for
        // them.
        EXPECT_EQ (knob.getValue(), k.doubleClickReturns ? k.doubleClickValue : turned);
        pump (300);   // lets the bubble go
    }

    // Output gain: 0 dB at mid travel, "Mute" at the bottom; the input gain never mutes.
    auto& output = w.knob (1, 1);
    auto& input = w.knob (1, 0);
    // A mid point of 0 dB on a range of -100..15 means (115 - 100... that is, 100 / 115)^skew =
    // 0.5, so skew = ln 0.5 / ln (100 / 115) ≈ 4.9595, which the next check pins.
    EXPECT_NEAR (output.valueToProportionOfLength (0.0), 0.5, 1e-9);
    EXPECT_NEAR (output.getSkewFactor(), 4.9594844546, 1e-9);
    // Only the output knob's minimum reads "Mute"; the input knob's minimum still reads as
    // decibels with two decimals.
    EXPECT_EQ (output.getTextFromValue (-100.0), "Mute");
    EXPECT_EQ (input.getTextFromValue (-15.0), "-15.00dB");
    EXPECT_EQ (output.getTextFromValue (-6.0), "-6.00dB");

    // The bubble shows the same text while the knob turns to the bottom.
    output.setValue (-99.0, juce::dontSendNotification);
    const auto centre = w.centreOf (output);
    w.mouse.press (centre);
    w.mouse.dragTo (centre + juce::Point<int> (0, 150));
    ASSERT_NE (output.getPopup(), nullptr);
    EXPECT_EQ (output.getPopup()->getText(), "Mute");
    w.window.snapshot (1.0f, "bottom-bar-output-muted@1x");
    w.mouse.release();
}

TEST_F (BottomBarTest, SwitchesToggleAndReportByComponentId)
{
    BottomBarWindow w;
    // Every switch starts off, and a single click turns it on.
    for (const auto& id : { ID_BTN_NOISE_GATE_SWITCH, ID_BTN_DELAY_POWER, ID_BTN_REVERB_POWER })
    {
        auto& s = w.switchWithId (id);
        EXPECT_FALSE (s.getToggleState()) << id;
        w.editor.clear();
        w.mouse.click (s);
        EXPECT_TRUE (s.getToggleState()) << id;
        // Exactly one report per click, identified by the switch's component ID.
        ASSERT_EQ (w.editor.buttons.size(), 1u) << id;
        EXPECT_EQ (w.editor.buttons[0].id, id);
    }
}

TEST_F (BottomBarTest, ShowsTheRecordWithoutTellingTheListeners)
{
    BottomBarWindow w;
    ChainState state;
    state.inputGainDb = -3.5f;
    state.outputGainDb = -100.0f;
    state.noiseGateReduction = 0.25f;
    state.noiseGateOn = true;
    state.delayBypass = true;
    state.reverbBypass = false;
    state.delayKnobs.set (0, 0.1f);
    state.delayKnobs.set (1, 0.9f);
    state.delayKnobs.remove (2);
    state.reverbMix = 0.75f;

    // updateFromState only reads the record, and quiet() confirms no slider or button callback
    // fired.
    w.bar->updateFromState (state);
    EXPECT_TRUE (w.editor.quiet());

    EXPECT_NEAR (w.knob (1, 0).getValue(), -3.5, 1e-6);
    EXPECT_EQ (w.knob (1, 1).getValue(), -100.0);
    EXPECT_NEAR (w.knob (2, 0).getValue(), 0.25, 1e-6);
    EXPECT_NEAR (w.knob (6, 0).getValue(), 0.1, 1e-6);
    EXPECT_NEAR (w.knob (6, 1).getValue(), 0.9, 1e-6);
    // The missing third delay entry reads as 0.0 and not as the 0.5 rest value, so absent entries
    // are zero-filled.
    EXPECT_EQ (w.knob (6, 2).getValue(), 0.0);
    EXPECT_NEAR (w.knob (7, 0).getValue(), 0.75, 1e-6);
    EXPECT_TRUE (w.switchWithId (ID_BTN_NOISE_GATE_SWITCH).getToggleState());
    // The delay and reverb power switches show the inverse of their bypass flags, while the noise
    // gate switch follows noiseGateOn directly.
    EXPECT_FALSE (w.switchWithId (ID_BTN_DELAY_POWER).getToggleState());
    EXPECT_TRUE (w.switchWithId (ID_BTN_REVERB_POWER).getToggleState());
    EXPECT_FALSE (state.delayKnobs.contains (2));   // the record is only read
}

TEST_F (BottomBarTest, MetersReadTheirOwnLevelsAndTheBarLooksRightAtBothScales)
{
    for (float scale : { 1.0f, 2.0f })
    {
        // The art is chosen before the window is built, so the bar loads images at this scale.
        useRealArt (scale);
        BottomBarWindow w;
        ChainState state;
        state.delayBypass = false;
        state.noiseGateOn = true;
        state.delayKnobs.set (0, 0.3f);
        state.delayKnobs.set (1, 0.6f);
        state.delayKnobs.set (2, 0.9f);
        state.outputGainDb = 6.0f;
        state.inputGainDb = -6.0f;
        w.bar->updateFromState (state);

        // The input level is set and the output level stays 0. A moving left meter next to a still
        // right one shows each meter reads its own atomic.
        w.inputLevel = 0.5f;
        w.outputLevel = 0.0f;
        const auto meters = w.meters();
        ASSERT_EQ (meters.size(), 2u);
        // Meters move over later frames, so the test pumps events until the input meter passes
        // frame 10 instead of checking at once.
        ASSERT_TRUE (pumpUntil ([&] { return meters[0]->getShownFrame() > 10; }));
        EXPECT_EQ (meters[1]->getShownFrame(), 0);

        const auto shot = w.window.snapshot (scale, scaled ("bottom-bar", scale));
        // The bar's image is drawn under its controls.
        EXPECT_NE (probe (shot, scale, { 320, w.offset + 5 }), juce::Colour (0xff16181c));
    }
}
