// The data the deliverables embed: the cabinet archive, the factory impulse-response archive and
// the default user impulse response.
#include "dsp/CabProcessor.h"

#include <QuarvoData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
// A file name with the number of 16-bit mono frames its data must hold. In kCabinets the index is
// the identifier minus 801, so its 21 rows cover identifiers 801 to 821.
struct ExpectedFile
{
    const char* name;
    int frames;
};

// The cabinet table, by identifier from 801.
const ExpectedFile kCabinets[] = {
    { "DARK LUX 1x12.wav", 968 },   { "GER V30 4x12.wav", 1440 },   { "VOXY TB 2x12.wav", 1440 },
    { "BRIT TRAD 4x12.wav", 1427 }, { "WORK MAN 4x10.wav", 1144 },  { "JAZZ TWIN 2x12.wav", 1019 },
    { "USA RECT 4x12.wav", 1440 },  { "MK BASS 2x10.wav", 912 },    { "FREE CAB 2x12.wav", 1170 },
    { "BASE MAN 2x12.wav", 1465 },  { "AREA 65 4x12.wav", 1429 },   { "BIG SV 8x10.wav", 1440 },
    { "HIWY VINT 4x12.wav", 1440 }, { "ADAM TOP 4x10.wav", 959 },   { "BOG V30 4x12.wav", 1440 },
    { "SILV TWIN 2x12.wav", 896 },  { "DIZZ V30 4x12.wav", 927 },   { "ALU BASS 4x10.wav", 1440 },
    { "ADAM BTM 1x15.wav", 988 },   { "BRIT JUBY 2x12.wav", 936 },  { "GER TRIP 4x12.wav", 979 },
};

// The factory archive after its folder entry, in archive order.
const ExpectedFile kFactory[] = {
    { "Impulse Responses/Area 51 2x12.wav", 1104 },       { "Impulse Responses/Black Twin 2x12.wav", 912 },
    { "Impulse Responses/British Green 4x12.wav", 1440 }, { "Impulse Responses/Dizzle V30 4x12.wav", 927 },
    { "Impulse Responses/Dumbell 4x12.wav", 1447 },       { "Impulse Responses/Fridge 8x10.wav", 1440 },
    { "Impulse Responses/German V30 4x12.wav", 1440 },    { "Impulse Responses/Highway Vintage 4x12.wav", 1440 },
    { "Impulse Responses/Jazz Clean 2x12.wav", 1019 },    { "Impulse Responses/USA King 4x12.wav", 1440 },
    { "Impulse Responses/Voxy 30 2x12.wav", 1440 },       { "Impulse Responses/Worker 4x10.wav", 1144 },
};

// Little-endian readers, as ZIP and WAV store their fields; le32 joins two 16-bit halves.
std::uint32_t le16 (const unsigned char* p) { return p[0] | (p[1] << 8u); }
std::uint32_t le32 (const unsigned char* p) { return le16 (p) | (le16 (p + 2) << 16u); }

struct DirectoryEntry
{
    std::string name;
    std::uint32_t method, compressedSize, size;
};

// Reads the central directory straight from the bytes (the framework's reader hides the method).
std::vector<DirectoryEntry> readDirectory (const unsigned char* zip, int size)
{
    std::vector<DirectoryEntry> list;
    // This assumes the end-of-central-directory record fills the last 22 bytes, as it does when
    // the archive has no comment; with a comment the signature check fails and the list is empty.
    const unsigned char* end = zip + size - 22;
    if (size < 22 || le32 (end) != 0x06054b50u)
        return list;
    // In that record, offset 10 holds the total entry count and offset 16 holds the offset of the
    // central directory from the start of the archive.
    const auto count = le16 (end + 10);
    const unsigned char* p = zip + le32 (end + 16);
    // Stops at the count, at a header that would run past the end record, or at a wrong signature,
    // and returns what was read up to that point.
    for (std::uint32_t i = 0; i < count && p + 46 <= end && le32 (p) == 0x02014b50u; ++i)
    {
        const auto nameLength = le16 (p + 28);
        // In a central directory header, offset 10 holds the method (0 stored, 8 deflated), 20 the
        // compressed size, 24 the uncompressed size and 28 the name length. The name starts at
        // byte 46.
        list.push_back ({ std::string (reinterpret_cast<const char*> (p + 46), nameLength),
                          le16 (p + 10), le32 (p + 20), le32 (p + 24) });
        // Steps over the 46 fixed bytes plus the variable name, extra field and comment, whose
        // lengths are at offsets 28, 30 and 32.
        p += 46 + nameLength + le16 (p + 30) + le16 (p + 32);
    }
    return list;
}

