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

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>

namespace
{
using namespace art;

// Runs jobs on every core. Painting needs no shared state beyond the texture tiles (which guard
// themselves) and the embedded faces' glyphs, loaded before the first job (see prepareFonts).
class Jobs
{
public:
    Jobs() : pool (juce::jlimit (1, 16, juce::SystemStats::getNumCpus())) {}

    void add (std::function<void()> job) { pool.addJob (std::move (job)); }

    void finish()
    {
        while (pool.getNumJobs() > 0)
            juce::Thread::sleep (2);
    }

private:
    juce::ThreadPool pool;
};

std::atomic<bool> writeFailed { false };
std::mutex folderLock;

void put (const juce::Image& image, const juce::File& file, int level = 6)
{
    {
        // Two threads making the same parent folders at once would make one of them fail.
        const std::lock_guard<std::mutex> guard (folderLock);
        file.getParentDirectory().createDirectory();
    }
    if (! writePng (image, file, level))
        writeFailed = true;
}

int thumbWidth (const ModelLayout& m)
{
    return juce::roundToInt (static_cast<double> (m.width) * thumbHeight / m.height);
}

// Everything printed must be plain ASCII: the glyphs of those characters are loaded before the
// painting threads start, and a glyph loaded later would be loaded by several threads at once.
bool printable (const juce::String& t)
{
    return t.containsOnly (" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
}

bool allPrintable (const std::vector<ModelLayout>& models)
{
    for (const auto& m : models)
    {
        if (! printable (m.name) || ! printable (m.speakers))
            return false;
        for (const auto& c : m.controls)
            if (! printable (c.label))
                return false;
        for (const auto& caption : m.rowCaptions)
            if (! printable (caption.first))
                return false;
    }
    return true;
}

// A face as the editor shows it with the power on: knobs at mid travel, the first channel chosen.
juce::Image withControls (const ModelLayout& m, const juce::Image& face, float s, const std::map<juce::String, juce::Image>& controls)
{
    juce::Image out = face.createCopy();
    juce::Graphics g (out);
    g.addTransform (juce::AffineTransform::scale (s));
    auto find = [&] (const juce::String& name) {
        const auto it = controls.find (name);
        return it != controls.end() ? it->second : juce::Image();
    };
    for (const auto& c : m.controls)
    {
        const auto b = c.bounds;
        if (c.kind == ControlKind::knob)
        {
            const auto strip = find (c.image);
            const int px = strip.getWidth();
            g.drawImage (strip, b.getX(), b.getY(), b.getWidth(), b.getHeight(), 0, px * (knobFrames / 2), px, px);
            continue;
        }
        const bool on = c.kind == ControlKind::powerSwitch || c.kind == ControlKind::powerLamp || c.channel == 0;
        g.drawImage (find (on ? c.onImage : c.offImage), b.toFloat());
    }
    if (m.type == 2)
    {
        // The cabinet panel's own controls: three dials with value boxes, captions, power switch.
        const auto dial = dialImage (92, s), pointer = dialPointerImage (92, s);
        const char* captions[] = { "Presence", "LPF", "HPF" };
        const char* values[] = { "0.0 dB", "8.0 kHz", "80 Hz" };
        const juce::Rectangle<float> captionAreas[] = { { 337, 68, 75, 16 }, { 494, 68, 35, 16 }, { 625, 68, 35, 16 } };
        const float xs[] = { 280, 420, 550 };
        for (int i = 0; i < 3; ++i)
        {
            const juce::Rectangle<float> square (xs[i], 25, 70, 70);
            g.drawImage (dial, square);
            g.drawImage (pointer, square);
            g.setColour (juce::Colour (0xff555555));
            g.fillRect (xs[i] + 70, 51.0f, 50.0f, 18.0f);
            text (g, values[i], { xs[i] + 70, 51.0f, 50.0f, 18.0f }, 11.0f, false, juce::Colours::white);
            text (g, captions[i], captionAreas[i], 14.0f, true, m.darkCaptions ? juce::Colours::black : juce::Colours::white);
        }
        g.drawImage (find ("Switch/switch-h-on.png"), { 717, 45, 39, 24 });
    }
    return out;
}

struct SheetEntry
{
    juce::String name;
    juce::Image face, thumb;
};

// Every face with its controls, its thumbnail and its name, in rows of three.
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

// The filmstrip of a knob image name ("Knob/Amp/chrome-44.png": style and size from the name).
juce::Image knobFromName (const juce::String& name, float s)
{
    const auto file = name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false);
    const auto style = file.upToLastOccurrenceOf ("-", false, false);
    const int size = file.fromLastOccurrenceOf ("-", false, false).getIntValue();
    return knobFilmstrip (style == "knob" ? "pedal" : style, size, s, knobFrames);
}

juce::Image switchFromName (const juce::String& name, float s)
{
    int w = 0, h = 0;
    return switchImage (name.fromLastOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false), s, w, h);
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
    if (! allPrintable (models))
    {
        std::fprintf (stderr, "quarvo_artgen: a name or label holds a character outside printable ASCII\n");
        return 1;
    }
    prepareFonts();

