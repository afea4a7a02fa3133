// The model catalogue: reading, sorting and grouping a catalogue file, surviving damaged ones,
// and the generated catalogue agreeing with the factories and with the generated images.
#include "core/EffectsManager.h"
#include "core/ModuleFactories.h"
#include "core/ResLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace
{
// Points the resource loader at a folder and rebuilds both singletons around it.
class CatalogueFolder
{
public:
    explicit CatalogueFolder (const juce::File& folder)
    {
        ::setenv (ResLoader::overrideVariable, folder.getFullPathName().toRawUTF8(), 1);
        reset();
    }
    ~CatalogueFolder()
    {
        ::unsetenv (ResLoader::overrideVariable);
        reset();
    }
    static void reset()
    {
        EffectsManager::deleteInstance();
        ResLoader::deleteInstance();
    }
};

class EffectsManagerFixture : public ::testing::Test
{
protected:
    juce::TemporaryFile temp { juce::String ("catalogue") };
    juce::File folder = temp.getFile();

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    EffectsManager& load (const char* text)
    {
        folder.getChildFile ("QuarvoAmp.xml").replaceWithData (text, std::strlen (text));
        scope = std::make_unique<CatalogueFolder> (folder);
        return *EffectsManager::getInstance();
    }

    std::unique_ptr<CatalogueFolder> scope;
};

juce::StringArray namesOf (const juce::OwnedArray<EffectInfo>& list)
{
    juce::StringArray names;
    for (auto* e : list)
        names.add (e->name);
    return names;
}

const char* const sample = R"(<?xml version="1.0" encoding="UTF-8"?>
<QuarvoAmp>
  <Effects>
    <Group Name="amplifier">
      <Amp ID="905" Name="alpha" SubType="Clean" Bkgd="Amp/905.png"/>
      <Amp ID="901" Name="Zulu" SubType="Crunch" Bkgd="Amp/901.png"/>
      <Amp ID="902" Name="Twin" SubType="Clean" Bkgd="Amp/Amp/902.png"/>
      <Amp ID="903" Name="Twin" SubType="Clean" Bkgd="Amp/903.png"/>
    </Group>
    <Group Name="Cabinet">
      <Cab ID="29" Name="Shared" Bkgd="Cab/29.png"/>
      <Cab Name="NoId"/>
    </Group>
    <Group Name="Booster">
      <Booster ID="29" Name="Boost" Bkgd="Booster/29.png"/>
    </Group>
    <Group Name="Other">
      <Thing ID="77" Name="b"/>
      <Thing ID="78" Name="a"/>
    </Group>
  </Effects>
</QuarvoAmp>)";
}

