#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen
{
using Bytes = std::vector<std::uint8_t>;

bool writeBinaryFile (const std::string& path, const Bytes& bytes);

// Collects the embedded files: each is written to the output folder under its file name and
// becomes QuarvoData::<symbol> / QuarvoData::<symbol>Size in the generated sources.
class EmbeddedSet
{
public:
    explicit EmbeddedSet (std::string outputFolder) : folder (std::move (outputFolder)) {}
    bool add (const std::string& symbol, const std::string& fileName, const Bytes& bytes);
    // A constant list of doubles, written with twelve significant digits.
    void addDoubles (const std::string& symbol, const std::vector<double>& values);
    bool writeSources() const;

private:
    struct Entry { std::string symbol, fileName; Bytes bytes; };
    struct DoubleList { std::string symbol; std::vector<double> values; };
    std::string folder;
    std::vector<Entry> entries;
    std::vector<DoubleList> doubleLists;
    bool ok = true;
};
}

namespace datagen
{
// A RIFF/WAVE file with exactly two chunks, "fmt " (16 bytes, PCM) and "data": mono, 16 bits.
Bytes makeWav16Mono (const std::vector<std::int16_t>& samples, std::uint32_t sampleRate);

// Builds a ZIP archive in memory: entries in the order added, sizes in the local headers (no data
// descriptors), one fixed time stamp so every build writes the same bytes.
class ZipWriter
{
public:
    enum class Method { stored, deflate };

    // Adds a central-directory NTFS time-stamp field to every entry, as common Windows archivers do.
    explicit ZipWriter (bool ntfsTimesInDirectory = false) : ntfsTimes (ntfsTimesInDirectory) {}

    bool addFile (const std::string& name, const Bytes& content, Method method);
    void addFolder (const std::string& name); // name ends with '/'
    Bytes finish() const;

private:
    struct Item
    {
        std::string name;
        std::uint16_t method, versionNeeded;
        std::uint32_t crc, compressedSize, size, localOffset, externalAttributes;
    };
    void addEntry (const std::string& name, const Bytes& stored, std::uint16_t method, std::uint32_t crc,
                   std::uint32_t size, std::uint32_t externalAttributes);

    bool ntfsTimes;
    Bytes body;
    std::vector<Item> items;
};
}
