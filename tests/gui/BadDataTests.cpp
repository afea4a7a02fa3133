// Catalogue data and images that would divide by zero or index outside an image: each control is
// built, shown, drawn at both scales and handled with the mouse; it draws neutrally or nothing,
// never crashes.
#include "GuiHarness.h"

#include "core/ResLoader.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVLevelMeter.h"
#include "gui/widgets/ZVSwitch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>

using namespace guitest;

namespace
{
const juce::Colour background (0xff16181c);

using BadDataTest = FixtureTest;

// What a knob must show: a filmstrip frame, or nothing (the window's background).
constexpr int nothing = -1;
}

TEST_F (BadDataTest, KnobsFromBrokenElementsDrawNeutrallyAndSurviveTheMouse)
{
    struct Case
    {
        const char* what;
        const char* attributes;
        double value;        // set before drawing
        int frameShown;      // at both scales
        bool takesInput;
    };
    const Case cases[] = {
        { "Max equal to Min", R"(Image="Knob/Test/strip.png" Frames="101" Min="5" Max="5")", 5.0, 0, false },
        { "Max below Min", R"(Image="Knob/Test/strip.png" Frames="101" Min="10" Max="0")", 3.0, 0, false },
        { "no range at all", R"(Image="Knob/Test/strip.png" Frames="101")", 0.0, 0, false },
        { "huge equal ends", R"(Image="Knob/Test/strip.png" Frames="101" Min="1e300" Max="1e300")", 1.0e300, 0, false },
        { "ends that are no numbers", R"(Image="Knob/Test/strip.png" Frames="101" Min="inf" Max="nan")", 0.5, 0, false },
        { "Frames 0: the strip's own count", R"(Image="Knob/Test/strip.png" Frames="0" Min="0" Max="1")", 1.0, 100, true },
        { "Frames missing", R"(Image="Knob/Test/strip.png" Min="0" Max="1")", 0.5, 50, true },
        { "Frames negative", R"(Image="Knob/Test/strip.png" Frames="-7" Min="0" Max="1")", 0.25, 25, true },
        { "more frames than the strip", R"(Image="Knob/Test/strip.png" Frames="500" Min="0" Max="1")", 1.0, 100, true },
        { "positions past the strip", R"(Image="Knob/Test/strip.png" Frames="101" Min="0" Max="1" MinPos="-2" MaxPos="3")", 1.0, 100, true },
        { "no image name", R"(Frames="101" Min="0" Max="1")", 0.5, nothing, true },
        { "missing image file", R"(Image="Knob/None/none.png" Frames="101" Min="0" Max="1")", 0.5, nothing, true },
        { "empty image file", R"(Image="Bad/empty.png" Frames="101" Min="0" Max="1")", 0.5, nothing, true },
        { "image smaller than one frame", R"(Image="Bad/sliver.png" Frames="101" Min="0" Max="1")", 0.5, nothing, true },
        // Out of the mouse's reach: no area to press.
        { "zero size", R"(Image="Knob/Test/strip.png" Frames="101" Min="0" Max="1" SizeW="0" SizeH="0")", 0.5, nothing, false },
    };

    for (const auto& c : cases)
    {
        TestWindow window (120, 100);
        const juce::String attributes (c.attributes);
        // The default 40x40 is added only when the case names no size, so the zero-size case keeps
        // its 0x0.
        const juce::String size = attributes.contains ("SizeW") ? "" : "SizeW=\"40\" SizeH=\"40\" ";
        // PosX/PosY 30 with the 40x40 default puts the knob's centre at window point (50, 50),
        // which the probe and the mouse use below.
        auto xml = juce::parseXML ("<Knob PosX=\"30\" PosY=\"30\" " + size + attributes + "/>");
        ASSERT_NE (xml, nullptr) << c.what;
        auto* knob = new ZVKnob (*xml);
        // Mapped text and the popup bubble make the text and bubble code run on the broken range
        // too. The check below needs some text even for Min="inf" Max="nan".
        knob->textMode = ZVKnob::mappedRange;
        knob->enablePopupDisplay (&window);
        window.addAndMakeVisible (knob);
        knob->setValue (c.value, juce::dontSendNotification);

        EXPECT_FALSE (knob->getTextFromValue (knob->getValue()).isEmpty()) << c.what;
        const auto centre = juce::Point<int> (50, 50);
        for (float scale : { 1.0f, 2.0f })
        {
            // The scale lives in the resource loader singleton, so it is set before each snapshot
            // at that scale.
            ResLoader::getInstance()->setScale (scale);
            const auto shot = window.snapshot (scale);
            // probe takes a window point and reads the matching pixel of a shot taken at the given
            // scale.
            const auto pixel = probe (shot, scale, centre);
            if (c.frameShown == nothing)
                EXPECT_EQ (pixel, background) << c.what << " @" << scale;
            else
                EXPECT_EQ (fixture::filmstripFrameOf (pixel), c.frameShown) << c.what << " @" << scale;
        }

        Mouse mouse (window);
        const double before = knob->getValue();
        // A 30-pixel upward drag and then a downward wheel step. takesInput decides whether the
        // two together must change the value or leave it exactly as before.
        mouse.press (centre);
        mouse.dragTo (centre + juce::Point<int> (0, -30));
        mouse.release();
        mouse.wheel (centre, -0.3f);
        // Painting after the gestures draws the knob and its bubble with whatever value they left,
        // which must not crash.
        window.snapshot (1.0f);
        if (c.takesInput)
            EXPECT_NE (knob->getValue(), before) << c.what;
        else
            EXPECT_EQ (knob->getValue(), before) << c.what;
    }
}