TEST_F (EffectsManagerFixture, ReadsSortsAndGroupsTheCatalogue)
{
    auto& m = load (sample);

    // Character-code order: upper case before lower case; groups by name ignoring case.
    EXPECT_EQ (namesOf (*m.getEffects (1)), juce::StringArray ({ "Twin", "Twin", "Zulu", "alpha" }));
    EXPECT_EQ (namesOf (*m.getEffects (2)), juce::StringArray ({ "NoId", "Shared" }));
    EXPECT_EQ (namesOf (*m.getEffects (3)), juce::StringArray ({ "Boost" }));
    EXPECT_EQ (m.getEffects (0), nullptr);
    EXPECT_EQ (m.getEffects (4), nullptr);

    // Thumbnails: every folder name of the type replaced; a model without "Bkgd" or "ID" reads empty / 0.
    EXPECT_EQ (m.getEffect (901)->thumbnail, "Amp-Thumb/901.png");
    EXPECT_EQ (m.getEffect (902)->thumbnail, "Amp-Thumb/Amp-Thumb/902.png");
    EXPECT_EQ (m.getEffect (0)->name, "NoId");
    EXPECT_TRUE (m.getEffect (0)->thumbnail.isEmpty());
    EXPECT_EQ (m.getEffect (0)->type, 2);

    // An id that is both a cabinet and a booster finds the cabinet.
    EXPECT_EQ (m.getEffect (29)->type, 2);
    EXPECT_EQ (m.getEffect (29)->thumbnail, "Cab-Thumb/29.png");
    EXPECT_EQ (m.getEffect (12345), nullptr);

    // Sub-type sets: ordered by name, an equal name keeps the entry read last (the sort may
    // put either of the two first).
    ASSERT_TRUE (m.ampsBySubType.contains ("Clean"));
    const auto* clean = m.ampsBySubType["Clean"];
    ASSERT_EQ (clean->size(), 2);
    EXPECT_EQ ((*clean)[0].name, "Twin");
    EXPECT_EQ ((*clean)[0].id, m.getEffects (1)->getUnchecked (1)->id);
    EXPECT_EQ ((*clean)[1].name, "alpha");
    EXPECT_EQ (m.ampsBySubType["Crunch"]->size(), 1);

    // Elements of unknown groups are sorted too and still found; the document is sorted in place.
    ASSERT_NE (m.getEffectXml (78), nullptr);
    EXPECT_EQ (m.getEffectXml (78)->getStringAttribute ("Name"), "a");
    EXPECT_EQ (m.getEffectXml (78)->getNextElement()->getIntAttribute ("ID"), 77);
    EXPECT_EQ (m.getEffectXml (29)->getTagName(), "Cab");
    EXPECT_EQ (m.getEffectXml (999), nullptr);
    EXPECT_EQ (m.getCategories(), juce::StringArray ({ "Clean", "Crunch", "Hi-Gain", "Bass" }));
}

TEST_F (EffectsManagerFixture, DamagedCataloguesLeaveItEmpty)
{
    const char* const damaged[] = {
        "",                                                     // empty file
        "<QuarvoAmp><Effects><Group Name=\"Amplifier\">",       // cut off
        "<QuarvoAmp><Other/></QuarvoAmp>",                      // no Effects
        "\xff\xfe<QuarvoAmp/>",                                 // not UTF-8
        "<!DOCTYPE x [<!ENTITY e \"Amp\">]><QuarvoAmp><Effects><Group Name=\"&e;\"/></Effects></QuarvoAmp>",
        "<QuarvoAmp><Effects><Group Name=\"Amplifier\"><Amp ID=\"1\" Name=\"&bogus;\"/></Group></Effects></QuarvoAmp>",
    };
    for (const char* text : damaged)
    {
        SCOPED_TRACE (text);
        auto& m = load (text);
        EXPECT_EQ (m.getEffects (1)->size(), 0);
        EXPECT_EQ (m.getEffects (2)->size(), 0);
        EXPECT_EQ (m.getEffectXml (0), nullptr);
        EXPECT_EQ (m.getEffect (0), nullptr);
        EXPECT_EQ (EffectsManager::getCategories().size(), 4);
    }

    // No file at all
    folder.getChildFile ("QuarvoAmp.xml").deleteFile();
    CatalogueFolder::reset();
    EXPECT_EQ (EffectsManager::getInstance()->getEffects (1)->size(), 0);
}

TEST_F (EffectsManagerFixture, ModelsWithoutAttributesOrChildrenAreHarmless)
{
    // Amplifiers without SubType land under the empty text; models without children, groups
    // without models and stray text are all accepted.
    auto& m = load ("<Root><Effects>text<Group Name=\"Amplifier\"><Amp/><Amp Name=\"x\">t</Amp></Group><Group/></Effects></Root>");
    EXPECT_EQ (m.getEffects (1)->size(), 2);
    ASSERT_TRUE (m.ampsBySubType.contains (""));
    EXPECT_EQ (m.ampsBySubType[""]->size(), 2);
    ASSERT_NE (m.getEffectXml (0), nullptr);
    EXPECT_EQ (m.getEffectXml (0)->getChildByName ("Parameters"), nullptr);
}

