// The "AudioBufferData" form: raw little-endian floats per channel as RFC 4648 Base64 text.
#include "AudioBufferXml.h"
#include "ImpulseResponseLimits.h"

#include <cstring>
#include <vector>

namespace
{
// A stored buffer is a user impulse response: it may hold no more than one can.
constexpr std::int64_t kMaxXmlSamples = kMaxImpulseResponseSamples;
constexpr int kMaxXmlChannels = kMaxImpulseResponseChannels;
constexpr std::int64_t kMaxXmlTotalSamples = kMaxImpulseResponseSamples;

// Leading decimal integer of a text (0 when there is none); -1 when it is negative or beyond
// limit, so a hostile value never wraps around.
std::int64_t parseCount (const juce::String& text, std::int64_t limit)
{
    auto t = text.trimStart();
    bool negative = false;
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
    {
        negative = t[0] == '-';
        t = t.substring (1);
    }
    std::int64_t value = 0;
    for (auto p = t.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > limit)
            return -1;
    }
    return negative && value != 0 ? -1 : value;
}

// Strict RFC 4648 text: whole quartets of the standard alphabet, "=" only as final padding.
// Walked by pointer: indexing a string by position costs a scan from its start each time.
bool isCanonicalBase64 (const juce::String& text)
{
    int length = 0, padding = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p, ++length)
    {
        const auto c = *p;
        if (c == '=')
        {
            ++padding;
            continue;
        }
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (! inAlphabet || padding > 0)
            return false;
    }
    return length % 4 == 0 && padding <= 2;
}
}

std::unique_ptr<juce::XmlElement> audioBufferToXml (const juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    auto element = std::make_unique<juce::XmlElement> ("AudioBufferData");
    element->setAttribute ("NumSamples", n);

    std::vector<std::uint32_t> words ((std::size_t) n);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        if (n > 0)
            std::memcpy (words.data(), buffer.getReadPointer (c), words.size() * sizeof (float));
        for (auto& w : words)
            w = juce::ByteOrder::swapIfBigEndian (w);

        auto* channel = new juce::XmlElement ("Channel");
        channel->setAttribute ("Index", c);
        channel->setAttribute ("Data", juce::Base64::toBase64 (words.data(), words.size() * sizeof (float)));
        element->prependChildElement (channel);
    }
    return element;
}

std::unique_ptr<juce::AudioBuffer<float>> audioBufferFromXml (const juce::XmlElement& element)
{
    if (! element.getTagName().equalsIgnoreCase ("AudioBufferData"))
        return nullptr;

    const auto n = parseCount (element.getStringAttribute ("NumSamples"), kMaxXmlSamples);
    const int channels = element.getNumChildElements();
    if (n < 0 || channels > kMaxXmlChannels || n * channels > kMaxXmlTotalSamples)
        return nullptr;

    // Every channel must be named exactly once and carry exactly its samples: anything else is
    // a damaged document, and a half-filled response would play as something else. All of that
    // is checked on the text before any sample memory is taken.
    const auto bytes = (std::size_t) n * sizeof (float);
    const auto textLength = (int) (4 * ((bytes + 2) / 3));
    bool seen[kMaxXmlChannels] = {};
    for (auto* child : element.getChildIterator())
    {
        const auto index = parseCount (child->getStringAttribute ("Index"), kMaxXmlChannels);
        if (index < 0 || index >= channels || seen[index])
            return nullptr;
        seen[index] = true;
        const auto& text = child->getStringAttribute ("Data");
        if (text.length() != textLength || ! isCanonicalBase64 (text))
            return nullptr;
    }

    auto buffer = std::make_unique<juce::AudioBuffer<float>> (channels, (int) n);
    if (channels == 0)
        return buffer;
    juce::MemoryOutputStream decoded;
    for (auto* child : element.getChildIterator())
    {
        decoded.reset();
        if (! juce::Base64::convertFromBase64 (decoded, child->getStringAttribute ("Data")) || decoded.getDataSize() != bytes)
            return nullptr;

        auto* dest = buffer->getWritePointer ((int) parseCount (child->getStringAttribute ("Index"), kMaxXmlChannels));
        const auto* src = static_cast<const std::uint8_t*> (decoded.getData());
        for (std::int64_t i = 0; i < n; ++i)
        {
            std::uint32_t word;
            std::memcpy (&word, src + i * 4, 4);
            word = juce::ByteOrder::swapIfBigEndian (word);
            std::memcpy (dest + i, &word, 4);
        }
    }
    return buffer;
}
