/*
 * Converts the chain record between its fields and its stored XML form, and checks host state
 * blocks before their text is parsed. Reading starts from the default constructor's values,
 * overrides only the tags present, then forces module ids to buildable ones and values into their
 * control ranges. Writing builds the document by prepending, so the stored order is the reverse of
 * the call order. The chainText formatters use std::to_chars and so do not depend on the locale;
 * the free functions at the end are the checks reading relies on.
 */
#include "ChainState.h"
#include "XmlSafety.h"

#include "ModuleFactories.h"
#include "../dsp/AudioBufferXml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Attribute and element names of the stored form.
const char* const kValue = "Value";
const char* const kIndex = "Index";
const char* const kKnob = "Knob";

// The cast to float comes first, so a double beyond float range that becomes infinite also gives
// 0, as does NaN.
float finiteOrZero (double v) noexcept
{
    const auto f = static_cast<float> (v);
    return std::isfinite (f) ? f : 0.0f;
}

// The root takes ownership; prepending puts each later element before the earlier ones.
void prependValue (juce::XmlElement& root, const char* tag, const juce::String& value)
{
    auto* e = new juce::XmlElement (tag);
    e->setAttribute (kValue, value);
    root.prependChildElement (e);
}

void prependInt (juce::XmlElement& root, const char* tag, int value) { prependValue (root, tag, juce::String (value)); }
void prependFlag (juce::XmlElement& root, const char* tag, bool value) { prependInt (root, tag, value ? 1 : 0); }
// Two decimals only: 0.123 is stored as 0.12.
void prependFloat (juce::XmlElement& root, const char* tag, float value)
{
    prependValue (root, tag, chainText::formatTwoDecimals (value));
}

// Each knob becomes an element with its index and its value to two decimals; prepending reverses
// the map's iteration order.
void prependKnobs (juce::XmlElement& root, const char* tag, const KnobMap& knobs)
{
    auto* list = new juce::XmlElement (tag);
    for (KnobMap::Iterator it (knobs); it.next();)
    {
        auto* knob = new juce::XmlElement (kKnob);
        knob->setAttribute (kIndex, juce::String (it.getKey()));
        knob->setAttribute (kValue, chainText::formatTwoDecimals (it.getValue()));
        list->prependChildElement (knob);
    }
    root.prependChildElement (list);
}

// An absent tag leaves the field as it was; a present tag with no Value reads as 0.
void readInt (const juce::XmlElement& doc, const char* tag, Relaxed<int>& field)
{
    if (auto* e = doc.getChildByName (tag))
        field = e->getIntAttribute (kValue, 0);
}

void readFlag (const juce::XmlElement& doc, const char* tag, Relaxed<bool>& field)
{
    if (auto* e = doc.getChildByName (tag))
        field = e->getIntAttribute (kValue, 0) != 0;
}

void readFloat (const juce::XmlElement& doc, const char* tag, Relaxed<float>& field)
{
    if (auto* e = doc.getChildByName (tag))
        field = finiteOrZero (e->getDoubleAttribute (kValue, 0.0));
}

// Indexes the document lacks keep their current values; a knob without Index is stored at index 0.
void readKnobs (const juce::XmlElement& doc, const char* tag, KnobMap& knobs)
{
    if (auto* list = doc.getChildByName (tag))
        for (auto* knob : list->getChildIterator())
            knobs.set (knob->getIntAttribute (kIndex, 0), finiteOrZero (knob->getDoubleAttribute (kValue, 0.0)));
}
}

//==============================================================================
ChainState::ChainState()
{
    // Defaults for the knobs a document may omit; limitToControls later passes them through the
    // same per-index ranges as stored values.
    cabKnobs.set (0, 0.0f);
    cabKnobs.set (1, 20000.0f);
    cabKnobs.set (2, 20.0f);
    irLoaderKnobs.set (0, 20000.0f);
    irLoaderKnobs.set (1, 20.0f);
    irLoaderKnobs.set (2, -10.0f);
    delayKnobs.set (0, 0.5f);
    delayKnobs.set (1, 0.5f);
    delayKnobs.set (2, 0.5f);
}

