// The cabinet and impulse-response panels in a real window: their fixed layouts, the record's
// values shown without notification, value texts, double-click returns, caption colours, and the
// impulse response's waveform with its name and format.
#include "PanelSupport.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/panels/ZVCabinet.h"
#include "gui/panels/ZVIRLoader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace guitest;

namespace
{
// Puts an 800 x 345 panel at (20, 20) in an 840 x 385 window, leaving a 20 px margin on every
// side. The window owns the panel.
template <typename PanelType>
struct PanelWindow
{
    explicit PanelWindow (PanelType* p) : panel (p)
    {
        window = std::make_unique<TestWindow> (840, 385);
        panel->setTopLeftPosition (20, 20);
        window->addAndMakeVisible (panel);
    }

    std::unique_ptr<TestWindow> window;
    // A raw pointer is fine here because the window deletes the panel, and the unique_ptr member
    // is destroyed with this struct.
    PanelType* panel;   // the window deletes it
};

ZVKnob* knob (juce::Component& panel, int parameter)
{
    // Returns null when no child carries that parameter; the callers assert on that before using
    // it.
    return findByParamId<ZVKnob> (panel, parameter);
}

juce::String text (juce::Component& panel, int parameter)
{
    auto* k = knob (panel, parameter);
    // A missing knob yields a text that matches no expectation, so the comparison fails instead of
    // crashing.
    return k != nullptr ? k->getTextFromValue (k->getValue()) : juce::String ("<no knob>");
}

// Only direct children are searched, and the first label whose text matches exactly is returned.
juce::Label* labelWithText (juce::Component& panel, const juce::String& text)
{
    for (auto* c : panel.getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (c); l != nullptr && l->getText() == text)
            return l;
    return nullptr;
}
}

TEST (CabinetPanel, FixedLayoutOverTheChosenCabinet)
{
    useRealArt (1.0f);
    StandInEditor editor;
    PanelWindow<ZVCabinet> w (new ZVCabinet (&editor, &editor));
    auto& p = *w.panel;
    const auto& cabinet = modelElement (810);
    // setCabinet resizes the panel to the cabinet's face and puts it back at (0, 0). That is why
    // every call to it below is followed by setTopLeftPosition.
    p.setCabinet (cabinet);
    // The face's size, at the top left until the editor places it.
    EXPECT_EQ (p.getBounds(), juce::Rectangle<int> (0, 0, 800, 345));
    p.setTopLeftPosition (20, 20);

    // Each pair holds a parameter index and its bounds in panel coordinates. Presence is wider
    // than LPF and HPF.
    const std::pair<int, juce::Rectangle<int>> knobs[] = { { 0, { 280, 25, 120, 70 } }, { 1, { 420, 25, 117, 70 } },
                                                            { 2, { 550, 25, 117, 70 } } };
    for (const auto& [parameter, bounds] : knobs)
    {
        ASSERT_NE (knob (p, parameter), nullptr);
        EXPECT_EQ (knob (p, parameter)->getBounds(), bounds);
        EXPECT_TRUE (knob (p, parameter)->isDialKnob());
    }
    const std::pair<const char*, juce::Rectangle<int>> captions[] = { { "Presence", { 337, 68, 75, 16 } },
                                                                      { "LPF", { 494, 68, 35, 16 } },
                                                                      { "HPF", { 625, 68, 35, 16 } } };
    for (const auto& [caption, bounds] : captions)
    {
        ASSERT_NE (labelWithText (p, caption), nullptr) << caption;
        EXPECT_EQ (labelWithText (p, caption)->getBounds(), bounds);
    }
    // The cabinet's power switch reuses the impulse-response loader's power ID, and it starts off.
    auto* power = dynamic_cast<ZVSwitch*> (findById (p, QuarvoConstants::ID_BTN_IRLOADER_POWER));
    ASSERT_NE (power, nullptr);
    EXPECT_EQ (power->getBounds(), juce::Rectangle<int> (717, 45, 39, 24));
    EXPECT_FALSE (power->getToggleState());

    // A larger face keeps every control where it was.
    auto wide = std::make_unique<juce::XmlElement> (cabinet);
    wide->setAttribute ("SizeW", 1000);
    p.setCabinet (*wide);
    p.setTopLeftPosition (20, 20);
    EXPECT_EQ (p.getWidth(), 1000);
    EXPECT_EQ (knob (p, 2)->getBounds(), juce::Rectangle<int> (550, 25, 117, 70));
    EXPECT_EQ (power->getBounds(), juce::Rectangle<int> (717, 45, 39, 24));

    // One click gives one report carrying the switch's ID and its new on state.
    Mouse (*w.window).click (*power);
    ASSERT_EQ (editor.buttons.size(), 1u);
    EXPECT_EQ (editor.buttons[0].id, QuarvoConstants::ID_BTN_IRLOADER_POWER);
    EXPECT_TRUE (editor.buttons[0].state);
}

