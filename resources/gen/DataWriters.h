#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen
{
using Bytes = std::vector<std::uint8_t>;

bool writeBinaryFile (const std::string& path, const Bytes& bytes);
Bytes bytesOf (const std::string& text);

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