ChainState::ChainState (const juce::XmlElement& document) : ChainState()
{
    // A document without CabEffectID therefore ends up with cabinet 1.
    cabId = 1;
    readDocument (document);
}

std::unique_ptr<ChainState> ChainState::fromXml (const juce::XmlElement& document)
{
    return std::make_unique<ChainState> (document);
}

void ChainState::readDocument (const juce::XmlElement& doc)
{
    readFlag (doc, "PresetEdited", edited);
    readInt (doc, "AmpEffectID", ampId);
    readInt (doc, "AmpChannel", ampChannel);
    readInt (doc, "CabEffectID", cabId);
    readInt (doc, "PedalEffectID", pedalId);
    readFloat (doc, "InputGain", inputGainDb);
    readFloat (doc, "OutputGain", outputGainDb);
    readKnobs (doc, "AmpKnobValues", ampKnobs);
    readFloat (doc, "NoiseGateReduction", noiseGateReduction);
    readKnobs (doc, "IRLoaderKnobValues", irLoaderKnobs);
    readKnobs (doc, "CabKnobValues", cabKnobs);
    readKnobs (doc, "PedalKnobValues", pedalKnobs);
    readKnobs (doc, "DelayKnobValues", delayKnobs);
    readFloat (doc, "ReverbMix", reverbMix);
    readFlag (doc, "NoiseaGateOn", noiseGateOn);
    readFlag (doc, "AmpBypass", ampBypass);
    readFlag (doc, "CabBypass", cabBypass);
    readFlag (doc, "PedalBypass", pedalBypass);
    readFlag (doc, "DelayBypass", delayBypass);
    readFlag (doc, "ReverbBypass", reverbBypass);
    readInt (doc, "CurrentPresetIndex", currentPresetIndex);
    readInt (doc, "MIDIReceivingChannel", midiChannel);

    // A record always names modules the factories can build.
    ampId = usableAmpId (ampId);
    pedalId = usablePedalId (pedalId);
    // After all reads, so an out-of-range stored value is brought within its range rather than
    // rejected.
    limitToControls();

    if (auto* ir = doc.getChildByName ("IRLoader"))
    {
        irSampleRate = finiteOrZero (ir->getDoubleAttribute ("SampleRate", 0.0));
        const int bits = ir->getIntAttribute ("BitWidth", 0);
        // 24 is kept; 128 or a negative width becomes 0.
        irBitWidth = (bits >= 0 && bits <= 64) ? bits : 0;
        irFileName = ir->getStringAttribute ("FileName");
        // Only the first child is read; the samples are copied only when they are non-empty and
        // pass the rate, shape and finiteness checks, otherwise irSamples keeps what it held.
        if (auto* data = ir->getFirstChildElement())
            if (auto buffer = audioBufferFromXml (*data))
                if (buffer->getNumSamples() > 0 && isUsableImpulseResponse (*buffer, irSampleRate))
                    irSamples.makeCopyOf (*buffer);
    }
}

void ChainState::limitToControls()
{
    using namespace controlRange;
    inputGainDb = inputGain.limit (inputGainDb);
    outputGainDb = outputGain.limit (outputGainDb);
    noiseGateReduction = knob.limit (noiseGateReduction);
    reverbMix = knob.limit (reverbMix);
    const auto limitEach = [] (KnobMap& knobs, const Range* byIndex, int count)
    {
        for (KnobMap::Iterator it (knobs); it.next();)
        {
            const int i = it.getKey();
            // With a table, index i inside [0, count) uses its own range: cabinet index 1 uses
            // cabinet[1], index 5 the generic knob range.
            const Range& r = byIndex == nullptr ? knob : (i >= 0 && i < count ? byIndex[i] : knob);
            knobs.set (i, r.limit (it.getValue()));
        }
    };
    for (auto* knobs : { &ampKnobs, &pedalKnobs, &delayKnobs })
        limitEach (*knobs, nullptr, 0);
    limitEach (cabKnobs, cabinet, 3);
    limitEach (irLoaderKnobs, impulseResponse, 3);
}

