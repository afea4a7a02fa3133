#include "XmlSafety.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>

bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept
{
    const auto* s = reinterpret_cast<const unsigned char*> (text);
    std::size_t i = 0;
    while (i < numBytes)
    {
        const unsigned c = s[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t cp = 0, min = 0;
        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; cp = c & 0x1f; min = 0x80; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; cp = c & 0x0f; min = 0x800; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; cp = c & 0x07; min = 0x10000; }
        else return false;
        if (numBytes - i <= static_cast<std::size_t> (extra))
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned d = s[i + static_cast<std::size_t> (k)];
            if ((d & 0xc0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += static_cast<std::size_t> (extra) + 1;
    }
    return true;
}

namespace
{
// The parser recurses once per nesting level, expands what a document type declares, and loops
// for ever on a processing instruction followed by text inside an element. Our documents hold a
// few dozen elements, no declaration and no instruction, and the writer escapes every '<' in a
// value, so the raw text is judged without parsing it: at most maxElements element starts
// (which also bounds the nesting), no "<!" but comments and CDATA, no "<?" after the first
// element start. Every '&' must start one of the five predefined entities or a complete numeric
// reference to a character: the parser steps past the end of its buffer after other ones.

// "&#123;" or "&#x1F3B8;" naming a character other than zero; start is at the '&'.
bool isGoodCharacterReference (const char* s, std::size_t n, std::size_t start) noexcept
{
    std::size_t i = start + 2;
    const bool hex = i < n && (s[i] == 'x' || s[i] == 'X');
    i += hex ? 1 : 0;
    std::uint32_t code = 0;
    int digits = 0;
    for (; i < n && s[i] != ';'; ++i, ++digits)
    {
        const int d = hex ? juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (s[i]))
                          : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (d < 0 || digits >= 7)
            return false;
        code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t> (d);
    }
    return i < n && digits > 0 && code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

bool isOutsideOurShape (const char* s, std::size_t n, int maxElements) noexcept
{
    auto at = [&] (std::size_t i, const char* t) {
        const auto len = std::strlen (t);
        return n - i >= len && std::memcmp (s + i, t, len) == 0;
    };
    if (n > 0 && s[n - 1] == '&')
        return true;
    int elements = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        if (s[i] == '&' && ! (s[i + 1] == '#' ? isGoodCharacterReference (s, n, i)
                                               : (at (i, "&amp;") || at (i, "&lt;") || at (i, "&gt;")
                                                  || at (i, "&quot;") || at (i, "&apos;"))))
            return true;
        if (s[i] != '<')
            continue;
        const char next = s[i + 1];
        if (next == '!')
        {
            if (! at (i, "<!--") && ! at (i, "<![CDATA["))
                return true;
        }
        else if (next == '?')
        {
            if (elements > 0)
                return true;
        }
        else if (next != '/' && ++elements > maxElements)
        {
            return true;
        }
    }
    return false;
}
}

std::unique_ptr<juce::XmlElement> parseXmlUtf8 (const char* text, std::size_t numBytes, int maxElements)
{
    if (text == nullptr)
        return nullptr;
    const auto length = strnlen (text, numBytes);
    if (length == 0 || length > static_cast<std::size_t> (std::numeric_limits<int>::max())
        || ! isValidUtf8 (text, length) || isOutsideOurShape (text, length, maxElements))
        return nullptr;
    return juce::XmlDocument::parse (juce::String::fromUTF8 (text, static_cast<int> (length)));
}

std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;   // "VC2!"
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (length <= 0)   // zero, or the top bit set
        return nullptr;
    return parseXmlUtf8 (static_cast<const char*> (data) + 8, static_cast<std::size_t> (juce::jmin (sizeInBytes - 8, length)));
}

namespace
{
bool hasTextNodes (const juce::XmlElement& e)
{
    for (auto* child : e.getChildIterator())
        if (child->isTextElement() || hasTextNodes (*child))
            return true;
    return false;
}

void removeTextNodes (juce::XmlElement& e)
{
    for (int i = e.getNumChildElements(); --i >= 0;)
    {
        auto* child = e.getChildElement (i);
        if (child->isTextElement())
            e.removeChildElement (child, true);
        else
            removeTextNodes (*child);
    }
}
}

void xmlToStateBlock (const juce::XmlElement& element, juce::MemoryBlock& destination)
{
    const juce::XmlElement* source = &element;
    std::unique_ptr<juce::XmlElement> copy;
    if (hasTextNodes (element))
    {
        copy = std::make_unique<juce::XmlElement> (element);
        removeTextNodes (*copy);
        source = copy.get();
    }
    const auto text = source->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto numBytes = text.getNumBytesAsUTF8();
    destination.setSize (8 + numBytes + 1, true);
    auto* out = static_cast<char*> (destination.getData());
    const juce::uint32 magic = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (0x21324356)); // "VC2!"
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (numBytes));
    std::memcpy (out, &magic, 4);
    std::memcpy (out + 4, &length, 4);
    std::memcpy (out + 8, text.toRawUTF8(), numBytes);
    out[8 + numBytes] = 0;
}