#ifdef QUARVO_ART_DIR
namespace
{
const juce::File artFolder { QUARVO_ART_DIR };

// Width and height from a PNG's header (no decoding); {0, 0} when it is not a PNG file.
juce::Point<int> pngSize (const juce::File& f)
{
    juce::FileInputStream in (f);
    juce::uint8 h[24] = {};
    if (! in.openedOk() || in.read (h, 24) != 24 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return {};
    auto be = [&] (int i) { return (int) ((h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]); };
    return { be (16), be (20) };
}
}

TEST (GeneratedCatalogue, ListsExactlyTheModelsTheFactoriesKnow)
{
    CatalogueFolder scope (artFolder);
    auto& m = *EffectsManager::getInstance();

    auto idsOf = [] (const juce::OwnedArray<EffectInfo>& list) {
        std::set<int> ids;
        for (auto* e : list)
            EXPECT_TRUE (ids.insert (e->id).second) << "twice: " << e->id;
        return ids;
    };

    std::set<int> amps { EffectID::defaultAmp };
    for (int id = EffectID::firstAmp; id <= EffectID::lastAmp; ++id)
        if (ampHasOwnModel (id))
            amps.insert (id);
    std::set<int> cabinets;
    for (int id = EffectID::firstCabinet; id <= EffectID::lastCabinet; ++id)
        cabinets.insert (id);
    std::set<int> pedals;
    for (int id = -10; id < 2000; ++id)
        if (isKnownPedal (id))
            pedals.insert (id);

    EXPECT_EQ (idsOf (*m.getEffects (1)), amps);
    EXPECT_EQ (idsOf (*m.getEffects (2)), cabinets);
    EXPECT_EQ (idsOf (*m.getEffects (3)), pedals);
    EXPECT_EQ (amps.size(), 26u);

    // Every amplifier sits in one of the menu's categories and has a distinct name; every
    // parameter of the model has exactly one control, and multi-channel models one channel
    // button and one lamp per channel.
    std::set<juce::String> names;
    const auto categories = EffectsManager::getCategories();
    for (auto* e : *m.getEffects (1))
    {
        SCOPED_TRACE (e->id);
        EXPECT_TRUE (names.insert (e->name).second);
        const auto* xml = m.getEffectXml (e->id);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (categories.contains (xml->getStringAttribute ("SubType")));

        std::unique_ptr<IAudioProcessor> model (createAmpModel (e->id));
        std::multiset<int> params;
        int channelButtons = 0, channelLamps = 0, power = 0;
        const auto* parameters = xml->getChildByName ("Parameters");
        ASSERT_NE (parameters, nullptr);
        for (auto* c : parameters->getChildIterator())
        {
            const auto sub = c->getStringAttribute ("SubType");
            if (c->hasTagName ("Knob") || sub == "Param")
                params.insert (c->getIntAttribute ("ID", -1));
            channelLamps += sub == "ChannelIndicator";
            power += sub == "Power";
            if (c->hasTagName ("RadioGroup"))
                for (auto* s : c->getChildIterator())
                    channelButtons += s->getStringAttribute ("SubType") == "Channel";
        }
        std::multiset<int> expected;
        for (int p = 0; p < model->getNumParameters(); ++p)
            expected.insert (p);
        EXPECT_EQ (params, expected);
        EXPECT_EQ (power, 1);
        const int channels = model->isMultiChannel() ? model->getNumChannels() : 0;
        EXPECT_EQ (channelButtons, channels);
        EXPECT_EQ (channelLamps, channels);
    }
    for (auto* e : *m.getEffects (3))
    {
        std::unique_ptr<IAudioProcessor> pedal (createStompModel (e->id));
        int controls = 0;
        for (auto* c : m.getEffectXml (e->id)->getChildByName ("Parameters")->getChildIterator())
            controls += c->hasTagName ("Knob") || c->getStringAttribute ("SubType") == "Param";
        EXPECT_EQ (controls, pedal->getNumParameters()) << e->id;
    }
}

TEST (GeneratedCatalogue, DisplayNamesAreWrittenCleanly)
{
    CatalogueFolder scope (artFolder);
    auto& m = *EffectsManager::getInstance();

    // Words (and each part of a hyphenated word) begin with a capital or a digit, years are
    // written '81, single spaces, no word twice in a row.
    for (int type = 1; type <= 3; ++type)
        for (auto* e : *m.getEffects (type))
        {
            SCOPED_TRACE (e->name);
            EXPECT_EQ (e->name, e->name.trim());
            const auto words = juce::StringArray::fromTokens (e->name, " ", "");
            for (int i = 0; i < words.size(); ++i)
            {
                EXPECT_TRUE (words[i].isNotEmpty());
                if (i > 0)
                    EXPECT_FALSE (words[i].equalsIgnoreCase (words[i - 1]));
                if (words[i].startsWithChar ('\''))
                {
                    EXPECT_TRUE (words[i].substring (1).containsOnly ("0123456789") && words[i].length() == 3) << words[i];
                    continue;
                }
                for (const auto& part : juce::StringArray::fromTokens (words[i], "-", ""))
                    EXPECT_TRUE (juce::CharacterFunctions::isUpperCase (part[0]) || juce::CharacterFunctions::isDigit (part[0]))
                        << words[i];
            }
        }

    // The cabinet every new chain starts with.
    ASSERT_NE (m.getEffect (810), nullptr);
    EXPECT_EQ (m.getEffect (810)->name, "Tweed Bass Twin");
}

TEST (GeneratedCatalogue, EveryImageExistsInBothSetsAtTwiceTheSize)
{
    CatalogueFolder scope (artFolder);
    auto& m = *EffectsManager::getInstance();

    // name -> frames expected in a filmstrip (0: any shape)
    std::map<juce::String, int> names {
        { "Background.png", 0 }, { "Panel/top.png", 0 }, { "Panel/bottom.png", 0 }, { "Meter/level.png", 0 },
        { "Knob/Bottom/bottom.png", 101 }, { "Knob/IRLoader/knob.png", 0 }, { "Knob/IRLoader/background.png", 0 },
        { "Switch/switch-ir-on.png", 0 }, { "Switch/switch-ir-off.png", 0 }, { "Switch/switch-h-on.png", 0 },
        { "Switch/switch-h-off.png", 0 }, { "Switch/bottom-switch-on.png", 0 }, { "Switch/bottom-switch-off.png", 0 },
        { "IRLoader/IRLoader.png", 0 }, { "IRLoader/thumb.png", 0 } };
    std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e) {
        for (const char* attribute : { "Bkgd", "BkgdOn", "On", "Off", "Image" })
            if (e.hasAttribute (attribute))
                names.insert ({ e.getStringAttribute (attribute), e.hasTagName ("Knob") ? e.getIntAttribute ("Frames") : 0 });
        for (auto* child : e.getChildIterator())
            collect (*child);
    };
    for (int type = 1; type <= 3; ++type)
        for (auto* e : *m.getEffects (type))
        {
            names.insert ({ e->thumbnail, 0 });
            collect (*m.getEffectXml (e->id));
        }
    EXPECT_GT (names.size(), 100u);

