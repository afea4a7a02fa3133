// The embedded factory database: rows, ids, categories, neighbour order, contents, the id
// sequence after a fresh start, and every preset playing at a sane level.
#include "CoreTestHelpers.h"
#include "core/FactoryPresets.h"
#include "core/ModuleFactories.h"
#include "core/PresetsManager.h"
#include "resources/presets/FactoryPresetTable.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// A store started on a fresh "Presets.db", as after the user deleted it.
std::unique_ptr<PresetsManager> freshFactoryStore()
{
    // Under this process's own temporary HOME, so parallel test processes never share it.
    return std::make_unique<PresetsManager> (coretest::freshFolder ("factory-tests").getChildFile ("Presets.db"));
}

// Returns -999 when the element or its Value attribute is missing, a value no expectation below
// uses, so a missing element always fails the check.
int intValue (const juce::XmlElement& xml, const char* tag)
{
    const auto* e = xml.getChildByName (tag);
    return e != nullptr ? e->getIntAttribute ("Value", -999) : -999;
}

// A plucked low string: harmonics that decay, a fresh pluck every half second.
std::vector<float> guitarLikeSignal (int numSamples, double rate)
{
    // The time t restarts every 0.5 s through fmod, which restarts the phase and the envelope of
    // every harmonic; at 48000 Hz that is every 24000 samples.
    std::vector<float> out (static_cast<std::size_t> (numSamples));
    const double f0 = 110.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = std::fmod (i / rate, 0.5);
        double v = 0.0;
        // Harmonic h has amplitude 1/h and decays at a rate of 3 + h per second. By t = 0.5 the
        // fundamental has fallen to exp(-2) ≈ 0.135 and the eighth harmonic to exp(-5.5) ≈ 0.004.
        for (int h = 1; h <= 8; ++h)
            v += std::sin (2.0 * juce::MathConstants<double>::pi * f0 * h * t) * std::exp (-t * (3.0 + h)) / h;
        // The sum of 1/h for h from 1 to 8 is about 2.72, so the 0.25 scale keeps every sample
        // within about ±0.68.
        out[static_cast<std::size_t> (i)] = static_cast<float> (0.25 * v);
    }
    return out;
}
}

TEST (FactoryPresets, TheImageIsACompleteDatabase)
{
    int size = 0;
    const unsigned char* image = getFactoryPresetsImage (size);
    ASSERT_NE (image, nullptr);
    // The image size is fixed; a change to the embedded database changes it.
    EXPECT_EQ (size, 45056);
    // A SQLite file opens with this 15-character header string followed by a NUL byte, so only the
    // first 15 bytes are compared.
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (image), 15), "SQLite format 3");
}

TEST (FactoryPresets, AFreshStoreHoldsTheFactoryRowsInCatalogOrder)
{
    auto store = freshFactoryStore();
    ASSERT_TRUE (store->isOpen());
    EXPECT_EQ (store->getCatalogs(), coretest::factoryCatalogs);
    EXPECT_EQ (coretest::countPresets (*store), 28);
    // Ids 26 to 31 are absent: the 28 factory ids are 1 to 25, then 32, 33 and 34.
    for (int absent = 26; absent <= 31; ++absent)
        EXPECT_FALSE (store->presetExists (absent)) << absent;

    // Each row of the compiled table must agree with the database: its id and name, its catalog
    // membership and the contents of its preset document.
    for (const auto& row : factorypresets::rows)
    {
        SCOPED_TRACE (row.name);
        const auto entry = store->getPresetName (row.id);
        EXPECT_EQ (entry.id, row.id);
        EXPECT_EQ (entry.name, row.name);
        bool inCatalog = false;
        for (const auto& e : store->getPresetsInCatalog (row.catalog))
            inCatalog = inCatalog || e.id == row.id;
        EXPECT_TRUE (inCatalog);

        const auto content = store->getPresetContent (row.id);
        // The stored content is one line without an XML declaration.
        EXPECT_FALSE (content.containsChar ('\n'));
        EXPECT_FALSE (content.startsWith ("<?xml"));
        const auto xml = juce::parseXML (content);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "Preset");
        // Every factory preset has the same 15 elements, with ReverbMix first.
        EXPECT_EQ (xml->getNumChildElements(), 15);
        EXPECT_EQ (xml->getFirstChildElement()->getTagName(), "ReverbMix");
        // Because intValue returns -999 when the element is missing, these checks prove that the
        // element is present as well as its value.
        EXPECT_EQ (intValue (*xml, "MIDIReceivingChannel"), -1);
        EXPECT_EQ (intValue (*xml, "AmpBypass"), 0);
        EXPECT_EQ (intValue (*xml, "CabBypass"), 0);

        // The ChainState read back from the XML must match the table row. The table stores each
        // bypass as an int, so it is compared as != 0.
        const ChainState s (*xml);
        EXPECT_EQ (s.ampId.get(), row.ampId);
        EXPECT_EQ (s.ampChannel.get(), row.ampChannel);
        EXPECT_EQ (s.cabId.get(), row.cabId);
        EXPECT_EQ (s.pedalId.get(), row.pedalId);
        EXPECT_EQ (s.pedalBypass.get(), row.pedalBypass != 0);
        EXPECT_EQ (s.delayBypass.get(), row.delayBypass != 0);
        EXPECT_EQ (s.reverbBypass.get(), row.reverbBypass != 0);
        EXPECT_FLOAT_EQ (s.reverbMix.get(), row.reverbMix);

        const std::unique_ptr<IAudioProcessor> amp (createAmpModel (row.ampId));
        // The stored amplifier knobs must match the parameter count of the model that the row
        // names.
        EXPECT_EQ (s.ampKnobs.size(), amp->getNumParameters());
        for (int i = 0; i < amp->getNumParameters(); ++i)
            EXPECT_TRUE (s.ampKnobs.contains (i)) << i;
        // Unlike the amplifier, the pedal is checked for null before its parameter count is read.
        const std::unique_ptr<IAudioProcessor> pedal (createStompModel (row.pedalId));
        ASSERT_NE (pedal, nullptr);
        EXPECT_EQ (s.pedalKnobs.size(), pedal->getNumParameters());
        EXPECT_EQ (s.cabKnobs.size(), 3);
        EXPECT_EQ (s.delayKnobs.size(), 3);
    }
}

