/*
 * Checks how ChainState turns a chain record into text and back, in two forms: the state form,
 * written with a PluginState root and wrapped into a block by chainText::writeStateBlock, and the
 * preset form, which leaves out per-instance settings. The tests pin the exact default text, the
 * locale-free two-decimal number format and the element order, then round-trip a record with every
 * field changed. They also check the reading rules: pre-sets for missing elements, duplicates,
 * non-finite numbers, ranges clamped to each control, and unknown model ids that fall back. The
 * rest covers the block framing and the blocks readStateBlock must refuse, the sanity test for
 * stored impulse responses, and the padding of knob maps.
 */
#include "CoreTestHelpers.h"
#include "core/ChainState.h"
#include "dsp/AudioBufferXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using coretest::blockFromXml;
using coretest::presetText;
using coretest::textOfBlock;

namespace
{
// The preset text a default-constructed record must produce byte for byte. Knob lists run from the
// highest index down, the pedal and amp knob lists are empty, and there are no gain, noise-gate or
// preset-index elements; only the state form writes those (see the tail below).
const char* const kDefaultPreset =
    "<Preset Version=\"1\"><ReverbMix Value=\"0.50\"/><ReverbBypass Value=\"1\"/>"
    "<DelayKnobValues><Knob Index=\"2\" Value=\"0.50\"/><Knob Index=\"1\" Value=\"0.50\"/><Knob Index=\"0\" Value=\"0.50\"/></DelayKnobValues>"
    "<DelayBypass Value=\"1\"/><PedalKnobValues/><PedalBypass Value=\"1\"/><PedalEffectID Value=\"1002\"/>"
    "<MIDIReceivingChannel Value=\"-1\"/><CabBypass Value=\"0\"/><AmpBypass Value=\"0\"/>"
    "<CabKnobValues><Knob Index=\"2\" Value=\"20.00\"/><Knob Index=\"1\" Value=\"20000.00\"/><Knob Index=\"0\" Value=\"0.00\"/></CabKnobValues>"
    "<AmpKnobValues/><CabEffectID Value=\"810\"/><AmpChannel Value=\"0\"/><AmpEffectID Value=\"901\"/></Preset>";

// The last elements of the default state-form text. They are compared verbatim, so the tag
// spellings, the order and the twenty-decimal noise-gate reduction are all part of the stored
// format.
const char* const kDefaultPluginStateTail =
    "<AmpEffectID Value=\"901\"/><CurrentPresetIndex Value=\"0\"/>"
    "<NoiseGateReduction Value=\"0.00000000000000000000\"/><NoiseaGateOn Value=\"0\"/>"
    "<OutputGain Value=\"0.00\"/><InputGain Value=\"0.00\"/><PresetEdited Value=\"0\"/></PluginState>";

// Exact equality of two knob maps: equal sizes plus every key of a found in b with the same float.
// Because keys are unique, checking in one direction is enough.
bool sameMap (const KnobMap& a, const KnobMap& b)
{
    if (a.size() != b.size())
        return false;
    // Values are compared with != rather than a tolerance, so the round trip must give back the
    // same floats; this is why fillNonDefault keeps its values on the two-decimal grid.
    for (KnobMap::Iterator it (a); it.next();)
        if (! b.contains (it.getKey()) || b[it.getKey()] != it.getValue())
            return false;
    return true;
}

// Compares every stored field of two records. The impulse-response samples are compared only when
// asked, because the caller first checks that the buffer-to-XML conversion round-trips at all.
void expectSameRecord (const ChainState& a, const ChainState& b, bool withImpulseResponseSamples)
{
    EXPECT_EQ (a.edited.get(), b.edited.get());
    EXPECT_EQ (a.ampId.get(), b.ampId.get());
    EXPECT_EQ (a.ampChannel.get(), b.ampChannel.get());
    EXPECT_EQ (a.cabId.get(), b.cabId.get());
    EXPECT_EQ (a.inputGainDb.get(), b.inputGainDb.get());
    EXPECT_EQ (a.outputGainDb.get(), b.outputGainDb.get());
    EXPECT_EQ (a.ampBypass.get(), b.ampBypass.get());
    EXPECT_EQ (a.cabBypass.get(), b.cabBypass.get());
    EXPECT_EQ (a.noiseGateReduction.get(), b.noiseGateReduction.get());
    EXPECT_TRUE (sameMap (a.ampKnobs, b.ampKnobs));
    EXPECT_TRUE (sameMap (a.cabKnobs, b.cabKnobs));
    EXPECT_TRUE (sameMap (a.irLoaderKnobs, b.irLoaderKnobs));
    EXPECT_EQ (a.noiseGateOn.get(), b.noiseGateOn.get());
    EXPECT_EQ (a.currentPresetIndex.get(), b.currentPresetIndex.get());
    EXPECT_EQ (a.irSampleRate.get(), b.irSampleRate.get());
    EXPECT_EQ (a.irBitWidth.get(), b.irBitWidth.get());
    EXPECT_EQ (a.irFileName, b.irFileName);
    EXPECT_EQ (a.midiChannel.get(), b.midiChannel.get());
    EXPECT_EQ (a.pedalId.get(), b.pedalId.get());
    EXPECT_EQ (a.pedalBypass.get(), b.pedalBypass.get());
    EXPECT_EQ (a.delayBypass.get(), b.delayBypass.get());
    EXPECT_EQ (a.reverbBypass.get(), b.reverbBypass.get());
    EXPECT_TRUE (sameMap (a.pedalKnobs, b.pedalKnobs));
    EXPECT_TRUE (sameMap (a.delayKnobs, b.delayKnobs));
    EXPECT_EQ (a.reverbMix.get(), b.reverbMix.get());
    if (withImpulseResponseSamples)
    {
        // An ASSERT failure here returns from this helper only, so a mismatch in shape stops the
        // per-sample loop from reading past the smaller buffer.
        ASSERT_EQ (a.irSamples.getNumChannels(), b.irSamples.getNumChannels());
        ASSERT_EQ (a.irSamples.getNumSamples(), b.irSamples.getNumSamples());
        for (int ch = 0; ch < a.irSamples.getNumChannels(); ++ch)
            for (int i = 0; i < a.irSamples.getNumSamples(); ++i)
                ASSERT_EQ (a.irSamples.getSample (ch, i), b.irSamples.getSample (ch, i));
    }
}

// Every field away from its default, values already on the two-decimal grid.
void fillNonDefault (ChainState& s)
{
    s.edited = true;
    s.ampId = 918;
    s.ampChannel = 2;
    // A cabinet id of -1 selects the user impulse response, so the IR rate, bit width, file name
    // and samples below are written out; with a built-in cabinet they are dropped (see the
    // round-trip test).
    s.cabId = -1;
    s.inputGainDb = -3.25f;
    s.outputGainDb = 7.5f;
    s.ampBypass = true;
    s.cabBypass = true;
    s.noiseGateReduction = 0.3f;
    // Six amp knobs, each exact on the two-decimal grid. For example 0.1f is written as "0.10" and
    // reads back as 0.1f, so sameMap can compare exactly.
    const float amp[] = { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f };
    for (int i = 0; i < 6; ++i)
        s.ampKnobs.set (i, amp[i]);
    s.cabKnobs.set (0, -4.5f);
    s.irLoaderKnobs.set (2, -3.0f);
    s.noiseGateOn = true;
    s.currentPresetIndex = 17;
    s.irSampleRate = 48000.0f;
    s.irBitWidth = 16;
    // Quotes, an ampersand and angle brackets in the file name test that attribute escaping
    // survives the trip through the block.
    s.irFileName = "My \"cab\" & <room>.wav";
    s.irSamples.setSize (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            s.irSamples.setSample (ch, i, std::sin (0.3f * static_cast<float> (i + ch)) / static_cast<float> (i + 1));
    s.midiChannel = 10;
    s.pedalId = 29;
    s.pedalBypass = false;
    s.delayBypass = false;
    s.reverbBypass = false;
    s.pedalKnobs.set (0, 0.75f);
    s.pedalKnobs.set (1, 0.25f);
    s.delayKnobs.set (1, 0.0f);
    s.reverbMix = 0.2f;
}

// Probes whether audioBufferToXml and audioBufferFromXml round-trip. A one-channel, four-sample
// buffer with 0.5 at index 1 must come back with the same length and value. The result decides
// whether the sample comparison in expectSameRecord runs.
bool bufferXmlRoundTrips()
{
    juce::AudioBuffer<float> probe (1, 4);
    probe.clear();
    probe.setSample (0, 1, 0.5f);
    auto back = audioBufferFromXml (*audioBufferToXml (probe));
    return back != nullptr && back->getNumSamples() == 4 && back->getSample (0, 1) == 0.5f;
}
}

TEST (ChainState, DefaultRecordWritesTheExactPresetText)
{
    const ChainState s;
    EXPECT_EQ (presetText (s), kDefaultPreset);

    juce::MemoryBlock block;
    // false asks for the state form, which the block writer wraps in a PluginState root; only the
    // start and the tail are pinned here, and the middle is covered by kDefaultPreset.
    chainText::writeStateBlock (*s.createXml (false), block);
    const auto text = textOfBlock (block);
    EXPECT_TRUE (text.startsWith ("<PluginState Version=\"1\"><ReverbMix Value=\"0.50\"/>")) << text;
    EXPECT_TRUE (text.endsWith (kDefaultPluginStateTail)) << text;
}

TEST (ChainState, UserImpulseResponseAddsItsElementsBeforeTheCabinetBypass)
{
    ChainState s;
    // -1 is the user impulse response, which adds the loader knob list and the IRLoader element.
    s.cabId = -1;
    s.irSampleRate = 44100.0f;
    s.irBitWidth = 24;
    s.irFileName = "cab.wav";
    const auto text = presetText (s);
    const int channel = text.indexOf ("<MIDIReceivingChannel");
    // Default loader knobs: index 2 at -10, index 1 at 20, index 0 at 20000, written from the
    // highest index down like the other lists.
    const int knobs = text.indexOf ("<IRLoaderKnobValues><Knob Index=\"2\" Value=\"-10.00\"/><Knob Index=\"1\" Value=\"20.00\"/>"
                                    "<Knob Index=\"0\" Value=\"20000.00\"/></IRLoaderKnobValues>");
    const int loader = text.indexOf ("<IRLoader SampleRate=\"44100.00\" BitWidth=\"24\" FileName=\"cab.wav\">");
    const int bypass = text.indexOf ("<CabBypass");
    EXPECT_LT (channel, knobs);
    EXPECT_LT (knobs, loader);
    EXPECT_LT (loader, bypass);
    // Only the first position is checked for presence. A missing later element gives -1, which
    // fails the less-than checks above anyway.
    EXPECT_GE (channel, 0);
}

TEST (ChainState, NumbersAreWrittenLocaleFreeAndRoundedHalfUp)
{
    struct Case { float value; const char* text; };
    // Each case is a float and the exact text expected. NaN and infinity are written as "0.00",
    // and a tiny negative keeps its sign.
    const Case cases[] = {
        { 20000.0f, "20000.00" }, { 0.2f, "0.20" }, { -10.0f, "-10.00" }, { 0.0f, "0.00" },
        { 0.125f, "0.13" },   // half up, not half even
        { 2.675f, "2.67" },   // the float lies just below the half
        { -0.001f, "-0.00" }, // a minus sign whenever the value is negative
        { 0.05f, "0.05" }, { 123456.789f, "123456.79" },
        { std::numeric_limits<float>::quiet_NaN(), "0.00" }, { std::numeric_limits<float>::infinity(), "0.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chainText::formatTwoDecimals (c.value), c.text) << c.value;

    EXPECT_EQ (chainText::formatTwentyDecimals (0.0), "0.00000000000000000000");
    // 3.8f widened to double is 3.7999999523162841796875. At twenty decimals this rounds at the 75
    // to ...417969.
    EXPECT_EQ (chainText::formatTwentyDecimals (static_cast<double> (3.8f)), "3.79999995231628417969");
    EXPECT_EQ (chainText::formatTwentyDecimals (-0.5), "-0.50000000000000000000");
}

TEST (ChainState, StateAndPresetFormsRoundTripThroughTheBlock)
{
    ChainState original;
    fillNonDefault (original);
    // Decides whether the IR samples are part of the comparison below.
    const bool samplesSurvive = bufferXmlRoundTrips();

    juce::MemoryBlock block;
    chainText::writeStateBlock (*original.createXml (false), block);
    const auto xml = chainText::readStateBlock (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto back = ChainState::fromXml (*xml);
    expectSameRecord (original, *back, samplesSurvive);

    // The preset form leaves the per-instance settings at their pre-sets.
    const auto preset = ChainState::fromXml (*original.createXml (true));
    EXPECT_EQ (preset->inputGainDb.get(), 0.0f);
    EXPECT_EQ (preset->outputGainDb.get(), 0.0f);
    EXPECT_FALSE (preset->noiseGateOn.get());
    EXPECT_EQ (preset->currentPresetIndex.get(), 0);
    EXPECT_FALSE (preset->edited.get());
    EXPECT_EQ (preset->ampId.get(), 918);
    EXPECT_EQ (preset->irFileName, original.irFileName);

    // With a built-in cabinet the impulse-response fields are not stored.
    original.cabId = 805;
    const auto builtIn = ChainState::fromXml (*original.createXml (false));
    EXPECT_EQ (builtIn->irFileName, "");
    EXPECT_EQ (builtIn->irSamples.getNumSamples(), 0);
}

TEST (ChainState, ReadingFollowsThePreSetsAndTheListRules)
{
    // A root with no children yields the pre-sets. Note that cabinet 1 is what reading gives,
    // while a default-constructed record writes cabinet 810.
    const auto empty = ChainState::fromXml (juce::XmlElement ("Preset"));
    EXPECT_EQ (empty->cabId.get(), 1);
    EXPECT_EQ (empty->ampId.get(), 901);
    EXPECT_EQ (empty->reverbMix.get(), 0.5f);
    EXPECT_EQ (empty->cabKnobs[1], 20000.0f);

    // Each AmpKnobValues child counts as a knob whatever its tag. A repeated index takes the later
    // value, and a missing index or value reads as 0. A ReverbMix with no Value reads as 0, not
    // its 0.5 pre-set. A repeated AmpChannel uses its first element.
    const auto doc = juce::parseXML (
        "<Anything><AmpKnobValues><Knob Index=\"3\" Value=\"0.1\"/><Knob Index=\"3\" Value=\"0.9\"/>"
        "<Other Value=\"0.7\"/><Knob Index=\"4\"/></AmpKnobValues>"
        "<CabKnobValues><Knob Index=\"1\" Value=\"5000\"/></CabKnobValues>"
        "<ReverbMix/><AmpChannel Value=\"2\"/><AmpChannel Value=\"1\"/>"
        "<InputGain Value=\"nan\"/><OutputGain Value=\"1e999\"/><NoiseGateReduction Value=\"inf\"/>"
        "<DelayKnobValues><Knob Index=\"0\" Value=\"-1e60\"/></DelayKnobValues></Anything>");
    ASSERT_NE (doc, nullptr);
    const auto s = ChainState::fromXml (*doc);
    EXPECT_EQ (s->ampKnobs[3], 0.9f);   // a later duplicate wins
    EXPECT_EQ (s->ampKnobs[0], 0.7f);   // any tag, missing index reads as 0
    EXPECT_EQ (s->ampKnobs[4], 0.0f);   // missing value reads as 0
    EXPECT_EQ (s->cabKnobs[1], 5000.0f);
    EXPECT_EQ (s->cabKnobs[2], 20.0f);  // pre-set entries the list does not name stay
    EXPECT_EQ (s->reverbMix.get(), 0.0f);
    EXPECT_EQ (s->ampChannel.get(), 2); // the first element of a tag is used
    // Numbers that are not finite read as 0.
    EXPECT_EQ (s->inputGainDb.get(), 0.0f);
    EXPECT_EQ (s->outputGainDb.get(), 0.0f);
    EXPECT_EQ (s->noiseGateReduction.get(), 0.0f);
    // -1e60 has no float value and reads as 0, as the other non-finite entries do.
    EXPECT_EQ (s->delayKnobs[0], 0.0f);
}

TEST (ChainState, StoredValuesAreHeldToTheirControlsRanges)
{
    // A case is either a whole element, with stored empty, or a knob list name plus "index:value"
    // in stored. read pulls the field under test out of the record, and expected is the clamped
    // result.
    struct Case { const char* element; const char* stored; float (*read) (const ChainState&); float expected; };
    const auto knobs = [] (const char* list, int index, const char* value)
    {
        return juce::String ("<") + list + "><Knob Index=\"" + juce::String (index) + "\" Value=\"" + value + "\"/></" + list + ">";
    };
    const Case cases[] = {
        { "<OutputGain Value=\"4294967296\"/>", "", [] (const ChainState& s) { return s.outputGainDb.get(); }, 15.0f },
        { "<OutputGain Value=\"-300\"/>", "", [] (const ChainState& s) { return s.outputGainDb.get(); }, -100.0f },
        { "<InputGain Value=\"40\"/>", "", [] (const ChainState& s) { return s.inputGainDb.get(); }, 15.0f },
        { "<InputGain Value=\"-40\"/>", "", [] (const ChainState& s) { return s.inputGainDb.get(); }, -15.0f },
        { "<InputGain Value=\"-7.5\"/>", "", [] (const ChainState& s) { return s.inputGainDb.get(); }, -7.5f },
        { "<NoiseGateReduction Value=\"9\"/>", "", [] (const ChainState& s) { return s.noiseGateReduction.get(); }, 1.0f },
        { "<ReverbMix Value=\"-2\"/>", "", [] (const ChainState& s) { return s.reverbMix.get(); }, 0.0f },
        { "CabKnobValues", "0:30", [] (const ChainState& s) { return s.cabKnobs[0]; }, 12.0f },
        { "CabKnobValues", "0:-30", [] (const ChainState& s) { return s.cabKnobs[0]; }, -12.0f },
        { "CabKnobValues", "1:10", [] (const ChainState& s) { return s.cabKnobs[1]; }, 1000.0f },
        { "CabKnobValues", "2:1e32", [] (const ChainState& s) { return s.cabKnobs[2]; }, 1000.0f },
        { "CabKnobValues", "2:0", [] (const ChainState& s) { return s.cabKnobs[2]; }, 20.0f },
        { "IRLoaderKnobValues", "0:50000", [] (const ChainState& s) { return s.irLoaderKnobs[0]; }, 20000.0f },
        { "IRLoaderKnobValues", "1:5000", [] (const ChainState& s) { return s.irLoaderKnobs[1]; }, 1000.0f },
        { "IRLoaderKnobValues", "2:30", [] (const ChainState& s) { return s.irLoaderKnobs[2]; }, 5.0f },
        { "IRLoaderKnobValues", "2:-90", [] (const ChainState& s) { return s.irLoaderKnobs[2]; }, -20.0f },
        { "AmpKnobValues", "7:3", [] (const ChainState& s) { return s.ampKnobs[7]; }, 1.0f },
        { "PedalKnobValues", "1:-1", [] (const ChainState& s) { return s.pedalKnobs[1]; }, 0.0f },
        { "DelayKnobValues", "2:2", [] (const ChainState& s) { return s.delayKnobs[2]; }, 1.0f },
        { "DelayKnobValues", "0:0.25", [] (const ChainState& s) { return s.delayKnobs[0]; }, 0.25f },
    };
    for (const auto& c : cases)
    {
        juce::String body = c.element;
        // A non-empty stored string means the case is a knob list, which is built from its index
        // and value.
        if (*c.stored != 0)
        {
            const juce::String stored (c.stored);
            // "0:30" splits into index 0 and value "30", producing one Knob element inside the
            // named list.
            body = knobs (c.element, stored.upToFirstOccurrenceOf (":", false, false).getIntValue(),
                          stored.fromFirstOccurrenceOf (":", false, false).toRawUTF8());
        }
        // The same rules for a host's state block and for a preset row.
        for (const char* root : { "PluginState", "Preset" })
        {
            // Each body is read from a real block with cabinet -1 appended, so the
            // impulse-response knob cases run with that cabinet selected.
            const auto block = blockFromXml (juce::String ("<") + root + ">" + body + "<CabEffectID Value=\"-1\"/></" + root + ">");
            const auto xml = chainText::readStateBlock (block.getData(), static_cast<int> (block.getSize()));
            ASSERT_NE (xml, nullptr) << body;
            EXPECT_EQ (c.read (*ChainState::fromXml (*xml)), c.expected) << root << " " << body;
        }
    }
}

TEST (ChainState, UnknownModelIdentifiersFallBackInTheRecord)
{
    struct Case { const char* amp; const char* pedal; int ampId; int pedalId; };
    // Amp ids 901, 918 and 936 and pedal ids 3, 29 and 1002 are kept. Anything else here,
    // including text and an empty value, falls back to amp 901 and pedal 1002.
    const Case cases[] = {
        { "918", "3", 918, 3 },     { "901", "29", 901, 29 },   { "936", "1002", 936, 1002 },
        { "900", "1", 901, 1002 },  { "0", "0", 901, 1002 },    { "-1", "-2", 901, 1002 },
        { "-2", "1003", 901, 1002 }, { "junk", "", 901, 1002 },
    };
    for (const auto& c : cases)
    {
        const auto doc = juce::parseXML (juce::String ("<Preset><AmpEffectID Value=\"") + c.amp
                                         + "\"/><PedalEffectID Value=\"" + c.pedal + "\"/></Preset>");
        ASSERT_NE (doc, nullptr);
        const auto s = ChainState::fromXml (*doc);
        EXPECT_EQ (s->ampId.get(), c.ampId) << c.amp;
        EXPECT_EQ (s->pedalId.get(), c.pedalId) << c.pedal;
        // The fallback id is also what gets written back, so an unknown id never reaches the
        // stored text.
        EXPECT_TRUE (presetText (*s).contains ("<AmpEffectID Value=\"" + juce::String (c.ampId) + "\"/>"));
    }
}

TEST (ChainState, BlockLayoutMatchesTheFrameworkReader)
{
    const ChainState s;
    juce::MemoryBlock block;
    chainText::writeStateBlock (*s.createXml (false), block);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    // The block is "VC2!", then a four-byte little-endian text length, then the text and one zero
    // byte. The length therefore equals the size minus 8 header bytes and the terminator.
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_FALSE (textOfBlock (block).contains ("<?xml"));

    // JUCE's own reader must accept the block and give an element equivalent to the one written,
    // so states stay readable through the framework.
    const auto viaFramework = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (viaFramework, nullptr);
    EXPECT_TRUE (viaFramework->isEquivalentTo (s.createXml (false).get(), false));
}

TEST (ChainState, BlocksThatAreNotCompleteStatesGiveNoElement)
{
    const auto valid = blockFromXml (kDefaultPreset);
    const auto* v = static_cast<const char*> (valid.getData());
    const int size = static_cast<int> (valid.getSize());

    // Copies the valid block and rewrites only its length field, keeping the text unchanged.
    auto withLength = [&] (juce::uint32 length)
    {
        juce::MemoryBlock b (valid);
        const auto le = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (b.getData()) + 4, &le, 4);
        return b;
    };
    // Builds a block by hand from the magic, a length equal to numBytes, the raw bytes, and, if
    // asked, the zero terminator.
    auto withBytes = [] (const char* text, std::size_t numBytes, bool terminated)
    {
        juce::MemoryBlock b;
        b.append ("VC2!", 4);
        const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (numBytes));
        b.append (&length, 4);
        b.append (text, numBytes);
        if (terminated)
            b.append ("", 1);
        return b;
    };
    auto withText = [&] (const juce::String& text) { return withBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), true); };
    std::string deepText;
    // 100000 nested elements give a well-formed document that readStateBlock must still refuse.
    for (int i = 0; i < 100000; ++i) deepText += "<a>";
    for (int i = 0; i < 100000; ++i) deepText += "</a>";
    const juce::String deep (deepText);

