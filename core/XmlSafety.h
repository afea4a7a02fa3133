#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading and writing the chain's XML where the text or the element comes from outside (a host
// chunk, a preset row, a file). The framework's parser reads past the end of its buffer on
// malformed UTF-8 or an entity it does not know, recurses once per nesting level, expands what
// a document type declares (entities, even files it names), and never returns from an element
// holding a processing instruction followed by text; its one-line writer dereferences a null
// line break when a text node stands before an element that has children. These helpers never
// hand it such input.

// True when the bytes are well-formed UTF-8 (no stray continuation, truncated or overlong
// sequence, surrogate or code point above U+10FFFF).
bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept;

// Parses text up to numBytes or its first zero byte; null when it is not valid UTF-8, has far
// more elements than any document of ours, declares a document type, holds a processing
// instruction after the start of its root or an entity other than the predefined ones and
// character references, or is not XML. maxElements bounds the element count (and so the nesting);
// the default suits the chain's documents, the model catalogue passes a larger one.
std::unique_ptr<juce::XmlElement> parseXmlUtf8 (const char* text, std::size_t numBytes, int maxElements = 512);

// The binary state block ("VC2!", little-endian length, one-line XML, zero byte): the same
// header rules as the framework's reader, then parseXmlUtf8. Null when the block is unusable.
std::unique_ptr<juce::XmlElement> xmlFromStateBlock (const void* data, int sizeInBytes);

// Writes the block: "VC2!", the little-endian length of the text, the element on one line
// without an XML declaration, a zero byte (the framework's reader reads it). Text nodes, which
// the chain never writes and its reader ignores, are left out so the writer cannot crash on them.
void xmlToStateBlock (const juce::XmlElement& element, juce::MemoryBlock& destination);