TEST (FactoryPresets, NeighboursRunAcrossCatalogsWithoutWrapAround)
{
    auto store = freshFactoryStore();
    // The ids in catalog order: 34 comes between 22 and 23, and 32 and 33 come after 25, so the
    // order differs from the numeric id order.
    const int order[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 34, 23, 24, 25, 32, 33 };
    for (std::size_t i = 0; i + 1 < std::size (order); ++i)
    {
        // Each adjacent pair is checked in both directions, next from the first and previous from
        // the second.
        EXPECT_EQ (store->getNeighbourPresetId (order[i], true), order[i + 1]) << order[i];
        EXPECT_EQ (store->getNeighbourPresetId (order[i + 1], false), order[i]) << order[i + 1];
    }
    // The list has no wrap-around: past the last or before the first there is no neighbour, and
    // the result is -1.
    EXPECT_EQ (store->getNeighbourPresetId (33, true), -1);
    EXPECT_EQ (store->getNeighbourPresetId (1, false), -1);
    // Id 0, which names no preset, steps forward to the first preset and backward to nothing.
    EXPECT_EQ (store->getNeighbourPresetId (0, true), 1);
    EXPECT_EQ (store->getNeighbourPresetId (0, false), -1);
}

TEST (FactoryPresets, AUserPresetAfterAFreshStartGetsId37)
{
    {
        // The inner scope destroys this store before the next fresh store replaces its file.
        auto store = freshFactoryStore();
        ASSERT_TRUE (store->insertPreset ("Mine", "Clean", "<Preset Version=\"1\"/>"));
        // The new id is 37, not 35 (one past the highest factory id, 34). It comes from the
        // sequence carried in the factory image.
        EXPECT_EQ (store->getLastInsertedId(), 37);
        ASSERT_TRUE (store->deletePreset (37));
    }
    // Deleting the file and starting again gives the factory rows and the same sequence back.
    auto store = freshFactoryStore();
    EXPECT_FALSE (store->presetExists (37));
    ASSERT_TRUE (store->insertPreset ("Mine again", "Clean", "<Preset Version=\"1\"/>"));
    // The fresh store is rebuilt from the image, so the sequence starts again and the deleted id
    // 37 is given out once more.
    EXPECT_EQ (store->getLastInsertedId(), 37);
}

TEST (FactoryPresets, EveryPresetPlaysFiniteAtASaneLevel)
{
    const double rate = 48000.0;
    const int block = 256;
    // Two seconds of input: 96000 samples, played in 375 blocks of 256.
    const auto input = guitarLikeSignal (static_cast<int> (rate * 2.0), rate);
    const juce::ScopedJuceInitialiser_GUI framework; // the processor starts timers
    ZorvekAmpPluginAudioProcessor p;
    p.prepareToPlay (rate, block);
    for (const auto& row : factorypresets::rows)
    {
        SCOPED_TRACE (row.name);
        // Each row is loaded through the store on the same prepared processor, one after another.
        ASSERT_TRUE (p.loadPresetFromStore (row.id));
        EXPECT_EQ (p.getState()->currentPresetIndex.get(), row.id);
        const auto out = coretest::play (p, input, block);
        ASSERT_TRUE (testsig::allFinite (out));
        // The second half: fades and glides have settled.
        const double level = juce::Decibels::gainToDecibels (testsig::rms (out, static_cast<int> (out.size() / 2)), -200.0);
        // The level must lie between -40 and 0 dBFS: audible, and not at full scale.
        EXPECT_GT (level, -40.0);
        EXPECT_LT (level, 0.0);
    }
}
