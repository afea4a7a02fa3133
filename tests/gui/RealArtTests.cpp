// The controls drawn from the generated artwork and catalogue, in a real window at scale 1 and
// 2: an amplifier face and a pedal face with the controls their catalogue elements place, and a
// strip of the fixed-name controls (bottom-bar knob, switches, meter, impulse-response dial).
// The snapshots under tests/snapshots/ are for people to look at; the checks make sure that
// every control found its images and drew something inside its own bounds.
#include "GuiHarness.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVLevelMeter.h"
#include "gui/widgets/ZVSwitch.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace guitest;

namespace
{
// A model's face as the panels will show it: its background and the controls its element places.
class Face : public Panel
{
public:
    explicit Face (const juce::XmlElement& model)
        : background (model.getStringAttribute ("Bkgd"))
    {
        setBounds (0, 0, model.getIntAttribute ("SizeW"), model.getIntAttribute ("SizeH"));
        if (auto* parameters = model.getChildByName ("Parameters"))
            for (auto* child : parameters->getChildIterator())
            {
                if (child->hasTagName ("Knob"))
                {
                    auto* knob = new ZVKnob (*child);
                    knob->textMode = ZVKnob::mappedRange;
                    knob->enablePopupDisplay (this);
                    addAndMakeVisible (knob);
                }
                else if (child->hasTagName ("Switch"))
                    addSwitch (*child);
                else if (child->hasTagName ("RadioGroup"))
                    for (auto* member : child->getChildWithTagNameIterator ("Switch"))
                        addSwitch (*member);
            }
    }

    void paint (juce::Graphics& g) override
    {
        const auto image = ResLoader::getInstance()->getImage (background);
        g.drawImage (image, getLocalBounds().toFloat());
    }

