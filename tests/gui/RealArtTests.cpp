// The controls drawn from the generated artwork and catalogue, in a real window at scale 1 and
// 2: an amplifier face and a pedal face with the controls their catalogue elements place, and a
// strip of the fixed-name controls (bottom-bar knob, switches, meter, impulse-response dial).
// The snapshots under tests/snapshots/ are for people to look at; the checks make sure that
// every control found its images and drew something inside its own bounds.
#include "GuiHarness.h"

#include "core/ResLoader.h"
#include "gui/widgets/ZVKnob.h"
#include "gui/widgets/ZVLevelMeter.h"
#include "gui/widgets/ZVSwitch.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace guitest;

#ifdef QUARVO_ART_DIR
namespace
{
const juce::Colour desk (0xff16181c);

juce::File artFolder() { return juce::File (QUARVO_ART_DIR); }

void useRealArt (float scale)
{
    setenv (ResLoader::overrideVariable, artFolder().getFullPathName().toRawUTF8(), 1);
    ResLoader::deleteInstance();
    ResLoader::getInstance()->setScale (scale);
}

// A model's face as the panels will show it: its background and the controls its element places.
class Face : public juce::Component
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

    ~Face() override { deleteAllChildren(); }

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

const juce::XmlElement* firstModelOf (const juce::XmlElement& catalogue, const juce::String& group)
{
    if (auto* effects = catalogue.getChildByName ("Effects"))
        for (auto* g : effects->getChildIterator())
            if (g->getStringAttribute ("Name").equalsIgnoreCase (group))
                for (auto* model : g->getChildIterator())
                    if (auto* parameters = model->getChildByName ("Parameters"); parameters != nullptr
                        && parameters->getChildByName ("Knob") != nullptr)
                        return model;
    return nullptr;
}

// Whether an image drawn into bounds left any pixel unlike the window's desk colour.
bool drewSomething (const juce::Image& shot, float scale, juce::Rectangle<int> bounds)
{
    const auto area = (bounds.toFloat() * scale).getSmallestIntegerContainer().getIntersection (shot.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (shot.getPixelAt (x, y) != desk)
                return true;
    return false;
}
}

TEST (RealArt, CatalogueFacesWithTheirKnobsAndSwitches)
{
    const auto catalogue = juce::parseXML (artFolder().getChildFile ("QuarvoAmp.xml"));
    ASSERT_NE (catalogue, nullptr) << artFolder().getFullPathName();

    for (const char* group : { "Amplifier", "Booster" })
    {
        const auto* model = firstModelOf (*catalogue, group);
        ASSERT_NE (model, nullptr) << group;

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
                juce::Image own (juce::Image::ARGB, juce::jmax (1, child->getWidth()), juce::jmax (1, child->getHeight()), true);
                {
                    juce::Graphics g (own);
                    child->paintEntireComponent (g, false);
                }
                bool opaqueSomewhere = false;
                for (int y = 0; y < own.getHeight() && ! opaqueSomewhere; ++y)
                    for (int x = 0; x < own.getWidth() && ! opaqueSomewhere; ++x)
                        opaqueSomewhere = own.getPixelAt (x, y).getAlpha() > 0;
                EXPECT_TRUE (opaqueSomewhere);
            }
        }
    }
}

TEST (RealArt, FixedNameControlsAndTheMeter)
{
    std::atomic<float> level { 0.1f };

    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TestWindow window (520, 120);

        auto* gain = new ZVKnob (juce::String ("Knob/Bottom/bottom.png"));
        gain->setRange (-15.0, 15.0, 0.01);
        gain->setValue (6.0, juce::dontSendNotification);
        gain->setBounds (20, 20, 40, 40);
        auto* dial = new ZVKnob (juce::String ("Knob/IRLoader/background.png"), juce::String ("Knob/IRLoader/knob.png"));
        dial->setRange (0.0, 1.0, 0.0);
        dial->setValue (0.3, juce::dontSendNotification);
        dial->setBounds (80, 20, 60, 60);
        auto* bottomSwitch = new ZVSwitch ("Switch/bottom-switch-on.png", "Switch/bottom-switch-off.png");
        bottomSwitch->setToggleState (true, juce::dontSendNotification);
        bottomSwitch->setBounds (160, 25, 40, 20);
        auto* tileSwitch = new ZVSwitch ("Switch/switch-ir-on.png", "Switch/switch-ir-off.png");
        tileSwitch->setBounds (220, 25, 40, 20);
        auto* channelSwitch = new ZVSwitch ("Switch/switch-h-on.png", "Switch/switch-h-off.png");
        channelSwitch->setToggleState (true, juce::dontSendNotification);
        channelSwitch->setBounds (280, 25, 40, 20);
        auto* meter = new ZVLevelMeter (&level);
        meter->setBounds (340, 25, 102, 17);

        for (auto* c : std::initializer_list<juce::Component*> { gain, dial, bottomSwitch, tileSwitch, channelSwitch, meter })
            window.addAndMakeVisible (c);

        const auto name = "real-fixed-controls@" + juce::String ((int) scale) + "x";
        const auto shot = window.snapshot (scale, name);
        for (auto* c : window.getChildren())
            EXPECT_TRUE (drewSomething (shot, scale, c->getBounds())) << name << " " << c->getBounds().toString();
        EXPECT_EQ (meter->getShownFrame(), 14);
    }
}
#else
TEST (RealArt, CatalogueFacesWithTheirKnobsAndSwitches)
{
    GTEST_SKIP() << "built without the generated artwork";
}
#endif