TEST (CabinetPanel, CaptionColourFollowsThePresenceOfLabelColor)
{
    useRealArt (1.0f);
    // Null editor pointers are enough because this test never interacts with the panel.
    ZVCabinet p (nullptr, nullptr);
    auto cabinet = std::make_unique<juce::XmlElement> (modelElement (810));
    // "ff000000" is black as ARGB yet still gives white captions. Any non-empty LabelColor gives
    // white, and only an empty one gives black.
    const std::pair<const char*, juce::uint32> cases[] = { { "ff000000", 0xffffffff }, { "White", 0xffffffff }, { "", 0xff000000 } };
    for (const auto& [value, colour] : cases)
    {
        cabinet->setAttribute ("LabelColor", value);
        p.setCabinet (*cabinet);
        for (auto* caption : { "Presence", "LPF", "HPF" })
            EXPECT_EQ (labelWithText (p, caption)->findColour (juce::Label::textColourId), juce::Colour (colour))
                << "LabelColor \"" << value << "\"";
    }
    // With no attribute at all, the captions are black, the same as with an empty value.
    cabinet->removeAttribute ("LabelColor");
    p.setCabinet (*cabinet);
    EXPECT_EQ (labelWithText (p, "LPF")->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
}

TEST (CabinetPanel, ValuesTextsAndDoubleClicks)
{
    useRealArt (1.0f);
    StandInEditor editor;
    PanelWindow<ZVCabinet> w (new ZVCabinet (&editor, &editor));
    auto& p = *w.panel;
    p.setCabinet (modelElement (810));

    // Missing entries read 0, clamped into each range; the map is left as it was.
    const KnobMap empty;
    // An empty map gives 0 for every knob. LPF clamps 0 up to its 1 kHz minimum, and HPF clamps 0
    // up to its lowest value, which reads "OFF".
    p.setKnobValues (empty);
    EXPECT_EQ (text (p, 0), "0.0dB");
    EXPECT_EQ (text (p, 1), "1.0kHz");
    EXPECT_EQ (text (p, 2), "OFF");
    EXPECT_EQ (empty.size(), 0);

    KnobMap values;
    values.set (0, 3.5f);
    // 20000 Hz sits at the LPF end and reads "OFF". 80 Hz is inside the HPF range and reads as
    // hertz with one decimal.
    values.set (1, 20000.0f);
    values.set (2, 80.0f);
    p.setKnobValues (values);
    EXPECT_EQ (text (p, 0), "3.5dB");
    EXPECT_EQ (text (p, 1), "OFF");
    EXPECT_EQ (text (p, 2), "80.0Hz");
    values.set (1, 5000.0f);
    p.setKnobValues (values);
    EXPECT_EQ (text (p, 1), "5.0kHz");
    // setKnobValues sets values without notifying, so no listener ran for any of these calls.
    EXPECT_TRUE (editor.quiet());

    // Double-clicks return each knob to its rest value and report it.
    Mouse mouse (*w.window);
    // Rest values per knob: Presence 0 dB, LPF 20000 Hz, HPF 20 Hz. Both filter rests read "OFF",
    // as the checks after the loop confirm.
    const std::pair<int, double> returns[] = { { 0, 0.0 }, { 1, 20000.0 }, { 2, 20.0 } };
    for (const auto& [parameter, value] : returns)
    {
        auto* k = knob (p, parameter);
        editor.clear();
        // The dial is the left 70 x 70 square; the value box sits to its right.
        mouse.doubleClick (w.window->getLocalPoint (k, juce::Point<int> (35, 35)));
        EXPECT_DOUBLE_EQ (k->getValue(), value) << parameter;
        ASSERT_FALSE (editor.sliders.empty()) << parameter;
        EXPECT_EQ (editor.sliders.back().slider, k);
    }
    EXPECT_EQ (text (p, 1), "OFF");
    EXPECT_EQ (text (p, 2), "OFF");
}

TEST (ImpulseResponsePanel, LayoutValuesAndDoubleClicks)
{
    useRealArt (1.0f);
    StandInEditor editor;
    PanelWindow<ZVIRLoader> w (new ZVIRLoader (&editor, &editor));
    auto& p = *w.panel;
    // This panel is given explicit bounds, unlike the cabinet panel, which sizes itself from a
    // cabinet.
    p.setBounds (20, 20, 800, 345);

    EXPECT_EQ (p.getWaveformView().getBounds(), juce::Rectangle<int> (347, 40, 398, 140));
    auto* load = dynamic_cast<juce::TextButton*> (findById (p, QuarvoConstants::ID_BTN_LOAD_IR));
    ASSERT_NE (load, nullptr);
    EXPECT_EQ (load->getButtonText(), "Load...");
    EXPECT_EQ (load->getBounds(), juce::Rectangle<int> (645, 145, 70, 22));
    EXPECT_EQ (p.getPowerSwitch().getBounds(), juce::Rectangle<int> (700, 55, 22, 22));
    EXPECT_EQ (p.getPowerSwitch().getComponentID(), QuarvoConstants::ID_BTN_IRLOADER_POWER);
    // The three knobs share one y and size and differ only in x; each caption sits 110 px lower
    // with the same bounds.
    const std::tuple<int, int, const char*> knobs[] = { { 0, 367, "LPF" }, { 1, 492, "HPF" }, { 2, 647, "Level" } };
    for (const auto& [parameter, x, caption] : knobs)
    {
        ASSERT_NE (knob (p, parameter), nullptr);
        EXPECT_EQ (knob (p, parameter)->getBounds(), juce::Rectangle<int> (x, 179, 92, 117));
        ASSERT_NE (labelWithText (p, caption), nullptr);
        EXPECT_EQ (labelWithText (p, caption)->getBounds(), juce::Rectangle<int> (x, 289, 92, 117));
    }

    KnobMap values;
    values.set (0, 20000.0f);
    values.set (1, 20.0f);
    values.set (2, -10.0f);
    p.setKnobValues (values);
    // Only the exact ends read "OFF". Just inside them, 19900 Hz reads "19.9kHz" and 20.1 Hz reads
    // "20.1Hz".
    EXPECT_EQ (text (p, 0), "OFF");
    EXPECT_EQ (text (p, 1), "OFF");
    EXPECT_EQ (text (p, 2), "-10.0dB");
    values.set (0, 19900.0f);
    values.set (1, 20.1f);
    p.setKnobValues (values);
    EXPECT_EQ (text (p, 0), "19.9kHz");
    EXPECT_EQ (text (p, 1), "20.1Hz");
    EXPECT_TRUE (editor.quiet());

    Mouse mouse (*w.window);
    const std::pair<int, double> returns[] = { { 1, 20.0 }, { 2, -10.0 }, { 0, 20000.0 } };
    // Level is moved off its -10 dB rest first, so its return is visible. LPF and HPF are already
    // off their rests at 19900 and 20.1.
    values.set (2, 3.0f);
    p.setKnobValues (values);
    for (const auto& [parameter, value] : returns)
    {
        auto* k = knob (p, parameter);
        editor.clear();
        // (46, 40) is the horizontal centre of a 92-wide knob, near its top.
        mouse.doubleClick (w.window->getLocalPoint (k, juce::Point<int> (46, 40)));
        EXPECT_DOUBLE_EQ (k->getValue(), value) << parameter;
        ASSERT_FALSE (editor.sliders.empty()) << parameter;
    }

    editor.clear();
    // The load button and the power switch report in click order, each by its component ID.
    mouse.click (*load);
    mouse.click (p.getPowerSwitch());
    ASSERT_EQ (editor.buttons.size(), 2u);
    EXPECT_EQ (editor.buttons[0].id, QuarvoConstants::ID_BTN_LOAD_IR);
    EXPECT_EQ (editor.buttons[1].id, QuarvoConstants::ID_BTN_IRLOADER_POWER);
}

TEST (ImpulseResponsePanel, WaveformOfALoadedResponseWithItsNameAndFormat)
{
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        // No editor is given because this test only draws and reads the waveform view.
        PanelWindow<ZVIRLoader> w (new ZVIRLoader (nullptr, nullptr));
        auto& p = *w.panel;
        p.setBounds (20, 20, 800, 345);
        auto& view = p.getWaveformView();

        // A new panel shows nothing: the panel image through an empty view.
        EXPECT_EQ (view.getFileNameText(), "");
        // A new view has no file name and a thumbnail of zero length.
        EXPECT_EQ (view.getThumbnail().getTotalLength(), 0.0);

        // One second of stereo response at 44.1 kHz: a loud left lane, a quiet decaying right one.
        juce::AudioBuffer<float> ir (2, 44100);
        for (int i = 0; i < ir.getNumSamples(); ++i)
        {
            // Amplitude falls as e^(-2t), so at t = 1 s it is e^-2 ≈ 0.135 of its start. The loud
            // lane then peaks near 0.9 × 0.135 ≈ 0.12 and the quiet lane near 0.03.
            const float decay = std::exp (-2.0f * (float) i / 44100.0f);
            ir.setSample (0, i, 0.9f * decay * std::sin (0.05f * (float) i));
            ir.setSample (1, i, 0.2f * decay * std::sin (0.03f * (float) i));
        }
        p.showImpulseResponseInfo (ir, "Room 4x12.wav", 44100.0f, 24);
        EXPECT_EQ (view.getThumbnail().getNumChannels(), 2);
        // 44100 samples at 44100 Hz give a total length of exactly 1.0 s.
        EXPECT_DOUBLE_EQ (view.getThumbnail().getTotalLength(), 1.0);
        EXPECT_EQ (view.getFileNameText(), "Room 4x12.wav");
        EXPECT_EQ (view.getFormatText(), "44100Hz, 24bit");

        const auto shot = w.window->snapshot (scale, "ir-panel@" + juce::String ((int) scale) + "x");
        // Two lanes in the view's inner area (25 in from the sides, 30 from top and bottom): white
        // waveform pixels near each lane's centre line, a taller trace in the loud lane.
        const auto inner = w.window->getLocalArea (&view, view.getLocalBounds().reduced (25, 30));
        // Counts pixels in column x, from top up to but not including bottom, whose perceived
        // brightness is above 0.92, which is taken as white trace.
        auto whiteRun = [&] (int x, int top, int bottom)
        {
            int count = 0;
            for (int y = top; y < bottom; ++y)
                if (probe (shot, scale, { x, y }).getPerceivedBrightness() > 0.92f)
                    ++count;
            return count;
        };
        // The inner area is split into two equal lanes: the upper one for channel 0 and the lower
        // one for channel 1.
        const int laneHeight = inner.getHeight() / 2;
        const int x = inner.getX() + 10;   // near the start, where the response is loudest
        const int loud = whiteRun (x, inner.getY(), inner.getY() + laneHeight);
        // The quiet lane must show some trace, but less than the loud one; its amplitude is 0.2
        // against 0.9.
        const int quiet = whiteRun (x, inner.getY() + laneHeight, inner.getBottom());
        EXPECT_GT (loud, laneHeight / 2) << scale;
        EXPECT_GT (quiet, 0) << scale;
        EXPECT_LT (quiet, loud) << scale;
        // The trace spans the second: it reaches the lane's right end, dwindled to a line.
        EXPECT_GT (whiteRun (inner.getRight() - 2, inner.getY(), inner.getY() + laneHeight), 0) << scale;
        EXPECT_LT (whiteRun (inner.getRight() - 2, inner.getY(), inner.getY() + laneHeight), loud / 3) << scale;
        // Nothing is drawn left of the inner area.
        EXPECT_EQ (whiteRun (inner.getX() - 5, inner.getY(), inner.getBottom()), 0) << scale;
    }
}

TEST (ImpulseResponsePanel, FormatText)
{
    // Whole rates print without decimals, while a fractional rate such as 44100.5 keeps its
    // fraction.
    const std::tuple<float, int, const char*> cases[] = {
        { 48000.0f, 24, "48000Hz, 24bit" }, { 44100.0f, 16, "44100Hz, 16bit" }, { 44100.5f, 24, "44100.5Hz, 24bit" },
        { 192000.0f, 32, "192000Hz, 32bit" }, { 0.0f, 16, "0Hz, 16bit" } };
    for (const auto& [rate, bits, expected] : cases)
        EXPECT_EQ (WavInfoComponent::formatText (rate, bits), expected);

    // A rate of 0 draws no time span.
    useRealArt (1.0f);
    ZVIRLoader p (nullptr, nullptr);
    juce::AudioBuffer<float> ir (1, 100);
    ir.clear();
    // A zero rate still sets the format text, but the thumbnail gets no length.
    p.showImpulseResponseInfo (ir, "zero.wav", 0.0f, 16);
    EXPECT_EQ (p.getWaveformView().getThumbnail().getTotalLength(), 0.0);
    EXPECT_EQ (p.getWaveformView().getFormatText(), "0Hz, 16bit");
}
