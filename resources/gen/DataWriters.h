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
    bool writeSources() const;

private:
    struct Entry { std::string symbol, fileName; Bytes bytes; };
    std::string folder;
    std::vector<Entry> entries;
    bool ok = true;
};
}
