#pragma once

#include "LazyInstance.h"

#include <juce_core/juce_core.h>

// One selectable model of the catalogue as the editor lists it.
struct EffectInfo
{
    enum Type { amplifier = 1, cabinet = 2, booster = 3 };

    EffectInfo() = default;
    EffectInfo (int idToUse, int typeToUse, const juce::String& nameToUse, const juce::String& thumbnailToUse)
        : name (nameToUse), thumbnail (thumbnailToUse), id (idToUse), type (typeToUse) {}

    juce::String name;
    juce::String thumbnail;   // relative image name, made from the element's "Bkgd"
    int id = 0;
    int type = 0;

    // Sorted sets key on the name alone, compared by character code.
    bool operator== (const EffectInfo& other) const noexcept { return name == other.name; }
    bool operator< (const EffectInfo& other) const noexcept { return name.compare (other.name) < 0; }
};

// The catalogue of selectable models, read once from "QuarvoAmp.xml" in the resource folder.
// Its model elements also lay out the panels (getEffectXml). Message thread only.
// Its instance is made on first use; after deleteInstance the next getInstance reads the file afresh.
class EffectsManager : public LazyInstance<EffectsManager>
{
public:
    ~EffectsManager() override;

    // The list of a type (1 amplifiers, 2 cabinets, 3 boosters), owned by the catalogue; null otherwise.
    juce::OwnedArray<EffectInfo>* getEffects (int type);
    // "Clean", "Crunch", "Hi-Gain", "Bass".
    static juce::StringArray getCategories();
    // The first model element with this "ID" in document order (groups sorted by name); null when none.
    juce::XmlElement* getEffectXml (int id) const;
    // The first entry with this id among amplifiers, then cabinets, then boosters; null when none.
    const EffectInfo* getEffect (int id) const;

    // Amplifiers by their "SubType", each set ordered by name (an equal name replaces the entry).
    juce::HashMap<juce::String, juce::SortedSet<EffectInfo>*> ampsBySubType { 101 };

private:
    friend class LazyInstance<EffectsManager>;
    EffectsManager();
    void readCatalogue (const juce::File& file);

    juce::StringArray categories;
    juce::OwnedArray<EffectInfo> amps, cabinets, boosters;
    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* effectsElement = nullptr;
};
