#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// Writes an ARGB image as an 8-bit RGBA PNG. A low deflate effort keeps the build fast; the
// files stay deterministic (no time or text chunks).
bool writePng (const juce::Image& image, const juce::File& file);
}