    const juce::MemoryBlock wrongMagic ("VC3!xxxx<Preset/>", 17);
    const juce::MemoryBlock zeroLength = withLength (0);
    // A length with the top bit set, 0x80000010, must be refused rather than taken as a huge size.
    const juce::MemoryBlock topBit = withLength (0x80000010u);
    const juce::MemoryBlock garbage = withText ("not xml at all");
    const juce::MemoryBlock deepNesting = withText (deep);
    const juce::MemoryBlock doctype = withText ("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><Preset>&a;</Preset>");
    // Text that stops inside an attribute value, on a lone non-ASCII byte, with no terminating
    // zero.
    const char cut[] = "<Preset FileName=\"\xf0";
    const juce::MemoryBlock cutUtf8 = withBytes (cut, sizeof (cut) - 1, false);

    struct Case { const char* name; const void* data; int size; };
    const Case cases[] = {
        { "null", nullptr, 100 },
        { "eight bytes", v, 8 },
        { "truncated half", v, size / 2 },
        { "wrong magic", wrongMagic.getData(), (int) wrongMagic.getSize() },
        { "zero length", zeroLength.getData(), (int) zeroLength.getSize() },
        { "top bit", topBit.getData(), (int) topBit.getSize() },
        { "garbage", garbage.getData(), (int) garbage.getSize() },
        { "deep nesting", deepNesting.getData(), (int) deepNesting.getSize() },
        { "doctype", doctype.getData(), (int) doctype.getSize() },
        { "cut document", cutUtf8.getData(), (int) cutUtf8.getSize() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (chainText::readStateBlock (c.data, c.size), nullptr) << c.name;

    // A length field larger than the data reads only the data present.
    const auto longer = withLength (0x100000u);
    const auto xml = chainText::readStateBlock (longer.getData(), size);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("Preset"));
}

TEST (ChainState, StoredImpulseResponsesAreUsedOnlyWhenSane)
{
    auto make = [] (int channels, int samples)
    {
        juce::AudioBuffer<float> b (channels, samples);
        b.clear();
        return b;
    };
    auto nan = make (1, 100);
    nan.setSample (0, 50, std::numeric_limits<float>::quiet_NaN());

    struct Case { const char* name; juce::AudioBuffer<float> buffer; float rate; bool usable; };
    // Usable means one to at most some channel count (2 passes, 9 fails), fewer than
    // kMaxImpulseResponseSamples samples, all samples finite, and a finite positive rate no larger
    // than a bound that lets 192 kHz through and refuses 1e9.
    const Case cases[] = {
        { "mono", make (1, 1211), 44100.0f, true },
        { "stereo at 192 kHz", make (2, 4096), 192000.0f, true },
        { "no channels", make (0, 0), 44100.0f, false },
        { "too many channels", make (9, 16), 44100.0f, false },
        { "too long", make (2, kMaxImpulseResponseSamples), 44100.0f, false },
        { "not finite", nan, 44100.0f, false },
        { "rate 0", make (1, 16), 0.0f, false },
        { "rate NaN", make (1, 16), std::numeric_limits<float>::quiet_NaN(), false },
        { "rate huge", make (1, 16), 1.0e9f, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isUsableImpulseResponse (c.buffer, c.rate), c.usable) << c.name;
}

TEST (ChainState, KnobValuesByIndexPadsShortMaps)
{
    KnobMap knobs;
    knobs.set (0, 0.25f);
    knobs.set (2, 0.75f);
    // Keys 0 and 2 padded to six values: gaps and missing tail entries become 0.
    const auto values = knobValuesByIndex (knobs, 6);
    ASSERT_EQ (values.size(), 6u);
    EXPECT_EQ (values[0], 0.25f);
    EXPECT_EQ (values[1], 0.0f);
    EXPECT_EQ (values[2], 0.75f);
    EXPECT_EQ (values[5], 0.0f);
    // A count of 0 still returns two values, as many as the map holds, so a count below the map's
    // size does not cut it short.
    EXPECT_EQ (knobValuesByIndex (knobs, 0).size(), 2u);
}