TEST_F (BadDataTest, DialKnobWithAMissingImageDrawsTheOther)
{
    struct Case { const char* what; juce::String dial, pointer; bool dialShown, pointerShown; };
    // The dial and pointer are separate images, so losing one must not stop the other from
    // drawing. Two empty files draw nothing.
    const Case cases[] = {
        { "pointer missing", fixture::dial, "Knob/None/pointer.png", true, false },
        { "dial missing", "Knob/None/dial.png", fixture::pointer, false, true },
        { "both empty", fixture::emptyFile, fixture::emptyFile, false, false },
    };
    for (const auto& c : cases)
    {
        TestWindow window (100, 100);
        auto* knob = new ZVKnob (c.dial, c.pointer);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setValue (0.0, juce::dontSendNotification);
        knob->setBounds (20, 20, fixture::dialSize, fixture::dialSize);
        window.addAndMakeVisible (knob);

        const auto shot = window.snapshot (1.0f);
        // Away from the pointer (which rests towards 7 o'clock): the dial or nothing.
        EXPECT_EQ (shot.getPixelAt (70, 30) != background, c.dialShown) << c.what;
        // Along the pointer at rest.
        const bool white = shot.getPixelAt (50 - 10, 50 + 14).getBrightness() > 0.9f;
        EXPECT_EQ (white, c.pointerShown) << c.what;
    }
}

TEST_F (BadDataTest, MeterLevelsOutsideTheRangeAndBrokenStrips)
{
    struct Case { float level; int frame; };
    // NaN, negative levels and the smallest denormal show frame 0. +infinity and 1e30 clamp to the
    // top frame, 22.
    const Case cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { std::numeric_limits<float>::infinity(), 22 },
        { -std::numeric_limits<float>::infinity(), 0 },
        { -0.5f, 0 },
        { 1.0e30f, 22 },
        { std::numeric_limits<float>::denorm_min(), 0 },
    };
    // One level is shared by every meter built below. Each case writes to it after the meter
    // exists, and the snapshot's paint reads it.
    std::atomic<float> level { 0.0f };
    for (const auto& c : cases)
    {
        TestWindow window (160, 60);
        auto* meter = &addMeter (window, level);
        level = c.level;
        const auto shot = window.snapshot (1.0f);
        EXPECT_EQ (meter->getShownFrame(), c.frame) << c.level;
        EXPECT_EQ (fixture::meterFrameOf (probe (shot, 1.0f, { 70, 28 })), c.frame) << c.level;
    }

    // A meter strip too narrow for a frame (1x), and none at all (2x): nothing drawn, and the
    // shown level still follows the signal.
    auto broken = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("broken-art");
    broken.getChildFile ("Images@1x/Meter").createDirectory();
    fixture::folder().getChildFile ("Images@1x").getChildFile (fixture::sliver)
        .copyFileTo (broken.getChildFile ("Images@1x/Meter/level.png"));
    // The override variable points the loader at the broken folder. The singleton is deleted so
    // that the next getInstance reads from there instead of the art loaded earlier.
    setenv (ResLoader::overrideVariable, broken.getFullPathName().toRawUTF8(), 1);
    ResLoader::deleteInstance();

    TestWindow window (160, 60);
    auto* meter = &addMeter (window, level);
    level = 1.0f;
    for (float scale : { 1.0f, 2.0f })
    {
        ResLoader::getInstance()->setScale (scale);
        const auto shot = window.snapshot (scale);
        EXPECT_EQ (probe (shot, scale, { 70, 28 }), background) << scale;
        // Full scale: the top frame, or one step below it on the paint after.
        EXPECT_GE (meter->getShownFrame(), 21);
    }
}

TEST_F (BadDataTest, SwitchWithMissingFacesStillClicks)
{
    TestWindow window (120, 60);
    // The On face names a file that does not exist and there is no Off face. The probe must still
    // see the background while the click toggles the switch.
    const auto xml = juce::parseXML (R"(<Switch PosX="20" PosY="20" SizeW="40" SizeH="20" On="Switch/none-on.png" ID="2"/>)");
    auto* s = new ZVSwitch (*xml);
    window.addAndMakeVisible (s);
    // The second switch's faces are an empty file and an image too small to use.
    auto* empty = new ZVSwitch (fixture::emptyFile, fixture::sliver);
    empty->setBounds (70, 20, 40, 20);
    window.addAndMakeVisible (empty);

    Mouse mouse (window);
    // Two rounds, so that the snapshot draws each switch in both toggle states.
    for (int i = 0; i < 2; ++i)
    {
        const auto shot = window.snapshot (1.0f);
        EXPECT_EQ (probe (shot, 1.0f, { 40, 30 }), background);
        const bool was = s->getToggleState();
        mouse.click (juce::Point<int> (40, 30));
        EXPECT_NE (s->getToggleState(), was);
        // The second switch is flipped without notification only so that the next snapshot draws
        // its other face.
        empty->setToggleState (! empty->getToggleState(), juce::dontSendNotification);
    }
}
