/*
 * Points the resource loader and the effects catalogue at the generated art folder, and gives the
 * panel tests small helpers for finding switches, dragging knobs, fetching catalogue elements and
 * naming snapshots.
 */
#include "PanelSupport.h"

#include "core/ResLoader.h"

#include <cstdlib>

namespace guitest
{
juce::File artFolder()
{
    return juce::File (QUARVO_ART_DIR);
}

void useRealArt (float scale)
{
    // The variable is set before the loader singleton is deleted and made again, so the new loader
    // is created after the variable holds this folder.
    setenv (ResLoader::overrideVariable, artFolder().getFullPathName().toRawUTF8(), 1);
    ResLoader::deleteInstance();
    ResLoader::getInstance()->setScale (scale);
    EffectsManager::deleteInstance();
}

void GeneratedArtTest::TearDown()
{
    fixture::use();
    // The catalogue is dropped here too, so the next test's getInstance makes a new one.
    EffectsManager::deleteInstance();
}

std::vector<ZVSwitch*> switchesOfKind (juce::Component& panel, int kind)
{
    std::vector<ZVSwitch*> found;
    for (auto* c : panel.getChildren())
        if (auto* s = dynamic_cast<ZVSwitch*> (c); s != nullptr && s->kind == kind)
            found.push_back (s);
    return found;
}

juce::String dragKnob (TestWindow& window, ZVKnob& knob, int dy)
{
    Mouse mouse (window);
    const auto centre = Mouse::centreOf (knob, window);
    mouse.press (centre);
    mouse.dragTo (centre.translated (0, dy));
    // The bubble text is read while the button is still down, before release.
    const auto text = knob.getPopup() != nullptr ? knob.getPopup()->getText() : juce::String ("<no bubble>");
    mouse.release();
    return text;
}

const juce::XmlElement& modelElement (int id)
{
    auto* element = EffectsManager::getInstance()->getEffectXml (id);
    if (element == nullptr)
    {
        // ADD_FAILURE does not stop the test, so a shared static empty element is returned for the
        // caller to keep using.
        ADD_FAILURE() << "no catalogue element " << id << " in " << artFolder().getFullPathName();
        static const juce::XmlElement empty ("Missing");
        return empty;
    }
    return *element;
}

juce::String scaled (const juce::String& name, float scale)
{
    // The cast truncates, so a scale of 1.5 gives "name@1x".
    return name + "@" + juce::String ((int) scale) + "x";
}
}
