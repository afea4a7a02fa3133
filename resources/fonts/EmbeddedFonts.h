#pragma once

#include <juce_graphics/juce_graphics.h>

// Liberation Sans (SIL Open Font License; Arial's metrics), embedded because JUCE on Linux draws
// no text at all when a requested family is missing. Every sans-serif or "Arial" request of the
// editor, and every label the image generator paints, lands on these faces.
namespace EmbeddedFonts
{
    // The face for a style; never null.
    juce::Typeface::Ptr sans (bool bold, bool italic = false);

    // The face that should draw a font: the embedded one with the font's style.
    juce::Typeface::Ptr forFont (const juce::Font& font);

    // A font of the embedded face at a height.
    juce::Font font (float height, bool bold = false);
}
