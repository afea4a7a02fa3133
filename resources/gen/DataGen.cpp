// Writes every data file the deliverables embed into the folder given as the only argument,
// plus QuarvoData.h / QuarvoData.cpp, which embed them as byte arrays.
#include "CabinetSynth.h"
#include "DataWriters.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
datagen::Bytes cabinetWav (const datagen::NamedCabinet& c)
{
    return datagen::makeWav16Mono (datagen::toPcm16 (datagen::synthesiseCabinet (c.voice, 48000.0, c.frames)), 48000);
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quarvo_datagen <output folder>\n");
        return 2;
    }
    using datagen::ZipWriter;
    datagen::EmbeddedSet data (argv[1]);

    // Built-in cabinet responses: stored ZIP of 21 mono 48 kHz 16-bit WAV files, by name.
    {
        std::vector<const datagen::NamedCabinet*> sorted;
        for (const auto& c : datagen::builtInCabinets())
            sorted.push_back (&c);
        std::sort (sorted.begin(), sorted.end(),
                   [] (auto* a, auto* b) { return std::string (a->name) < std::string (b->name); });
        ZipWriter zip (true);
        for (const auto* c : sorted)
            zip.addFile (c->name, cabinetWav (*c), ZipWriter::Method::stored);
        data.add ("CabinetIRs_zip", "CabinetIRs.zip", zip.finish());
    }

    // Factory impulse responses unpacked into the user folder on first run.
    {
        ZipWriter zip;
        zip.addFolder ("Impulse Responses/");
        bool ok = true;
        for (const auto& c : datagen::factoryCabinets())
            ok = zip.addFile (std::string ("Impulse Responses/") + c.name, cabinetWav (c), ZipWriter::Method::deflate) && ok;
        if (! ok)
        {
            std::fprintf (stderr, "quarvo_datagen: deflate failed\n");
            return 1;
        }
        data.add ("FactoryIRs_zip", "FactoryIRs.zip", zip.finish());
    }

    // The user impulse response of a fresh chain: 1211 samples at 44100 Hz.
    data.addDoubles ("defaultImpulseResponse", datagen::makeDefaultImpulseResponse());
    return data.writeSources() ? 0 : 1;
}