    for (const auto& [name, frames] : names)
    {
        SCOPED_TRACE (name);
        const auto small = pngSize (artFolder.getChildFile ("Images@1x/" + name));
        const auto large = pngSize (artFolder.getChildFile ("Images/" + name));
        ASSERT_GT (small.x, 0);
        ASSERT_GT (small.y, 0);
        EXPECT_EQ (large, small * 2);
        if (frames > 0)
            EXPECT_EQ (small.y, small.x * frames);
    }

    // The meter holds 23 frames, each a sixth of its width high; the faces match their elements.
    const auto meter = pngSize (artFolder.getChildFile ("Images@1x/Meter/level.png"));
    EXPECT_EQ (meter.y, (meter.x / 6) * 23);
    for (int type = 1; type <= 3; ++type)
        for (auto* e : *m.getEffects (type))
        {
            const auto* xml = m.getEffectXml (e->id);
            EXPECT_EQ (pngSize (artFolder.getChildFile ("Images@1x/" + xml->getStringAttribute ("Bkgd"))),
                       juce::Point<int> (xml->getIntAttribute ("SizeW"), xml->getIntAttribute ("SizeH")));
            EXPECT_EQ (pngSize (artFolder.getChildFile ("Images@1x/" + e->thumbnail)).y, 53);
        }
}
#endif
