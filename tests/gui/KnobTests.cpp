// The knob in a real window: built from catalogue elements and fixed images, the filmstrip frame
// and pointer angle it draws for a value (probed in snapshots at scale 1 and 2), its value texts,
// and drag and wheel through the window's peer with the value bubble.
#include "GuiHarness.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/widgets/ZVKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace guitest;

namespace
{
// Wraps the attributes in a Knob element and parses it, so Min="0" Max="1" becomes <Knob Min="0"
// Max="1"/>. The jassert only stops debug builds on malformed text, and the caller owns the
// returned element.
std::unique_ptr<juce::XmlElement> knobElement (const juce::String& attributes)
{
    auto xml = juce::parseXML ("<Knob " + attributes + "/>");
    jassert (xml != nullptr);
    return xml;
}

// Counts each value-change callback, which tells a silent setup (count stays 0) from a user
// gesture (count above 0). Tests remove it before returning because it goes out of scope before
// the knob does.
struct ValueCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

using KnobTest = FixtureTest;
}

// PosX, PosY, SizeW and SizeH become the bounds, Min and Max the range, and ID the parameter. With
// no Step attribute the interval is 0.01. The start value is 0.5, rather than Min (0) or the
// middle (5), and it is set without notifying the counter.
TEST_F (KnobTest, CatalogueElementSetsRangeValuePositionAndParameter)
{
    const auto xml = knobElement (R"(Image="Knob/Test/strip.png" PosX="12" PosY="7" SizeW="40" SizeH="44" Frames="101" Min="0" Max="10" ID="3")");
    ZVKnob knob (*xml);
    ValueCounter counter;
    knob.addListener (&counter);

    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (12, 7, 40, 44));
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.01);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (knob.isScrollWheelEnabled());
    EXPECT_EQ (knob.getParameterId(), 3);
    EXPECT_TRUE (knob.isEnabled());

    // A knob built from an image alone has no catalogue ID, so its parameter is -1, yet its value
    // still starts at 0.5.
    ZVKnob plain (fixture::filmstrip);
    EXPECT_EQ (plain.getParameterId(), -1);
    EXPECT_DOUBLE_EQ (plain.getValue(), 0.5);
    knob.removeListener (&counter);
}

// The value's place in the range becomes a truncated frame index: with 101 frames, 0.999 gives
// 99.9, so frame 99. MinPos and MaxPos narrow the span, so value 0 lands on 0.2 × 100 = 20 and
// value 1 on 80; with MinPos above MaxPos, value 0 lands on MaxPos (30). The last row expects 50
// from Frames="51" although 101 is passed, so the attribute bounds the result.
TEST_F (KnobTest, FilmstripFrameForValue)
{
    struct Case { const char* attributes; double value; int frame; };
    const Case cases[] = {
        { R"(Frames="101" Min="0" Max="1" Step="0")", 1.0, 100 },
        { R"(Frames="101" Min="0" Max="1" Step="0")", 0.999, 99 },    // truncated, not rounded
        { R"(Frames="101" Min="0" Max="1" Step="0")", 0.0, 0 },
        { R"(Frames="101" Min="0" Max="10")", 5.0, 50 },
        { R"(Frames="101" Min="0" Max="1" MinPos="0.2" MaxPos="0.8")", 0.0, 20 },
        { R"(Frames="101" Min="0" Max="1" MinPos="0.2" MaxPos="0.8")", 1.0, 80 },
        { R"(Frames="101" Min="0" Max="1" MinPos="0.7" MaxPos="0.3")", 0.0, 30 },   // collapsed onto MaxPos
        { R"(Frames="51" Min="-15" Max="15")", 15.0, 50 },
    };
    for (const auto& c : cases)
    {
        // A fresh knob for each row keeps range and frame settings from carrying over, and the
        // value is set silently because only the frame arithmetic is checked.
        ZVKnob knob (*knobElement (c.attributes));
        knob.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (knob.frameForValue (101), c.frame) << c.attributes << " value " << c.value;
    }
}

// Reads the centre pixel back after drawing each value at scale 1 and 2. With Min 0, Max 100 and
// Step 1, value 37 must show frame 37, and the green channel shows which scale's image set was
// drawn.
TEST_F (KnobTest, DrawsTheFrameOfItsValueAtBothScales)
{
    TestWindow window (200, 100);
    const auto xml = knobElement (R"(Image="Knob/Test/strip.png" PosX="20" PosY="20" SizeW="40" SizeH="40" Frames="101" Min="0" Max="100" Step="1" ID="4")");
    auto* knob = new ZVKnob (*xml);
    window.addAndMakeVisible (knob);

    struct Case { double value; int frame; };
    for (const auto& c : { Case { 0.0, 0 }, Case { 37.0, 37 }, Case { 100.0, 100 } })
    {
        knob->setValue (c.value, juce::dontSendNotification);
        for (float scale : { 1.0f, 2.0f })
        {
            // The scale is set before each snapshot so the loader supplies the images for the
            // scale being drawn.
            ResLoader::getInstance()->setScale (scale);
            const auto name = "knob-fixture-" + juce::String ((int) c.value) + "@" + juce::String ((int) scale) + "x";
            const auto shot = window.snapshot (scale, name);
            const auto pixel = probe (shot, scale, Mouse::centreOf (*knob, window));
            EXPECT_EQ (fixture::filmstripFrameOf (pixel), c.frame) << name;
            EXPECT_EQ (pixel.getGreen(), scale < 2.0f ? fixture::greenOfSet1x : fixture::greenOfSet2x) << name;
        }
    }
}

