// Paints every image of the editor and writes the model catalogue:
//   quarvo_artgen <resource folder> <review folder>
// The resource folder receives "QuarvoAmp.xml", "Images@1x/" and "Images/" (the same names drawn
// at twice the pixels); the review folder receives the contact sheets. Same bytes every run.
#include "ArtCatalogue.h"
#include "ArtControls.h"
#include "ArtFaces.h"
#include "ArtLayout.h"
#include "ArtPng.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <map>
#include <set>

namespace
{
using namespace art;

// PNG encoding is most of the work; it runs on a few threads while painting goes on.
class Writer
{
public:
    Writer() : pool (juce::jlimit (1, 4, juce::SystemStats::getNumCpus())) {}

    void write (const juce::Image& image, const juce::File& file)
    {
        pool.addJob ([image, file, this] {
            file.getParentDirectory().createDirectory();
            if (! writePng (image, file))
                failed = true;
        });
    }

    bool finish()
    {
        while (pool.getNumJobs() > 0)
            juce::Thread::sleep (5);
        return ! failed;
    }

private:
    juce::ThreadPool pool;
    std::atomic<bool> failed { false };
};

int thumbWidth (const ModelLayout& m)
{
    return juce::roundToInt (static_cast<double> (m.width) * thumbHeight / m.height);
}

struct SheetEntry
{
    juce::String name;
    juce::Image face, thumb;
};

// Every face with its thumbnail and name, in rows of three.
juce::Image contactSheet (const std::vector<SheetEntry>& entries, float s)
{
    const int cellW = 420, cellH = 260, cols = 3;
    const int rows = static_cast<int> ((entries.size() + cols - 1) / cols);
    Canvas cv (cellW * cols + 20, cellH * rows + 20, s);
    auto& g = *cv.g;
    g.fillAll (juce::Colour (0xff16181c));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const float x = 10.0f + static_cast<float> ((int) i % cols * cellW), y = 10.0f + static_cast<float> ((int) i / cols * cellH);
        const auto faceArea = juce::Rectangle<float> (x + 10.0f, y + 10.0f, cellW - 20.0f, 172.0f);
        g.drawImage (e.face, faceArea, juce::RectanglePlacement::centred);
        // Thumbnails at their own size (pixels of this scale)
        const float tw = e.thumb.getWidth() / s, th = e.thumb.getHeight() / s;
        g.drawImage (e.thumb, { x + 10.0f, y + 190.0f, tw, th });
        text (g, e.name, { x + 20.0f + tw, y + 196.0f, cellW - 40.0f - tw, 18.0f }, 14.0f, true, juce::Colour (0xffd3d3d3),
              juce::Justification::centredLeft);
    }
    return cv.image;
}
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: quarvo_artgen <resource folder> <review folder>\n");
        return 2;
    }
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File review (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    std::vector<ModelLayout> models;
    try
    {
        models = buildModelLayouts();
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "quarvo_artgen: %s\n", e.what());
        return 1;
    }

    Writer writer;
    // Stale images of an older table must not linger in the folder the build copies.
    out.getChildFile ("Images@1x").deleteRecursively();
    out.getChildFile ("Images").deleteRecursively();

    // Knob filmstrips and switch faces the table refers to, plus the fixed ones.
    std::set<juce::String> knobImages, switchImages = {
        "Switch/switch-ir-on.png", "Switch/switch-ir-off.png", "Switch/switch-h-on.png", "Switch/switch-h-off.png",
        "Switch/bottom-switch-on.png", "Switch/bottom-switch-off.png" };
    for (const auto& m : models)
        for (const auto& c : m.controls)
        {
            if (c.image.isNotEmpty()) knobImages.insert (c.image);
            if (c.onImage.isNotEmpty()) switchImages.insert (c.onImage);
            if (c.offImage.isNotEmpty()) switchImages.insert (c.offImage);
        }

    for (const float s : { 1.0f, 2.0f })
    {
        const auto set = out.getChildFile (s < 2.0f ? "Images@1x" : "Images");
        auto put = [&] (const juce::Image& img, const juce::String& name) { writer.write (img, set.getChildFile (name)); };

        put (paintBackground (s), "Background.png");
        put (paintTopBar (s), "Panel/top.png");
        put (paintBottomBar (s), "Panel/bottom.png");
        put (meterImage (102, 17, 23, s), "Meter/level.png");
        put (knobFilmstrip ("bottom", 64, s, knobFrames), "Knob/Bottom/bottom.png");
        put (dialImage (92, s), "Knob/IRLoader/background.png");
        put (dialPointerImage (92, s), "Knob/IRLoader/knob.png");
        const auto irLoader = paintIRLoader (s);
        put (irLoader, "IRLoader/IRLoader.png");
        put (reduce (irLoader, juce::roundToInt (123 * s), juce::roundToInt (thumbHeight * s)), "IRLoader/thumb.png");

        for (const auto& name : knobImages)
        {
            // "Knob/Amp/chrome-56.png": style and size from the name.
            const auto file = name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
            const auto style = file.upToLastOccurrenceOf ("-", false, false);
            const int size = file.fromLastOccurrenceOf ("-", false, false).getIntValue();
            put (knobFilmstrip (style == "knob" ? "pedal" : style, size, s, knobFrames), name);
        }
        for (const auto& name : switchImages)
        {
            int w = 0, h = 0;
            const auto file = name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
            put (switchImage (file, s, w, h), name);
        }

        std::vector<SheetEntry> sheet;
        for (const auto& m : models)
        {
            const auto face = paintFace (m, s, false);
            put (face, m.background);
            auto shown = face;
            if (m.backgroundOn.isNotEmpty())
            {
                shown = paintLit (m, s, face);
                put (shown, m.backgroundOn);
            }
            const auto thumb = reduce (shown, juce::roundToInt (thumbWidth (m) * s), juce::roundToInt (thumbHeight * s));
            put (thumb, m.thumbnail);
            sheet.push_back ({ m.name, shown, thumb });
        }
        writer.write (contactSheet (sheet, s), review.getChildFile (s < 2.0f ? "contact-sheet@1x.png" : "contact-sheet.png"));
    }

    const auto catalogue = buildCatalogue (models);
    const bool written = catalogue->writeTo (out.getChildFile ("QuarvoAmp.xml"));
    if (! writer.finish() || ! written)
    {
        std::fprintf (stderr, "quarvo_artgen: could not write into %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
