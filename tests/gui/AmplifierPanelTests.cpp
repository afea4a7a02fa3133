// The amplifier panel from the generated catalogue in a real window: the cross-fade between its
// power-off and power-on faces (62 ticks of its timer), channel buttons and lamps of the
// multi-channel models, and the chain record's values shown without notification.
#include "PanelSupport.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/panels/ZVAmplifier.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
struct AmpWindow
{
    AmpWindow (const juce::XmlElement& model, StandInEditor& editor)
    {
        // The window first: showing it runs the message loop, which would tick the panel's fade.
        window = std::make_unique<TestWindow> (model.getIntAttribute ("SizeW") + 40, model.getIntAttribute ("SizeH") + 40);
        panel = new ZVAmplifier (model, &editor, &editor);
        panel->setTopLeftPosition (20, 20);
        window->addAndMakeVisible (panel);
    }

    ZVSwitch* power() const { return dynamic_cast<ZVSwitch*> (findById (*panel, QuarvoConstants::ID_BTN_AMP_POWER)); }

    std::unique_ptr<TestWindow> window;
    ZVAmplifier* panel = nullptr;   // the window deletes it
};

// The face point, outside every control, where the off and on backgrounds differ most (the pilot
// lamp's glow): what the cross-fade shows there tells how far it has gone.
juce::Point<int> telltalePoint (const ZVAmplifier& panel, const juce::Image& off, const juce::Image& on)
{
    juce::Point<int> best;
    int bestDifference = -1;
    for (int y = 0; y < off.getHeight(); ++y)
        for (int x = 0; x < off.getWidth(); ++x)
        {
            const juce::Point<int> p (x, y);
            bool covered = false;
            for (auto* c : panel.getChildren())
                covered = covered || c->getBounds().expanded (2).contains (p);
            if (covered)
                continue;
            const auto a = off.getPixelAt (x, y), b = on.getPixelAt (x, y);
            const int d = std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                          + std::abs (a.getBlue() - b.getBlue());
            if (d > bestDifference)
                bestDifference = d, best = p;
        }
    return best;
}

int distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
}

// The catalogue's model with its power switch set to start off.
std::unique_ptr<juce::XmlElement> withPowerOff (const juce::XmlElement& model)
{
    auto copy = std::make_unique<juce::XmlElement> (model);
    if (auto* parameters = copy->getChildByName ("Parameters"))
        for (auto* s : parameters->getChildWithTagNameIterator ("Switch"))
            if (s->getStringAttribute ("SubType") == "Power")
                s->setAttribute ("InitState", "Off");
    return copy;
}
}

TEST (AmplifierPanel, PowerFadeTakesSixtyTwoTicksEachWay)
{
    useRealArt (1.0f);
    StandInEditor editor;
    const auto& model = modelElement (901);
    ASSERT_TRUE (model.getStringAttribute ("BkgdOn").isNotEmpty());
    AmpWindow w (model, editor);
    ASSERT_NE (w.power(), nullptr);
    ASSERT_TRUE (w.power()->getToggleState());

    const auto off = ResLoader::getInstance()->getImage (model.getStringAttribute ("Bkgd"));
    const auto on = ResLoader::getInstance()->getImage (model.getStringAttribute ("BkgdOn"));
    ASSERT_TRUE (off.isValid() && on.isValid());
    const auto point = telltalePoint (*w.panel, off, on);
    ASSERT_GT (distance (off.getPixelAt (point.x, point.y), on.getPixelAt (point.x, point.y)), 60);
    const auto inWindow = point + w.panel->getPosition();
    auto shows = [&] (const juce::Image& face)
    {
        return distance (probe (w.window->snapshot (1.0f), 1.0f, inWindow), face.getPixelAt (point.x, point.y)) <= 6;
    };

    // Built with the power on: the face starts dark and fades in, one tick at a time.
    EXPECT_TRUE (w.panel->isFading());
    EXPECT_EQ (w.panel->getPowerFade(), 0.0f);
    EXPECT_TRUE (shows (off));
    for (int tick = 1; tick < ZVAmplifier::fadeSteps; ++tick)
        w.panel->fadeStep();
    EXPECT_TRUE (w.panel->isFading());
    EXPECT_NEAR (w.panel->getPowerFade(), 61.0f / 62.0f, 1.0e-5f);
    w.panel->fadeStep();
    EXPECT_FALSE (w.panel->isFading());
    EXPECT_EQ (w.panel->getPowerFade(), 1.0f);
    EXPECT_TRUE (shows (on));

    // A click on the power switch reports it and fades out again over as many ticks.
    Mouse mouse (*w.window);
    mouse.click (*w.power());
    ASSERT_EQ (editor.buttons.size(), 1u);
    EXPECT_EQ (editor.buttons[0].id, QuarvoConstants::ID_BTN_AMP_POWER);
    EXPECT_FALSE (editor.buttons[0].state);
    EXPECT_TRUE (w.panel->isFading());
    const float fadeAtClick = w.panel->getPowerFade();   // the running timer may have ticked
    int ticks = 0;
    while (w.panel->isFading() && ticks < 100)
        w.panel->fadeStep(), ++ticks;
    EXPECT_EQ (ticks, juce::roundToInt (fadeAtClick * 62.0f));
    EXPECT_EQ (w.panel->getPowerFade(), 0.0f);
    EXPECT_TRUE (shows (off));

    // The record's power (and the amplifier tile's switch) turn the face too, without reporting.
    editor.clear();
    w.panel->setPowerOn (true);
    EXPECT_TRUE (w.power()->getToggleState());
    EXPECT_TRUE (w.panel->isFading());
    // The real timer finishes the fade on its own.
    EXPECT_TRUE (pumpUntil ([&] { return ! w.panel->isFading(); }, 10000));
    EXPECT_EQ (w.panel->getPowerFade(), 1.0f);
    EXPECT_TRUE (shows (on));
    EXPECT_TRUE (editor.quiet());
}

