#pragma once

#include "core/ChainState.h"

#include <juce_core/juce_core.h>

namespace coretest
{
// A state block of the given XML text.
inline juce::MemoryBlock blockFromXml (const juce::String& text)
{
    juce::MemoryBlock block;
    const auto xml = juce::parseXML (text);
    if (xml != nullptr)
        chainText::writeStateBlock (*xml, block);
    return block;
}

// The one-line text inside a state block.
inline juce::String textOfBlock (const juce::MemoryBlock& block)
{
    if (block.getSize() <= 9)
        return {};
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize() - 9));
}

inline juce::String presetText (const ChainState& s)
{
    juce::MemoryBlock block;
    chainText::writeStateBlock (*s.createXml (true), block);
    return textOfBlock (block);
}
}