// Every entry's content, through the framework's reader as the product reads it.
std::vector<juce::MemoryBlock> readContents (const unsigned char* zip, int size)
{
    // With false the stream reads the embedded bytes directly and makes no copy of them.
    juce::MemoryInputStream stream (zip, static_cast<size_t> (size), false);
    juce::ZipFile archive (stream);
    std::vector<juce::MemoryBlock> contents;
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        juce::MemoryBlock block;
        // An entry that cannot be opened still adds an empty block, so the indices stay aligned
        // with the archive's entries.
        if (std::unique_ptr<juce::InputStream> in { archive.createStreamForEntry (i) })
            in->readIntoMemoryBlock (block);
        contents.push_back (block);
    }
    return contents;
}

// A RIFF/WAVE PCM mono 48000 Hz 16-bit file with only "fmt " (16 bytes) and "data" chunks.
void expectWavLayout (const juce::MemoryBlock& wav, int frames, const std::string& name)
{
    SCOPED_TRACE (name);
    // The size is checked with ASSERT so that the function returns before reading header bytes
    // from a buffer that is too short. For example, 968 frames need 44 + 1936 = 1980 bytes.
    ASSERT_EQ (wav.getSize(), static_cast<size_t> (44 + 2 * frames));
    const auto* b = static_cast<const unsigned char*> (wav.getData());
    EXPECT_EQ (0, std::memcmp (b, "RIFF", 4));
    // The RIFF size counts everything after the first 8 bytes: 36 + 1936 = 1972 for 968 frames.
    EXPECT_EQ (le32 (b + 4), static_cast<std::uint32_t> (36 + 2 * frames));
    EXPECT_EQ (0, std::memcmp (b + 8, "WAVEfmt ", 8));
    EXPECT_EQ (le32 (b + 16), 16u);
    EXPECT_EQ (le16 (b + 20), 1u);      // PCM
    EXPECT_EQ (le16 (b + 22), 1u);      // mono
    EXPECT_EQ (le32 (b + 24), 48000u);
    // Byte rate and block align follow from one 16-bit channel: 48000 x 2 = 96000 bytes a second,
    // 2 bytes a frame.
    EXPECT_EQ (le32 (b + 28), 96000u);
    EXPECT_EQ (le16 (b + 32), 2u);
    EXPECT_EQ (le16 (b + 34), 16u);
    EXPECT_EQ (0, std::memcmp (b + 36, "data", 4));
    EXPECT_EQ (le32 (b + 40), static_cast<std::uint32_t> (2 * frames));
}
}

TEST (EmbeddedData, CabinetArchiveHoldsTheTableStoredInAlphabeticalOrder)
{
    std::vector<std::string> names;
    for (const auto& c : kCabinets)
        names.push_back (c.name);
    // std::sort on std::string compares bytes, so this is the order the archive must store: spaces
    // and digits before letters, upper case before lower.
    std::sort (names.begin(), names.end());

    EXPECT_EQ (QuarvoData::CabinetIRs_zipSize, 54606);
    const auto directory = readDirectory (QuarvoData::CabinetIRs_zip, QuarvoData::CabinetIRs_zipSize);
    ASSERT_EQ (directory.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (directory[i].name, names[i]);
        // Method 0 is stored, so compressed and uncompressed sizes must match.
        EXPECT_EQ (directory[i].method, 0u) << names[i];
        EXPECT_EQ (directory[i].compressedSize, directory[i].size) << names[i];
    }

    // Each identifier's name is an entry with its frame count, and the processor asks for it.
    const auto contents = readContents (QuarvoData::CabinetIRs_zip, QuarvoData::CabinetIRs_zipSize);
    ASSERT_EQ (contents.size(), names.size());
    for (int id = 801; id <= 821; ++id)
    {
        const auto& c = kCabinets[id - 801];
        EXPECT_EQ (CabProcessor::getCabinetIRName (id), juce::String (c.name));
        // The contents are in archive order, which the first loop showed to be this sorted order.
        // The position of each name therefore gives its content.
        const auto at = std::find (names.begin(), names.end(), c.name) - names.begin();
        expectWavLayout (contents[static_cast<std::size_t> (at)], c.frames, c.name);
    }
}

