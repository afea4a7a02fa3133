// The pedal panel from the generated catalogue in a real window: its footswitch drives the status
// lamp and reports by component ID, the chain record's values show without notification, and a
// turned knob reports with the slider's own text in its bubble.
#include "PanelSupport.h"

#include "core/Constants.h"
#include "gui/panels/PedalComponent.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
constexpr int enhancer = 1002;   // one knob, two parameter switches, lamp and footswitch

struct PedalWindow
{
    explicit PedalWindow (int id, StandInEditor& editor)
    {
        useRealArt (1.0f);
        panel = new PedalComponent (modelElement (id), &editor, &editor);
        window = std::make_unique<TestWindow> (panel->getWidth() + 40, panel->getHeight() + 40);
        panel->setTopLeftPosition (20, 20);
        window->addAndMakeVisible (panel);
    }

    std::unique_ptr<TestWindow> window;
    PedalComponent* panel = nullptr;   // the window deletes it
};
}

TEST (PedalPanel, FootswitchDrivesTheLampAndReportsByComponentId)
{
    StandInEditor editor;
    PedalWindow w (enhancer, editor);
    auto* power = dynamic_cast<ZVSwitch*> (findById (*w.panel, QuarvoConstants::ID_BTN_STOMP_POWER));
    ASSERT_NE (power, nullptr);
    const auto lamps = switchesOfKind (*w.panel, ZVSwitch::Kind::powerIndicator);
    ASSERT_EQ (lamps.size(), 1u);
    EXPECT_EQ (power->kind, ZVSwitch::Kind::power);

    // The record's bypass arrives without notification.
    w.panel->setPowerOn (false);
    EXPECT_FALSE (w.panel->isPowerOn());
    EXPECT_FALSE (lamps[0]->getToggleState());
    EXPECT_TRUE (editor.quiet());

    Mouse mouse (*w.window);
    mouse.click (*power);
    ASSERT_EQ (editor.buttons.size(), 1u);
    EXPECT_EQ (editor.buttons[0].id, QuarvoConstants::ID_BTN_STOMP_POWER);
    EXPECT_TRUE (editor.buttons[0].state);
    EXPECT_TRUE (w.panel->isPowerOn());
    EXPECT_TRUE (lamps[0]->getToggleState());

    // The lamp only mirrors: a click on it changes nothing.
    mouse.click (*lamps[0]);
    EXPECT_TRUE (lamps[0]->getToggleState());

    mouse.click (*power);
    EXPECT_FALSE (w.panel->isPowerOn());
    EXPECT_FALSE (lamps[0]->getToggleState());
    EXPECT_EQ (editor.buttons.back().id, QuarvoConstants::ID_BTN_STOMP_POWER);
    EXPECT_FALSE (editor.buttons.back().state);
}

TEST (PedalPanel, RecordValuesShowWithoutNotifying)
{
    StandInEditor editor;
    PedalWindow w (enhancer, editor);
    auto* knob = findByParamId<ZVKnob> (*w.panel, 0);
    auto* switch1 = findByParamId<ZVSwitch> (*w.panel, 1);
    auto* switch2 = findByParamId<ZVSwitch> (*w.panel, 2);
    ASSERT_TRUE (knob != nullptr && switch1 != nullptr && switch2 != nullptr);
    EXPECT_EQ (switch1->kind, ZVSwitch::Kind::pedalParam);
    EXPECT_EQ (switch1->onValue, 1.0f);

    KnobMap values;
    values.set (0, 0.25f);
    values.set (1, 1.0f);
    w.panel->updateFromProcessor (values);
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);
    EXPECT_TRUE (switch1->getToggleState());
    EXPECT_FALSE (switch2->getToggleState());
    // The missing index is read as the processor reads it: added with 0.
    EXPECT_TRUE (values.contains (2));
    EXPECT_EQ (values[2], 0.0f);

    // Exactly the switch's value turns it on.
    values.set (1, 0.9999f);
    w.panel->updateFromProcessor (values);
    EXPECT_FALSE (switch1->getToggleState());
    EXPECT_TRUE (editor.quiet());
}

TEST (PedalPanel, TurnedKnobReportsWithTheSlidersOwnText)
{
    StandInEditor editor;
    PedalWindow w (enhancer, editor);
    auto* knob = findByParamId<ZVKnob> (*w.panel, 0);
    ASSERT_NE (knob, nullptr);
    knob->setValue (0.5, juce::dontSendNotification);

    // Two decimals for a step of 0.01: the slider's default text, not the amplifier's 0..10.
    const auto bubble = dragKnob (*w.window, *knob, -40);
    EXPECT_EQ (bubble, juce::String (knob->getValue(), 2));

    ASSERT_FALSE (editor.sliders.empty());
    EXPECT_EQ (editor.sliders.back().slider, knob);
    EXPECT_GT (knob->getValue(), 0.5);
}

TEST (PedalPanel, ElementsWithoutPowerSwitchOrControls)
{
    useRealArt (1.0f);
    StandInEditor editor;

    // No power switch: reads as off, and setting power touches only what exists.
    auto noPower = juce::parseXML (R"(<Booster ID="77" SizeW="200" SizeH="300"><Parameters>
        <Switch SubType="PowerIndicator" On="Switch/Pedal/led-on.png" Off="Switch/Pedal/led-off.png" PosX="10" PosY="10" SizeW="14" SizeH="14"/>
        <Switch SubType="Odd" On="Switch/Pedal/led-on.png" Off="Switch/Pedal/led-off.png" PosX="40" PosY="10" SizeW="14" SizeH="14"/>
        <Knob ID="0" Image="Knob/Pedal/knob-40.png" PosX="50" PosY="50" SizeW="40" SizeH="40" Frames="101" Min="0" Max="1"/>
        </Parameters></Booster>)");
    PedalComponent panel (*noPower, &editor, &editor);
    EXPECT_EQ (panel.getModelId(), 77);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    EXPECT_FALSE (panel.isPowerOn());
    panel.setPowerOn (false);
    auto* lamp = dynamic_cast<ZVSwitch*> (panel.getChildComponent (0));
    auto* odd = dynamic_cast<ZVSwitch*> (panel.getChildComponent (1));
    ASSERT_TRUE (lamp != nullptr && odd != nullptr);
    EXPECT_FALSE (lamp->getToggleState());
    EXPECT_EQ (odd->kind, ZVSwitch::Kind::none);
    EXPECT_TRUE (odd->getToggleState());   // a switch without a role is left alone
    EXPECT_FALSE (panel.isPowerOn());

    // No "Parameters": the bare face.
    auto bare = juce::parseXML (R"(<Booster ID="78" Bkgd="Booster/3.png" SizeW="230" SizeH="340"/>)");
    PedalComponent empty (*bare, nullptr, nullptr);
    EXPECT_EQ (empty.getNumChildComponents(), 0);
    EXPECT_FALSE (empty.isPowerOn());
    EXPECT_TRUE (editor.quiet());
}