    // Stale images of an older table must not linger in the folder the build copies.
    out.getChildFile ("Images@1x").deleteRecursively();
    out.getChildFile ("Images").deleteRecursively();
    review.deleteRecursively();
    review.createDirectory();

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

    const float scales[] = { 1.0f, 2.0f };
    auto setOf = [&] (float s) { return out.getChildFile (s < 2.0f ? "Images@1x" : "Images"); };
    Jobs jobs;

    // First the controls (the models' thumbnails and the contact sheets show them), then the rest.
    std::map<juce::String, juce::Image> controls[2];
    for (int si = 0; si < 2; ++si)
    {
        for (const auto& name : knobImages)
            controls[si][name] = {};
        for (const auto& name : switchImages)
            controls[si][name] = {};
    }
    for (int si = 0; si < 2; ++si)
        for (auto& [name, image] : controls[si])
        {
            const float s = scales[si];
            jobs.add ([&, s, name = name, image = &image] {
                *image = knobImages.count (name) > 0 ? knobFromName (name, s) : switchFromName (name, s);
                put (*image, setOf (s).getChildFile (name));
            });
        }
    for (const float s : scales)
    {
        const auto set = setOf (s);
        jobs.add ([=] { put (paintBackground (s), set.getChildFile ("Background.png")); });
        jobs.add ([=] { put (paintTopBar (s), set.getChildFile ("Panel/top.png")); });
        jobs.add ([=] { put (paintBottomBar (s), set.getChildFile ("Panel/bottom.png")); });
        jobs.add ([=] { put (meterImage (102, 17, 23, s), set.getChildFile ("Meter/level.png")); });
        jobs.add ([=] { put (knobFilmstrip ("bottom", 64, s, knobFrames), set.getChildFile ("Knob/Bottom/bottom.png")); });
        jobs.add ([=] { put (dialImage (92, s), set.getChildFile ("Knob/IRLoader/background.png")); });
        jobs.add ([=] { put (dialPointerImage (92, s), set.getChildFile ("Knob/IRLoader/knob.png")); });
        jobs.add ([=] {
            const auto irLoader = paintIRLoader (s);
            put (irLoader, set.getChildFile ("IRLoader/IRLoader.png"));
            put (reduce (irLoader, juce::roundToInt (123 * s), juce::roundToInt (thumbHeight * s)), set.getChildFile ("IRLoader/thumb.png"));
        });
    }
    jobs.finish();

    std::vector<SheetEntry> sheets[2];
    for (int si = 0; si < 2; ++si)
    {
        sheets[si].resize (models.size());
        for (size_t i = 0; i < models.size(); ++i)
        {
            const float s = scales[si];
            jobs.add ([&, s, si, i] {
                const auto& m = models[i];
                const auto set = setOf (s);
                const auto face = paintFace (m, s);
                put (face, set.getChildFile (m.background));
                auto shown = face;
                if (m.backgroundOn.isNotEmpty())
                {
                    shown = paintLit (m, s, face);
                    put (shown, set.getChildFile (m.backgroundOn));
                }
                // The thumbnail is the face as the editor shows it, reduced.
                const auto full = withControls (m, shown, s, controls[si]);
                const auto thumb = reduce (full, juce::roundToInt (thumbWidth (m) * s), juce::roundToInt (thumbHeight * s));
                put (thumb, set.getChildFile (m.thumbnail));
                sheets[si][i] = { m.name, full, thumb };
            });
        }
    }
    jobs.finish();

    // One sheet per kind of model and scale; they are for review only, so quick to compress.
    for (int si = 0; si < 2; ++si)
        for (int type = 1; type <= 3; ++type)
            jobs.add ([&, si, type] {
                std::vector<SheetEntry> entries;
                for (size_t i = 0; i < models.size(); ++i)
                    if (models[i].type == type)
                        entries.push_back (sheets[si][i]);
                const juce::String kind = type == 1 ? "amps" : type == 2 ? "cabinets" : "pedals";
                put (contactSheet (entries, scales[si]), review.getChildFile ("contact-sheet-" + kind + (si == 0 ? "@1x.png" : ".png")), 1);
            });
    const auto catalogue = buildCatalogue (models);
    const bool written = catalogue->writeTo (out.getChildFile ("QuarvoAmp.xml"));
    jobs.finish();

    if (writeFailed || ! written)
    {
        std::fprintf (stderr, "quarvo_artgen: could not write into %s\n", out.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
