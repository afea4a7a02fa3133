#pragma once

#include <juce_graphics/juce_graphics.h>

namespace art
{
// Writes an ARGB image as an 8-bit RGBA PNG at a deflate level (1 fast .. 9 small); the files
// stay deterministic (no time or text chunks).
bool writePng (const juce::Image& image, const juce::File& file, int level);
}
