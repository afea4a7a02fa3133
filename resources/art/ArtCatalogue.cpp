/*
 * Writes the model catalogue as XML: a root holding one Effects element with three groups,
 * Amplifier, Cabinet and Booster for model types 1, 2 and 3. Each group lists its models in the
 * order given. Every model element carries its panel size and backgrounds, plus a Parameters
 * child. addControls fills that child with Knob, Switch and RadioGroup elements whose attribute
 * names match what ZVKnob and ZVSwitch read.
 */
#include "ArtCatalogue.h"

namespace art
{
namespace
{
void setBounds (juce::XmlElement& e, juce::Rectangle<int> b)
{
    e.setAttribute ("PosX", b.getX());
    e.setAttribute ("PosY", b.getY());
    e.setAttribute ("SizeW", b.getWidth());
    e.setAttribute ("SizeH", b.getHeight());
}

// The shared part of every Switch element: subtype, the two face images and the bounds. Callers
// add the attributes their role needs.
juce::XmlElement* addSwitch (juce::XmlElement& parent, const Control& c, const char* subType)
{
    auto* e = parent.createNewChildElement ("Switch");
    e->setAttribute ("SubType", subType);
    e->setAttribute ("On", c.onImage);
    e->setAttribute ("Off", c.offImage);
    setBounds (*e, c.bounds);
    return e;
}

void addControls (juce::XmlElement& parameters, const ModelLayout& m)
{
    // All channel buttons of one model go into a single RadioGroup with ID 1. It is created at the
    // first channel button and sits at that point among the other controls.
    juce::XmlElement* radio = nullptr;
    for (const auto& c : m.controls)
    {
        switch (c.kind)
        {
            case ControlKind::knob:
            {
                auto* e = parameters.createNewChildElement ("Knob");
                e->setAttribute ("ID", c.param);
                e->setAttribute ("Image", c.image);
                setBounds (*e, c.bounds);
                // Frames is the strip's frame count; ZVKnob keeps Frames - 1 as its last frame.
                // Min 0 and Max 1 make a usable range, so catalogue knobs stay enabled.
                e->setAttribute ("Frames", knobFrames);
                e->setAttribute ("Min", 0);
                e->setAttribute ("Max", 1);
                e->setAttribute ("Step", 0.01);
                // Amplifier knobs read 0..10 in their bubble, like the numbers on the plate.
                if (m.type == 1)
                {
                    e->setAttribute ("MinDisplay", 0);
                    e->setAttribute ("MaxDisplay", 10);
                }
                break;
            }
            case ControlKind::paramSwitch:
            {
                auto* e = addSwitch (parameters, c, "Param");
                e->setAttribute ("ID", c.param);
                e->setAttribute ("OnValue", 1);
                e->setAttribute ("OffValue", 0);
                e->setAttribute ("InitState", "Off");
                break;
            }
            case ControlKind::powerSwitch:
                addSwitch (parameters, c, "Power");
                break;
            case ControlKind::powerLamp:
                addSwitch (parameters, c, "PowerIndicator");
                break;
            case ControlKind::channelButton:
            {
                if (radio == nullptr)
                {
                    radio = parameters.createNewChildElement ("RadioGroup");
                    radio->setAttribute ("ID", 1);
                }
                auto* e = addSwitch (*radio, c, "Channel");
                e->setAttribute ("OnChannel", c.channel);
                // Only channel 0's button goes without InitState Off; the same holds for channel
                // lamps below.
                if (c.channel != 0)
                    e->setAttribute ("InitState", "Off");
                break;
            }
            case ControlKind::channelLamp:
            {
                auto* e = addSwitch (parameters, c, "ChannelIndicator");
                e->setAttribute ("Channel", c.channel);
                if (c.channel != 0)
                    e->setAttribute ("InitState", "Off");
                break;
            }
        }
    }
}
}

std::unique_ptr<juce::XmlElement> buildCatalogue (const std::vector<ModelLayout>& models)
{
    auto root = std::make_unique<juce::XmlElement> ("QuarvoAmp");
    root->setAttribute ("Version", 1);
    auto* effects = root->createNewChildElement ("Effects");
    const char* groupNames[] = { "Amplifier", "Cabinet", "Booster" };
    const char* modelTags[] = { "Amp", "Cab", "Booster" };
    // Models whose type lies outside 1..3 appear in no group.
    for (int type = 1; type <= 3; ++type)
    {
        auto* group = effects->createNewChildElement ("Group");
        group->setAttribute ("Name", groupNames[type - 1]);
        for (const auto& m : models)
        {
            if (m.type != type)
                continue;
            auto* e = group->createNewChildElement (modelTags[type - 1]);
            e->setAttribute ("ID", m.id);
            e->setAttribute ("Name", m.name);
            // Only amplifiers carry SubType, and BkgdOn is written only when it is set.
            if (type == 1)
                e->setAttribute ("SubType", m.subType);
            e->setAttribute ("Bkgd", m.background);
            if (m.backgroundOn.isNotEmpty())
                e->setAttribute ("BkgdOn", m.backgroundOn);
            e->setAttribute ("SizeW", m.width);
            e->setAttribute ("SizeH", m.height);
            // The cabinet panel draws white captions whenever this is present.
            if (type == 2 && ! m.darkCaptions)
                e->setAttribute ("LabelColor", "White");
            addControls (*e->createNewChildElement ("Parameters"), m);
        }
    }
    return root;
}
}
