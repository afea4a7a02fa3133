/*
 * Turns a style request into one of four Liberation Sans faces built from embedded font data on
 * first call to sans; forFont and font both route through sans, so every text request shares those
 * same four typefaces.
 */
#include "EmbeddedFonts.h"
#include "QuarvoFontData.h"

namespace EmbeddedFonts
{
    juce::Typeface::Ptr sans (bool bold, bool italic)
    {
        // Built once; Typeface::Ptr is reference counted and the faces live for the process.
        static const juce::Typeface::Ptr faces[4] = {
            juce::Typeface::createSystemTypefaceFor (QuarvoFontData::LiberationSansRegular_ttf,
                                                     (size_t) QuarvoFontData::LiberationSansRegular_ttfSize),
            juce::Typeface::createSystemTypefaceFor (QuarvoFontData::LiberationSansBold_ttf,
                                                     (size_t) QuarvoFontData::LiberationSansBold_ttfSize),
            juce::Typeface::createSystemTypefaceFor (QuarvoFontData::LiberationSansItalic_ttf,
                                                     (size_t) QuarvoFontData::LiberationSansItalic_ttfSize),
            juce::Typeface::createSystemTypefaceFor (QuarvoFontData::LiberationSansBoldItalic_ttf,
                                                     (size_t) QuarvoFontData::LiberationSansBoldItalic_ttfSize),
        };
        // Bold adds 1 and italic adds 2, matching the array order: bold italic gives 1 + 2 = 3,
        // the BoldItalic face.
        return faces[(bold ? 1 : 0) + (italic ? 2 : 0)];
    }

    juce::Typeface::Ptr forFont (const juce::Font& f)
    {
        // Only the font's bold and italic flags choose the face; its family name is ignored.
        return sans (f.isBold(), f.isItalic());
    }

    juce::Font font (float height, bool bold)
    {
        // italic takes its default of false here, so this only yields the regular or bold upright
        // face.
        return juce::Font (sans (bold)).withHeight (height);
    }
}