std::unique_ptr<juce::XmlElement> ChainState::createXml (bool asPreset) const
{
    auto root = std::make_unique<juce::XmlElement> (asPreset ? "Preset" : "PluginState");
    auto& r = *root;

    // Presets leave out the session fields: edited flag, gains, gate and current preset index.
    if (! asPreset)
    {
        prependFlag (r, "PresetEdited", edited);
        prependFloat (r, "InputGain", inputGainDb);
        prependFloat (r, "OutputGain", outputGainDb);
        prependFlag (r, "NoiseaGateOn", noiseGateOn);
        // The gate reduction alone is written with twenty decimals, so it keeps precision the
        // two-decimal values lose.
        prependValue (r, "NoiseGateReduction", chainText::formatTwentyDecimals (noiseGateReduction.get()));
        prependInt (r, "CurrentPresetIndex", currentPresetIndex);
    }

    r.setAttribute ("Version", "1");
    prependInt (r, "AmpEffectID", ampId);
    prependInt (r, "AmpChannel", ampChannel);
    prependInt (r, "CabEffectID", cabId);
    prependKnobs (r, "AmpKnobValues", ampKnobs);
    prependKnobs (r, "CabKnobValues", cabKnobs);
    prependFlag (r, "AmpBypass", ampBypass);
    prependFlag (r, "CabBypass", cabBypass);

    // The loaded response is written only when the cabinet id is -1, though reading takes an
    // IRLoader element whatever the cabinet id.
    if (cabId == -1)
    {
        auto* ir = new juce::XmlElement ("IRLoader");
        ir->setAttribute ("SampleRate", chainText::formatTwoDecimals (irSampleRate));
        ir->setAttribute ("BitWidth", juce::String (irBitWidth.get()));
        ir->setAttribute ("FileName", irFileName);
        // When no data element comes back, IRLoader has no child and a later read copies no
        // samples.
        if (auto data = audioBufferToXml (irSamples))
            ir->addChildElement (data.release());
        r.prependChildElement (ir);
        prependKnobs (r, "IRLoaderKnobValues", irLoaderKnobs);
    }

    prependInt (r, "MIDIReceivingChannel", midiChannel);
    prependInt (r, "PedalEffectID", pedalId);
    prependFlag (r, "PedalBypass", pedalBypass);
    prependKnobs (r, "PedalKnobValues", pedalKnobs);
    prependFlag (r, "DelayBypass", delayBypass);
    prependKnobs (r, "DelayKnobValues", delayKnobs);
    prependFlag (r, "ReverbBypass", reverbBypass);
    prependFloat (r, "ReverbMix", reverbMix);
    return root;
}

