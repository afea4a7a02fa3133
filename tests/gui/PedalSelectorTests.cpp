// The pedal call-out in a real window: the selector built from a chain record (panel centred,
// values and power taken without notification, missing knob entries added), shown in a
// call-out box at the pedal tile as the editor shows it, played there, and dismissed.
#include "GuiHarness.h"
#include "PanelSupport.h"

#include "core/ChainState.h"
#include "core/Constants.h"
#include "gui/panels/PedalSelector.h"

#include <gtest/gtest.h>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using PedalSelectorTest = GeneratedArtTest;

juce::CallOutBox* openBox (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;
    return nullptr;
}
}

TEST_F (PedalSelectorTest, ShowsTheRecordsPedalCentredWithoutTellingAnyone)
{
    StandInEditor editor;
    {
        ChainState state;   // pedal 1002, bypassed
        PedalSelector selector (state, &editor, &editor);
        EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 0, 300, 365));
        auto* panel = selector.getPedalPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getModelId(), 1002);
        EXPECT_EQ (panel->getBounds().getCentre(), juce::Point<int> (150, 182));
        EXPECT_FALSE (panel->isPowerOn());
        for (auto* lamp : switchesOfKind (*panel, ZVSwitch::Kind::powerIndicator))
            EXPECT_FALSE (lamp->getToggleState());
        EXPECT_TRUE (editor.quiet());
    }
    {
        // Values from the record: the knob, a parameter switch on, the power on; a knob index
        // the record lacks is added with 0 and shows 0.
        ChainState state;
        state.pedalId = 3;
        state.pedalBypass = false;
        state.pedalKnobs.clear();
        state.pedalKnobs.set (0, 0.8f);
        state.pedalKnobs.set (2, 0.3f);
        PedalSelector selector (state, &editor, &editor);
        auto* panel = selector.getPedalPanel();
        ASSERT_NE (panel, nullptr);
        EXPECT_TRUE (panel->isPowerOn());
        ASSERT_TRUE (state.pedalKnobs.contains (1));
        EXPECT_EQ (state.pedalKnobs[1], 0.0f);
        for (auto* c : panel->getChildren())
            if (auto* knob = dynamic_cast<ZVKnob*> (c))
                EXPECT_NEAR (knob->getValue(), knob->getParameterId() == 0 ? 0.8 : knob->getParameterId() == 2 ? 0.3 : 0.0, 1e-6)
                    << knob->getParameterId();
        EXPECT_TRUE (editor.quiet());
    }
    {
        ChainState state;
        state.pedalId = 1002;
        state.pedalKnobs.set (1, 1.0f);   // the left parameter switch, on value 1
        state.pedalKnobs.set (2, 0.0f);
        PedalSelector selector (state, &editor, &editor);
        const auto params = switchesOfKind (*selector.getPedalPanel(), ZVSwitch::Kind::pedalParam);
        ASSERT_EQ (params.size(), 2u);
        for (auto* s : params)
            EXPECT_EQ (s->getToggleState(), s->getParameterId() == 1);
        EXPECT_TRUE (editor.quiet());
    }
    {
        // A pedal the catalogue does not hold gives an empty box of the same size.
        ChainState state;
        state.pedalId = 4242;
        PedalSelector selector (state, &editor, &editor);
        EXPECT_EQ (selector.getPedalPanel(), nullptr);
        EXPECT_EQ (selector.getBounds(), juce::Rectangle<int> (0, 0, 300, 365));
    }
}

TEST_F (PedalSelectorTest, CallOutAtTheTileIsPlayedThereAndGoesAwayOnAClickOutside)
{
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        StandInEditor editor;
        ChainState state;
        state.pedalBypass = false;
        TestWindow window (720, 560);
        Mouse mouse (window);
        const juce::Rectangle<int> tile (70, 64, 130, 77);

        auto made = std::make_unique<PedalSelector> (state, &editor, &editor);
        juce::Component::SafePointer<PedalSelector> selector (made.get());
        juce::CallOutBox::launchAsynchronously (std::move (made), tile, &window);
        ASSERT_TRUE (pumpUntil ([&] { return openBox (window) != nullptr && openBox (window)->isShowing(); }));
        auto* box = openBox (window);
        // The box stands beside the tile, its arrow reaching it, and covers none of it.
        EXPECT_FALSE (box->getBounds().reduced (12).intersects (tile));
        EXPECT_TRUE (box->getBounds().expanded (2).intersects (tile));
        EXPECT_TRUE (box->getBounds().contains (selector->getBounds() + box->getPosition()));
        pump (100);
        window.snapshot (scale, scaled ("pedal-callout", scale));

        // Knob and footswitch in the box report to the editor.
        auto* panel = selector->getPedalPanel();
        auto* knob = findByParamId<ZVKnob> (*panel, 0);
        ASSERT_NE (knob, nullptr);
        const auto knobCentre = Mouse::centreOf (*knob, window);
        mouse.press (knobCentre);
        mouse.dragTo (knobCentre - juce::Point<int> (0, 20));
        mouse.release();
        ASSERT_FALSE (editor.sliders.empty());
        EXPECT_EQ (editor.sliders.back().slider, knob);

        auto* power = findById (*panel, ID_BTN_STOMP_POWER);
        ASSERT_NE (power, nullptr);
        mouse.click (*power);
        ASSERT_EQ (editor.buttons.size(), 1u);
        EXPECT_EQ (editor.buttons[0].id, ID_BTN_STOMP_POWER);
        EXPECT_FALSE (editor.buttons[0].state);
        EXPECT_FALSE (panel->isPowerOn());

        // A click outside closes the box, which deletes the selector.
        mouse.click ({ 700, 540 });
        EXPECT_TRUE (pumpUntil ([&] { return selector == nullptr && openBox (window) == nullptr; }));
    }
}