    juce::String background;

private:
    void addSwitch (const juce::XmlElement& e)
    {
        auto* s = new ZVSwitch (e);
        if (e.getStringAttribute ("InitState") == "Off")
            s->setToggleState (false, juce::dontSendNotification);
        addAndMakeVisible (s);
    }
};

// The first model of a group whose controls include an element of this tag.
const juce::XmlElement* firstModelWith (const juce::XmlElement& catalogue, const juce::String& group, const juce::String& tag)
{
    if (auto* effects = catalogue.getChildByName ("Effects"))
        for (auto* g : effects->getChildIterator())
            if (g->getStringAttribute ("Name").equalsIgnoreCase (group))
                for (auto* model : g->getChildIterator())
                    if (auto* parameters = model->getChildByName ("Parameters"); parameters != nullptr
                        && parameters->getChildByName (tag) != nullptr)
                        return model;
    return nullptr;
}

// Whether a control, painted alone, leaves any pixel that is not transparent.
bool paintsSomething (juce::Component& c)
{
    juce::Image own (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    {
        juce::Graphics g (own);
        c.paintEntireComponent (g, false);
    }
    for (int y = 0; y < own.getHeight(); ++y)
        for (int x = 0; x < own.getWidth(); ++x)
            if (own.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}
}

TEST (RealArt, CatalogueFacesWithTheirKnobsAndSwitches)
{
    const auto catalogue = juce::parseXML (artFolder().getChildFile ("QuarvoAmp.xml"));
    ASSERT_NE (catalogue, nullptr) << artFolder().getFullPathName();

    // A plain amplifier, a multi-channel one (channel switches and lamps) and a pedal.
    const std::pair<const char*, const char*> picks[] = { { "Amplifier", "Knob" }, { "Amplifier", "RadioGroup" },
                                                          { "Booster", "Knob" } };
    for (const auto& [group, tag] : picks)
    {
        const auto* model = firstModelWith (*catalogue, group, tag);
        ASSERT_NE (model, nullptr) << group << " with " << tag;

        for (float scale : { 1.0f, 2.0f })
        {
            useRealArt (scale);
            auto* face = new Face (*model);   // the window deletes it
            TestWindow window (face->getWidth() + 40, face->getHeight() + 40);
            face->setTopLeftPosition (20, 20);
            window.addAndMakeVisible (face);

            // A knob turned away from its rest position shows another frame.
            for (auto* child : face->getChildren())
                if (auto* knob = dynamic_cast<ZVKnob*> (child))
                    knob->setValue (knob->getMinimum() + 0.7 * (knob->getMaximum() - knob->getMinimum()),
                                    juce::dontSendNotification);

            const auto name = juce::String ("real-") + group + "-" + model->getStringAttribute ("ID") + "@"
                              + juce::String ((int) scale) + "x";
            const auto shot = window.snapshot (scale, name);
            EXPECT_TRUE (ResLoader::getInstance()->getImage (face->background).isValid()) << name;

            for (auto* child : face->getChildren())
            {
                SCOPED_TRACE (name + " control at " + child->getBounds().toString());
                EXPECT_FALSE (child->getBounds().isEmpty());
                EXPECT_TRUE (face->getLocalBounds().contains (child->getBounds()));
                // Each control's own image exists in this set.
                EXPECT_TRUE (paintsSomething (*child));
            }
        }
    }
}

TEST (RealArt, FixedNameControlsAndTheMeter)
{
    // Laid out as the bottom bar and the cabinet panel place them.
    std::atomic<float> input { 0.1f }, output { 0.5f };

    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TestWindow window (964, 260);

        struct Bar : Panel
        {
            void paint (juce::Graphics& g) override
            {
                g.drawImage (ResLoader::getInstance()->getImage ("Panel/bottom.png"), getLocalBounds().toFloat(),
                             juce::RectanglePlacement::stretchToFit);
            }
        };
        auto* bar = new Bar();
        bar->setBounds (20, 20, 924, 115);
        window.addAndMakeVisible (bar);

        std::vector<juce::Component*> controls;
        auto add = [&] (juce::Component* c, juce::Rectangle<int> bounds, juce::Component& parent)
        {
            c->setBounds (bounds);
            parent.addAndMakeVisible (c);
            controls.push_back (c);
        };
        auto bottomKnob = [] (double value)
        {
            auto* k = new ZVKnob (juce::String ("Knob/Bottom/bottom.png"));
            k->setRange (-15.0, 15.0, 0.01);
            k->setValue (value, juce::dontSendNotification);
            return k;
        };
        auto bottomSwitch = [] (bool on)
        {
            auto* s = new ZVSwitch ("Switch/bottom-switch-on.png", "Switch/bottom-switch-off.png");
            s->setToggleState (on, juce::dontSendNotification);
            return s;
        };
        auto* inputMeter = new ZVLevelMeter (&input);
        add (inputMeter, { 55, 25, 102, 17 }, *bar);
        add (bottomKnob (-15.0), { 74, 50, 64, 64 }, *bar);
        add (bottomSwitch (true), { 176, 25, 39, 67 }, *bar);
        add (bottomKnob (0.0), { 232, 50, 64, 64 }, *bar);
        add (bottomSwitch (false), { 320, 25, 39, 67 }, *bar);
        add (new ZVLevelMeter (&output), { 767, 25, 102, 17 }, *bar);
        add (bottomKnob (15.0), { 786, 50, 64, 64 }, *bar);

        // The cabinet panel's dial with its value text, its power switch and a tile switch.
        auto* dial = new ZVKnob (juce::String ("Knob/IRLoader/background.png"), juce::String ("Knob/IRLoader/knob.png"));
        dial->textMode = ZVKnob::dbHzHz;
        dial->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        dial->setTextBoxStyle (juce::Slider::TextBoxRight, true, 50, 18);
        dial->setRange (-12.0, 12.0, 0.01);
        dial->getProperties().set (QuarvoConstants::PARAM_ID, 0);
        dial->setValue (3.0, juce::dontSendNotification);
        add (dial, { 40, 160, 120, 70 }, window);
        auto* power = new ZVSwitch ("Switch/switch-h-on.png", "Switch/switch-h-off.png");
        power->setToggleState (true, juce::dontSendNotification);
        add (power, { 200, 170, 39, 24 }, window);
        add (new ZVSwitch ("Switch/switch-ir-on.png", "Switch/switch-ir-off.png"), { 260, 170, 22, 22 }, window);

        const auto name = "real-fixed-controls@" + juce::String ((int) scale) + "x";
        const auto shot = window.snapshot (scale, name);
        EXPECT_EQ (inputMeter->getShownFrame(), 14);
        for (auto* c : controls)
            EXPECT_TRUE (paintsSomething (*c)) << name << " " << c->getBounds().toString();
        EXPECT_EQ (dial->getTextFromValue (dial->getValue()), "3.0dB");
    }
}
