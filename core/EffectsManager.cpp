/*
 * Reads the model catalogue once, when the instance is built, and turns it into three owned lists
 * (amplifiers, cabinets, boosters) plus an index of amplifiers by "SubType". Each group's children
 * are sorted by name first, so both the lists and later searches follow that order. The parsed
 * document stays owned by the instance, because effectsElement and every pointer getEffectXml
 * hands out point into it. Lookups by id are linear scans. The destructor frees the sets in
 * ampsBySubType, which the map holds as raw pointers.
 */
#include "EffectsManager.h"

#include "ResLoader.h"
#include "XmlSafety.h"

namespace
{
const char* const catalogueFileName = "QuarvoAmp.xml";

// The catalogue holds a few hundred elements; this bound keeps a damaged or hostile file from
// driving the parser's recursion deep.
constexpr int maxCatalogueElements = 4096;
// Far larger than the catalogue ever is; a bigger file is not read.
constexpr juce::int64 maxCatalogueBytes = 8 * 1024 * 1024;

// Model elements sort by their "Name", by character code.
struct ByName
{
    // String::compare gives negative, zero or positive by character code, so "Zeta" sorts before
    // "alpha".
    static int compareElements (const juce::XmlElement* a, const juce::XmlElement* b)
    {
        return a->getStringAttribute ("Name").compare (b->getStringAttribute ("Name"));
    }
};

// Links a group name to its EffectInfo type and to the folder pair swapped to turn an image path
// into its thumbnail path.
struct GroupKind
{
    int type;
    const char* groupName;
    const char* imageFolder;
    const char* thumbnailFolder;
};

const GroupKind groupKinds[] = {
    { EffectInfo::amplifier, "Amplifier", "Amp/", "Amp-Thumb/" },
    { EffectInfo::cabinet, "Cabinet", "Cab/", "Cab-Thumb/" },
    { EffectInfo::booster, "Booster", "Booster/", "Booster-Thumb/" },
};

// The match ignores case, so a group named "cabinet" counts; an unknown group gives null and its
// models are not listed.
const GroupKind* kindOfGroup (const juce::XmlElement& group)
{
    const auto name = group.getStringAttribute ("Name");
    for (const auto& kind : groupKinds)
        if (name.equalsIgnoreCase (kind.groupName))
            return &kind;
    return nullptr;
}
}

EffectsManager::EffectsManager()
    : categories ({ "Clean", "Crunch", "Hi-Gain", "Bass" })
{
    readCatalogue (juce::File (ResLoader::getInstance()->getResourceFolder() + catalogueFileName));
}

EffectsManager::~EffectsManager()
{
    // The map never deletes its values, so each set allocated in readCatalogue is deleted here.
    for (juce::HashMap<juce::String, juce::SortedSet<EffectInfo>*>::Iterator i (ampsBySubType); i.next();)
        delete i.getValue();
    ampsBySubType.clear();
}

void EffectsManager::readCatalogue (const juce::File& file)
{
    // A missing, oversized, unreadable or malformed file, or one without "Effects", leaves the
    // catalogue empty.
    if (! file.existsAsFile() || file.getSize() > maxCatalogueBytes)
        return;
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || bytes.getSize() == 0)
        return;
    document = parseXmlUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize(), maxCatalogueElements);
    if (document == nullptr)
        return;
    effectsElement = document->getChildByName ("Effects");
    if (effectsElement == nullptr)
        return;

    ByName byName;
    for (auto* group : effectsElement->getChildIterator())
    {
        // Groups are sorted even when their kind is unknown, and this order is also the order
        // getEffectXml searches in.
        group->sortChildElements (byName);
        const auto* kind = kindOfGroup (*group);
        if (kind == nullptr)
            continue;

        auto& list = kind->type == EffectInfo::amplifier ? amps
                   : kind->type == EffectInfo::cabinet   ? cabinets
                                                         : boosters;
        for (auto* model : group->getChildIterator())
        {
            // "Amp/Foo.png" becomes "Amp-Thumb/Foo.png"; every occurrence is swapped, and a path
            // without the folder stays unchanged.
            const auto thumbnail = model->getStringAttribute ("Bkgd").replace (kind->imageFolder, kind->thumbnailFolder);
            // The list keeps every model, including amplifiers with a repeated name; only the
            // subtype set collapses those.
            auto* info = list.add (new EffectInfo (model->getIntAttribute ("ID"), kind->type,
                                                   model->getStringAttribute ("Name"), thumbnail));
            if (kind->type != EffectInfo::amplifier)
                continue;

            const auto subType = model->getStringAttribute ("SubType");
            if (! ampsBySubType.contains (subType))
                ampsBySubType.set (subType, new juce::SortedSet<EffectInfo>());
            auto* set = ampsBySubType[subType];
            // SortedSet::add keeps the old entry of an equal name; the catalogue keeps the last one.
            const int existing = set->indexOf (*info);
            if (existing >= 0)
                set->getReference (existing) = *info;
            else
                set->add (*info);
        }
    }
}

juce::OwnedArray<EffectInfo>* EffectsManager::getEffects (int type)
{
    switch (type)
    {
        case EffectInfo::amplifier: return &amps;
        case EffectInfo::cabinet:   return &cabinets;
        case EffectInfo::booster:   return &boosters;
        default:                    return nullptr;
    }
}

juce::StringArray EffectsManager::getCategories()
{
    // Going through getInstance builds the catalogue, reading the file, on the first call, even
    // though only the fixed list is returned.
    return getInstance()->categories;
}

juce::XmlElement* EffectsManager::getEffectXml (int id) const
{
    if (effectsElement == nullptr)
        return nullptr;
    for (auto* group : effectsElement->getChildIterator())
        for (auto* model : group->getChildIterator())
            if (model->getIntAttribute ("ID") == id)
                return model;
    return nullptr;
}

const EffectInfo* EffectsManager::getEffect (int id) const
{
    // When an id repeats across lists, an amplifier wins over a cabinet and a cabinet over a
    // booster.
    for (const auto* list : { &amps, &cabinets, &boosters })
        for (const auto* info : *list)
            if (info->id == id)
                return info;
    return nullptr;
}
