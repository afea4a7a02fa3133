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
    return data.writeSources() ? 0 : 1;
}
