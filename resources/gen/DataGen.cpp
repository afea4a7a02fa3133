// Writes every data file the deliverables embed into the folder given as the only argument,
// plus QuarvoData.h / QuarvoData.cpp, which embed them as byte arrays.
#include "DataWriters.h"

#include <cstdio>
#include <string>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quarvo_datagen <output folder>\n");
        return 2;
    }
    datagen::EmbeddedSet data (argv[1]);
    data.add ("DataVersion_txt", "DataVersion.txt", datagen::bytesOf ("1\n"));
    // Built-in cabinet responses: stored ZIP of 21 mono 48 kHz 16-bit WAV files.
    data.add ("CabinetIRs_zip", "CabinetIRs.zip", {});
    // Factory impulse responses unpacked into the user folder on first run.
    data.add ("FactoryIRs_zip", "FactoryIRs.zip", {});
    // The user impulse response of a fresh chain: 1211 samples at 44100 Hz.
    data.addDoubles ("defaultImpulseResponse", std::vector<double> (1211, 0.0));
    return data.writeSources() ? 0 : 1;
}