TEST (EmbeddedData, FactoryArchiveHoldsTheFolderThenTwelveDeflatedResponses)
{
    const auto directory = readDirectory (QuarvoData::FactoryIRs_zip, QuarvoData::FactoryIRs_zipSize);
    const auto contents = readContents (QuarvoData::FactoryIRs_zip, QuarvoData::FactoryIRs_zipSize);
    ASSERT_EQ (directory.size(), 13u);
    // The folder entry is counted as well, so there are 12 responses plus one folder.
    ASSERT_EQ (contents.size(), 13u);
    EXPECT_EQ (directory[0].name, "Impulse Responses/");
    EXPECT_EQ (directory[0].method, 0u);
    EXPECT_EQ (directory[0].size, 0u);
    for (std::size_t i = 0; i < std::size (kFactory); ++i)
    {
        EXPECT_EQ (directory[i + 1].name, kFactory[i].name);
        // Method 8 is deflate, and each entry must actually shrink.
        EXPECT_EQ (directory[i + 1].method, 8u) << kFactory[i].name;
        EXPECT_LT (directory[i + 1].compressedSize, directory[i + 1].size) << kFactory[i].name;
        expectWavLayout (contents[i + 1], kFactory[i].frames, kFactory[i].name);
    }
}

TEST (EmbeddedData, NoTwoResponsesAreTheSameAcrossBothSets)
{
    std::set<std::string> seen;
    std::size_t total = 0;
    // Both archives are read through the same code the product uses.
    for (const auto& [zip, size] : { std::pair { QuarvoData::CabinetIRs_zip, QuarvoData::CabinetIRs_zipSize },
                                     std::pair { QuarvoData::FactoryIRs_zip, QuarvoData::FactoryIRs_zipSize } })
        for (const auto& wav : readContents (zip, size))
            if (wav.getSize() > 44)
            {
                // Only the sample data after the 44-byte header is compared, so two files with
                // different headers but the same samples still count as duplicates.
                seen.insert (std::string (static_cast<const char*> (wav.getData()) + 44, wav.getSize() - 44));
                ++total;
            }
    // 21 cabinets plus 12 factory responses.
    EXPECT_EQ (total, 33u);
    EXPECT_EQ (seen.size(), total);
}

TEST (EmbeddedData, DefaultImpulseResponseHasItsFixedShape)
{
    const double* v = QuarvoData::defaultImpulseResponse;
    constexpr int n = QuarvoData::defaultImpulseResponseSize;
    ASSERT_EQ (n, 1211);
    // The first twelve samples must match these exactly, not just closely.
    const double onset[12] = { 0.329707145691, 0.92210829258, 0.999999880791, 0.457129836082,
                               0.0443344116211, -0.0718307495117, -0.251127719879, -0.554811477661,
                               -0.619452238083, -0.255723118782, 0.10272860527, 0.0918028354645 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (v[i], onset[i]) << i;

    EXPECT_EQ (std::max_element (v, v + n) - v, 2);
    EXPECT_EQ (std::min_element (v, v + n) - v, 8);
    EXPECT_EQ (std::count (v, v + n, v[2]), 1);
    EXPECT_EQ (std::count (v, v + n, v[8]), 1);

    double energy = 0;
    for (int i = 0; i < n; ++i)
    {
        energy += v[i] * v[i];
        // 8388608 is 2 to the 23rd, so every sample must be a whole multiple of 2^-23, within 5e-6
        // of a step.
        const double steps = v[i] * 8388608.0;
        ASSERT_LE (std::abs (steps - std::round (steps)), 5e-6) << i;
        // The decay is checked in two stages: after index 342 below 0.01, after index 868 below
        // 0.001.
        if (i > 342) ASSERT_LE (std::abs (v[i]), 0.01) << i;
        if (i > 868) ASSERT_LE (std::abs (v[i]), 0.001) << i;
    }
    EXPECT_NEAR (energy, 3.497, 0.0005);

    EXPECT_EQ (v[1201], 0.0);
    EXPECT_EQ (v[1210], 0.0);
    // The last ten samples are indices 1201 to 1210. All stay below 1e-5, and only the two exact
    // zeros at the ends of that range may fall below 1e-7.
    for (int i = n - 10; i < n; ++i)
    {
        EXPECT_LT (std::abs (v[i]), 1e-5) << i;
        if (i != 1201 && i != 1210)
            EXPECT_GT (std::abs (v[i]), 1e-7) << i;
    }
}