TEST (AmplifierPanel, FadeStartsOnlyWhenThereIsAnOnFace)
{
    useRealArt (1.0f);
    StandInEditor editor;

    // Power switch starting off: the first tick finds the fade at its end.
    {
        const auto model = withPowerOff (modelElement (901));
        AmpWindow w (*model, editor);
        ASSERT_FALSE (w.power()->getToggleState());
        EXPECT_TRUE (w.panel->isFading());
        w.panel->fadeStep();
        EXPECT_FALSE (w.panel->isFading());
        EXPECT_EQ (w.panel->getPowerFade(), 0.0f);
    }

    // No on face: no timer at construction, after a click, or from the record.
    {
        auto model = std::make_unique<juce::XmlElement> (modelElement (901));
        model->removeAttribute ("BkgdOn");
        AmpWindow w (*model, editor);
        EXPECT_FALSE (w.panel->isFading());
        Mouse (*w.window).click (*w.power());
        EXPECT_FALSE (w.power()->getToggleState());
        EXPECT_FALSE (w.panel->isFading());
        w.panel->setPowerOn (true);
        EXPECT_FALSE (w.panel->isFading());
    }

    // An on face but no power switch: one tick draws the face and stops.
    {
        auto model = std::make_unique<juce::XmlElement> (modelElement (901));
        if (auto* parameters = model->getChildByName ("Parameters"))
            for (auto* s : parameters->getChildWithTagNameIterator ("Switch"))
                if (s->getStringAttribute ("SubType") == "Power")
                    s->setAttribute ("SubType", "Other");
        ZVAmplifier panel (*model, nullptr, nullptr);
        EXPECT_TRUE (panel.isFading());
        panel.fadeStep();
        EXPECT_FALSE (panel.isFading());
    }
}

// The multi-channel models: two, two and three channels.
class AmplifierChannels : public ::testing::TestWithParam<int> {};

TEST_P (AmplifierChannels, ButtonsAndLampsFollowTheChannel)
{
    useRealArt (1.0f);
    StandInEditor editor;
    const int id = GetParam();
    AmpWindow w (modelElement (id), editor);
    const auto buttons = switchesOfKind (*w.panel, ZVSwitch::Kind::channel);
    const auto lamps = switchesOfKind (*w.panel, ZVSwitch::Kind::channelIndicator);
    ASSERT_GE (buttons.size(), 2u) << id;
    ASSERT_EQ (buttons.size(), lamps.size()) << id;
    const int channels = (int) buttons.size();

    // As built, channel 0 is lit (the others start off in the catalogue).
    for (int c = 0; c < channels; ++c)
    {
        EXPECT_EQ (buttons[(size_t) c]->onChannel, c);
        EXPECT_EQ (lamps[(size_t) c]->channel, c);
        EXPECT_EQ (buttons[(size_t) c]->getToggleState(), c == 0);
        EXPECT_EQ (lamps[(size_t) c]->getToggleState(), c == 0);
        EXPECT_NE (buttons[(size_t) c]->getRadioGroupId(), 0);
    }

    // The record's channel: exactly its button and its lamp, without notification.
    for (int channel = channels - 1; channel >= 0; --channel)
    {
        w.panel->selectChannel (channel);
        for (int c = 0; c < channels; ++c)
        {
            EXPECT_EQ (buttons[(size_t) c]->getToggleState(), c == channel) << id << " channel " << channel;
            EXPECT_EQ (lamps[(size_t) c]->getToggleState(), c == channel) << id << " channel " << channel;
        }
    }
    EXPECT_TRUE (editor.quiet());

    // A click on the last channel's button: it reports, its radio group lets go of the others;
    // the lamps wait for the editor's selectChannel.
    Mouse mouse (*w.window);
    auto* last = buttons.back();
    mouse.click (*last);
    ASSERT_FALSE (editor.buttons.empty());
    EXPECT_EQ (editor.buttons.back().button, last);
    EXPECT_TRUE (editor.buttons.back().state);
    for (int c = 0; c < channels - 1; ++c)
        EXPECT_FALSE (buttons[(size_t) c]->getToggleState());
    EXPECT_TRUE (lamps[0]->getToggleState());

    // A lamp does not toggle when clicked.
    mouse.click (*lamps.back());
    EXPECT_FALSE (lamps.back()->getToggleState());
    mouse.click (*lamps.front());
    EXPECT_TRUE (lamps.front()->getToggleState());
}