// A dial-and-pointer knob: the pointer angle grows linearly with the value between the two angles
// in the formula. For 0.5 that is 3.7699112 + 0.5 × 5.0265480 = 6.2831853, one full turn, so the
// pointer points straight up.
TEST_F (KnobTest, DialPointerTurnsFromSevenToFiveOClock)
{
    TestWindow window (140, 140);
    auto* knob = new ZVKnob (fixture::dial, fixture::pointer);
    knob->setRange (0.0, 1.0, 0.0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob->setBounds (20, 20, fixture::dialSize, fixture::dialSize);
    window.addAndMakeVisible (knob);

    const auto centre = Mouse::centreOf (*knob, window).toFloat();
    // Returns the pixel at 0.3 of the dial size from the centre along angle, measured clockwise
    // from straight up: x follows sin, and y takes -cos because screen y grows downward.
    auto along = [&] (float angle)
    {
        const float r = 0.3f * (float) fixture::dialSize;
        return (centre + juce::Point<float> (r * std::sin (angle), -r * std::cos (angle))).roundToInt();
    };

    // At each value the pointer must be white along its angle while the dial shows half a turn
    // away, so the pointer image is rotated rather than drawn at a fixed place.
    for (double value : { 0.0, 0.5, 1.0 })
    {
        knob->setValue (value, juce::dontSendNotification);
        const float angle = 3.7699112f + (float) value * (8.7964592f - 3.7699112f);
        EXPECT_FLOAT_EQ (knob->pointerAngle(), angle);
        const auto shot = window.snapshot (1.0f, "dial-fixture-" + juce::String (value, 1));
        EXPECT_EQ (probe (shot, 1.0f, along (angle)), juce::Colours::white) << value;
        // The opposite side shows the dial.
        EXPECT_EQ (probe (shot, 1.0f, along (angle + juce::MathConstants<float>::pi)).getRed(), 64) << value;
    }
}

// The mode and the parameter ID together pick the unit. In gainDecibels, parameter 1 shows Mute at
// -100 while parameter 0 shows the number. In hzHzDb, parameters 0 and 1 are Hz, switching to kHz
// from 1000 (19999 gives 20.0kHz) and showing OFF at 20 and 20000, while parameter 2 is dB; dbHzHz
// swaps them, and parameter 5 gets neither unit. mappedRange scales Min..Max onto
// MinDisplay..MaxDisplay, so 5 of 0..10 shows 0.50 on a 0..1 display; the unknown mode 7 gives two
// decimals.
TEST_F (KnobTest, ValueTexts)
{
    struct Case { int mode; int parameter; const char* range; double value; const char* text; };
    const Case cases[] = {
        { ZVKnob::gainDecibels, 1, "Min=\"-120\" Max=\"0\"", -100.0, "Mute" },
        { ZVKnob::gainDecibels, 0, "Min=\"-120\" Max=\"0\"", -100.0, "-100.00dB" },
        { ZVKnob::gainDecibels, 2, "Min=\"-120\" Max=\"0\"", -3.25, "-3.25dB" },
        { ZVKnob::hzHzDb, 0, "Min=\"0\" Max=\"30000\"", 20.0, "OFF" },
        { ZVKnob::hzHzDb, 0, "Min=\"0\" Max=\"30000\"", 20.5, "20.5Hz" },
        { ZVKnob::hzHzDb, 1, "Min=\"0\" Max=\"30000\"", 999.9, "999.9Hz" },
        { ZVKnob::hzHzDb, 0, "Min=\"0\" Max=\"30000\"", 1000.0, "1.0kHz" },
        { ZVKnob::hzHzDb, 0, "Min=\"0\" Max=\"30000\"", 19999.0, "20.0kHz" },
        { ZVKnob::hzHzDb, 0, "Min=\"0\" Max=\"30000\"", 20000.0, "OFF" },
        { ZVKnob::hzHzDb, 2, "Min=\"-20\" Max=\"20\"", 3.0, "3.0dB" },
        { ZVKnob::dbHzHz, 0, "Min=\"-20\" Max=\"20\"", 3.0, "3.0dB" },
        { ZVKnob::dbHzHz, 2, "Min=\"0\" Max=\"30000\"", 250.0, "250.0Hz" },
        { ZVKnob::dbHzHz, 5, "Min=\"-20\" Max=\"20\" Step=\"0.5\"", 3.0, "3.0" },        // the slider's own text
        { ZVKnob::mappedRange, 0, "Min=\"0\" Max=\"10\" MinDisplay=\"0\" MaxDisplay=\"1\"", 5.0, "0.50" },
        { ZVKnob::mappedRange, 0, "Min=\"0\" Max=\"10\" MinDisplay=\"0\" MaxDisplay=\"10\"", 5.0, "5" },
        { ZVKnob::mappedRange, 0, "Min=\"0\" Max=\"10\" MinDisplay=\"0\" MaxDisplay=\"10\"", 7.5, "7.5" },
        { 7, 0, "Min=\"0\" Max=\"10\"", 2.5, "2.50" },
    };
    for (const auto& c : cases)
    {
        // The ID is appended to the range attributes because the text depends on the parameter as
        // well as the mode.
        ZVKnob knob (*knobElement (juce::String (c.range) + " ID=\"" + juce::String (c.parameter) + "\""));
        knob.textMode = c.mode;
        EXPECT_EQ (knob.getTextFromValue (c.value), juce::String (c.text))
            << "mode " << c.mode << " parameter " << c.parameter << " value " << c.value;
    }
}

// Dragging 60 pixels up through the peer raises the value past 0.5 with notifications. It also
// shows a bubble parented to the panel passed to enablePopupDisplay, whose text matches what
// getTextFromValue gives for the current value.
TEST_F (KnobTest, DragThroughThePeerTurnsTheKnobAndShowsTheBubbleUntilReleased)
{
    TestWindow window (300, 200);
    auto* panel = new Panel();
    panel->setBounds (window.getLocalBounds());
    window.addAndMakeVisible (panel);
    const auto xml = knobElement (R"(Image="Knob/Test/strip.png" PosX="120" PosY="100" SizeW="40" SizeH="40" Frames="101" Min="0" Max="10" ID="6")");
    auto* created = new ZVKnob (*xml);
    created->textMode = ZVKnob::mappedRange;
    created->enablePopupDisplay (panel);
    panel->addAndMakeVisible (created);

    auto* knob = findByParamId<ZVKnob> (window, 6);
    ASSERT_NE (knob, nullptr);
    ValueCounter counter;
    knob->addListener (&counter);

    Mouse mouse (window);
    const auto start = Mouse::centreOf (*knob, window);
    mouse.press (start);
    mouse.dragTo (start + juce::Point<int> (0, -60));

    EXPECT_GT (knob->getValue(), 0.5);
    EXPECT_GT (counter.changes, 0);
    auto* bubble = knob->getPopup();
    ASSERT_NE (bubble, nullptr);
    EXPECT_EQ (bubble->getParentComponent(), panel);
    EXPECT_TRUE (bubble->isVisible());
    EXPECT_EQ (bubble->getText(), knob->getTextFromValue (knob->getValue()));
    window.snapshot (1.0f, "knob-drag-bubble");

    // Held: several bubble ticks pass and it stays.
    pump (700);
    EXPECT_NE (knob->getPopup(), nullptr);

    mouse.release();
    // After the release the bubble must go away on its own, so pumpUntil waits for getPopup to
    // return null.
    EXPECT_TRUE (pumpUntil ([knob] { return knob->getPopup() == nullptr; }));

    // Dragging down turns it back.
    const double turned = knob->getValue();
    mouse.press (start);
    mouse.dragTo (start + juce::Point<int> (0, 40));
    mouse.release();
    EXPECT_LT (knob->getValue(), turned);
    knob->removeListener (&counter);
}

// With nullptr as the popup parent, the bubble goes on the desktop. A wheel delta of 0.2 raises
// the value and -0.4 lowers it, and the bubble then closes without further input.
TEST_F (KnobTest, WheelTurnsTheKnobAndAKnobWithoutPopupParentShowsItsBubbleOnTheDesktop)
{
    TestWindow window (200, 120);
    auto* knob = new ZVKnob (fixture::filmstrip);
    knob->setRange (0.0, 1.0, 0.0);
    knob->setBounds (80, 40, 40, 40);
    knob->enablePopupDisplay (nullptr);
    window.addAndMakeVisible (knob);

    Mouse mouse (window);
    const double before = knob->getValue();
    mouse.wheel (Mouse::centreOf (*knob, window), 0.2f);
    EXPECT_GT (knob->getValue(), before);
    ASSERT_NE (knob->getPopup(), nullptr);
    EXPECT_TRUE (knob->getPopup()->isOnDesktop());

    const double raised = knob->getValue();
    mouse.wheel (Mouse::centreOf (*knob, window), -0.4f);
    EXPECT_LT (knob->getValue(), raised);

    EXPECT_TRUE (pumpUntil ([knob] { return knob->getPopup() == nullptr; }));
}