//==============================================================================
namespace chainText
{
juce::String formatTwoDecimals (float value)
{
    const double v = std::isfinite (value) ? static_cast<double> (value) : 0.0;
    // Rounds half up on the magnitude, with the sign added afterwards: 3.14159 gives 314, -2.5
    // gives 250.
    const double scaled = std::floor (std::fabs (v) * 100.0 + 0.5);
    char digits[64];
    const auto res = std::to_chars (digits, digits + sizeof (digits), scaled, std::chars_format::fixed, 0);
    std::string s (digits, res.ptr);
    // Padding to three digits keeps an integer digit before the point: 5 becomes 005, then 0.05.
    while (s.size() < 3)
        s.insert (0, "0");
    s.insert (s.size() - 2, ".");
    if (v < 0.0)
        s.insert (0, "-");
    return juce::String (s);
}

juce::String formatTwentyDecimals (double value)
{
    const double v = std::isfinite (value) ? value : 0.0;
    char digits[400];
    // 400 characters cover the largest double in fixed form: 309 integer digits, the point, 20
    // decimals and a sign.
    const auto res = std::to_chars (digits, digits + sizeof (digits), v, std::chars_format::fixed, 20);
    return juce::String (digits, static_cast<std::size_t> (res.ptr - digits));
}

static constexpr juce::uint32 kBlockMagic = 0x21324356; // "VC2!"

void writeStateBlock (const juce::XmlElement& element, juce::MemoryBlock& dest)
{
    xmlToStateBlock (element, dest);
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    // The header is two little-endian 32-bit words, the tag and the declared text length, so at
    // least one byte of text must follow its 8 bytes.
    if (data == nullptr || sizeInBytes <= 8)
        return {};
    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != kBlockMagic)
        return {};
    const juce::uint32 declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    // Zero or a set top bit is rejected, which keeps the length below 2^31 for the int conversion
    // below.
    if (declared == 0 || (declared & 0x80000000u) != 0)
        return {};
    // The declared length is cut to what was actually supplied: 5000 declared in a 1008-byte block
    // gives 1000.
    const auto length = std::min (static_cast<std::size_t> (declared), static_cast<std::size_t> (sizeInBytes - 8));

    // A zero-padded copy, so that a multi-byte sequence cut at the end never reads past the data.
    juce::MemoryBlock padded (length + 4, true);
    std::memcpy (padded.getData(), bytes + 8, length);
    const auto* chars = static_cast<const char*> (padded.getData());
    // Only text the framework's parser is safe on reaches it (see XmlSafety), and it returns what
    // it could read of some cut documents: only text that ends with the root's own end counts.
    auto element = parseXmlUtf8 (chars, length);
    if (element == nullptr)
        return {};
    // Trailing whitespace is trimmed so a final newline does not fail the check.
    const auto end = juce::String::fromUTF8 (chars, static_cast<int> (length)).trimEnd();
    // Complete means ending with the root's closing tag, or for a root with no child elements, a
    // self-closing end such as <PluginState/>.
    const bool complete = end.endsWith ("</" + element->getTagName() + ">")
                          || (element->getNumChildElements() == 0 && end.endsWith ("/>"));
    return complete ? std::move (element) : nullptr;
}
}

//==============================================================================
int usableAmpId (int id) noexcept { return id > 900 ? id : EffectID::defaultAmp; }
// Pedal ids that isKnownPedal rejects become the default pedal.
int usablePedalId (int id) noexcept { return isKnownPedal (id) ? id : EffectID::defaultPedal; }

bool isUsableImpulseResponse (const juce::AudioBuffer<float>& response, float sampleRate) noexcept
{
    const int channels = response.getNumChannels();
    const int samples = response.getNumSamples();
    // Rate and shape are checked before any sample is read; then a single NaN or infinity rejects
    // the whole response.
    if (! isUsableImpulseResponseRate (sampleRate) || ! isUsableImpulseResponseShape (channels, samples))
        return false;
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* p = response.getReadPointer (ch);
        for (int i = 0; i < samples; ++i)
            if (! std::isfinite (p[i]))
                return false;
    }
    return true;
}

std::vector<float> knobValuesByIndex (const KnobMap& knobs, int minSize)
{
    // Indexes missing from the map read as 0 and indexes at or past the size are dropped: {0: 0.5,
    // 3: 0.7} with minSize 2 gives size 2 and [0.5, 0].
    const int size = std::max (knobs.size(), minSize);
    // At least one element, even for an empty map with minSize 0.
    std::vector<float> values (static_cast<std::size_t> (std::max (size, 1)), 0.0f);
    for (int i = 0; i < size; ++i)
        if (knobs.contains (i))
            values[static_cast<std::size_t> (i)] = knobs[i];
    return values;
}
