// Every seed and every input that once crashed a fuzz target runs through the same target on
// each ordinary test run, so a fixed crash stays fixed.
#include "FuzzTargets.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cstdio>
#include <ostream>

namespace fuzz
{
void PrintTo (const Target& t, std::ostream* os) { *os << t.name; }
}

namespace
{
juce::Array<juce::File> inputsOf (const char* folder, const char* target)
{
    auto dir = juce::File (QUARVO_FUZZ_DIR).getChildFile (folder).getChildFile (target);
    auto files = dir.findChildFiles (juce::File::findFiles, false, "*");
    files.removeIf ([] (const juce::File& f) { return f.getFileName().startsWithChar ('.'); });
    files.sort();
    return files;
}

void replay (const fuzz::Target& target, const juce::File& file)
{
    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
    // A crash ends the process: name the input first so the log shows which one it was.
    std::fprintf (stderr, "replaying %s\n", file.getFullPathName().toRawUTF8());
    target.run (static_cast<const std::uint8_t*> (data.getData()), data.getSize());
}

class FuzzReplay : public ::testing::TestWithParam<fuzz::Target> {};
}

TEST_P (FuzzReplay, SeedCorpusAndCrashersRunCleanly)
{
    const auto& target = GetParam();
    const auto seeds = inputsOf ("corpus", target.name);
    EXPECT_FALSE (seeds.isEmpty()) << "no seed corpus for " << target.name;
    for (const auto& f : seeds)
        replay (target, f);
    for (const auto& f : inputsOf ("crashers", target.name))
        replay (target, f);
}

INSTANTIATE_TEST_SUITE_P (Targets, FuzzReplay, ::testing::ValuesIn (fuzz::kTargets),
                          [] (const auto& info) { return std::string (info.param.name); });