INSTANTIATE_TEST_SUITE_P (MultiChannelModels, AmplifierChannels, ::testing::Values (914, 919, 922));

TEST (AmplifierPanel, RecordValuesShowWithoutNotifying)
{
    useRealArt (1.0f);
    StandInEditor editor;
    // 923: parameter 0 is a two-way switch, the rest knobs.
    AmpWindow w (modelElement (923), editor);
    auto* bright = findByParamId<ZVSwitch> (*w.panel, 0);
    auto* knob = findByParamId<ZVKnob> (*w.panel, 1);
    ASSERT_TRUE (bright != nullptr && knob != nullptr);
    EXPECT_EQ (bright->kind, ZVSwitch::Kind::ampParam);
    EXPECT_EQ (bright->onValue, 1.0f);

    KnobMap values;
    values.set (0, 1.0f);
    w.panel->setKnobValues (values);
    EXPECT_TRUE (bright->getToggleState());
    EXPECT_EQ (knob->getValue(), 0.0);      // missing: added to the map with 0
    EXPECT_TRUE (values.contains (1));

    values.set (0, 0.9999f);
    values.set (1, 0.75f);
    w.panel->setKnobValues (values);
    EXPECT_FALSE (bright->getToggleState());
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.75);
    EXPECT_TRUE (editor.quiet());

    // A knob turned by the mouse reports; its bubble reads the plate's 0..10.
    const auto bubble = dragKnob (*w.window, *knob, 30);
    EXPECT_EQ (bubble, knob->getTextFromValue (knob->getValue()));
    ASSERT_FALSE (editor.sliders.empty());
    EXPECT_EQ (editor.sliders.back().slider, knob);
    EXPECT_LT (knob->getValue(), 0.75);
}

TEST (AmplifierPanel, RadioGroupMembersAsTheirElementsSay)
{
    useRealArt (1.0f);
    StandInEditor editor;
    // Three channel buttons without "InitState", and a member of another sub-type.
    auto model = juce::parseXML (R"(<Amp ID="950" SizeW="300" SizeH="100"><Parameters><RadioGroup ID="7">
        <Switch SubType="Channel" OnChannel="0" On="Switch/Amp/button-on.png" Off="Switch/Amp/button-off.png" PosX="10" PosY="10" SizeW="30" SizeH="30"/>
        <Switch SubType="Channel" OnChannel="1" On="Switch/Amp/button-on.png" Off="Switch/Amp/button-off.png" PosX="60" PosY="10" SizeW="30" SizeH="30"/>
        <Switch SubType="Channel" OnChannel="2" On="Switch/Amp/button-on.png" Off="Switch/Amp/button-off.png" PosX="110" PosY="10" SizeW="30" SizeH="30"/>
        <Switch SubType="Param" ID="3" On="Switch/Amp/button-on.png" Off="Switch/Amp/button-off.png" PosX="160" PosY="10" SizeW="30" SizeH="30"/>
        </RadioGroup></Parameters></Amp>)");
    AmpWindow w (*model, editor);
    EXPECT_EQ (w.panel->getModelId(), 950);
    EXPECT_FALSE (w.panel->isFading());   // no on face
    const auto buttons = switchesOfKind (*w.panel, ZVSwitch::Kind::channel);
    ASSERT_EQ (buttons.size(), 3u);
    for (auto* b : buttons)
    {
        EXPECT_TRUE (b->getToggleState());   // all on until the editor selects a channel
        EXPECT_EQ (b->getRadioGroupId(), 7);
    }
    w.panel->selectChannel (1);
    EXPECT_EQ ((std::vector<bool> { buttons[0]->getToggleState(), buttons[1]->getToggleState(), buttons[2]->getToggleState() }),
               (std::vector<bool> { false, true, false }));

    // The member of another sub-type has no role and reports nothing.
    auto* other = dynamic_cast<ZVSwitch*> (w.panel->getChildComponent (3));
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->kind, ZVSwitch::Kind::none);
    Mouse (*w.window).click (*other);
    EXPECT_TRUE (editor.quiet());
}
