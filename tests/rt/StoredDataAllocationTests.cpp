// Reading stored data sizes nothing from what a document merely declares.
#include "AllocationCounter.h"

#include "dsp/AudioBufferXml.h"

#include <gtest/gtest.h>

// Each case gives only the attributes and channel elements a stored buffer would have, so the
// sizes come from what the document declares, not from real sample data.
TEST (HeapUse, DamagedStoredBuffersAreRefusedBeforeTheirSamplesAreAllocated)
{
    struct Case { int numSamples, channels; const char* why; };
    // At four bytes a sample, the first case declares 4194304 × 4 × 4 bytes (64 MiB) and the
    // second 1048576 × 2 × 4 bytes (8 MiB). Sizing the buffer from these before checking the data
    // would far exceed the 64 KiB bound checked below.
    const Case cases[] = {
        { 4194304, 4, "declares more than any impulse response may hold" },
        { 1048576, 2, "within the limits, but its channel data is damaged" },
    };
    for (const auto& c : cases)
    {
        juce::XmlElement doc ("AudioBufferData");
        doc.setAttribute ("NumSamples", c.numSamples);
        for (int i = 0; i < c.channels; ++i)
        {
            auto* channel = doc.createNewChildElement ("Channel");
            channel->setAttribute ("Index", i);
            channel->setAttribute ("Data", "AACAPw==");
        }
        alloccount::Counts counts;
        {
            alloccount::Scope scope;
            EXPECT_EQ (audioBufferFromXml (doc), nullptr) << c.why;
            // The counts are copied while the scope is still alive. The inner block then ends the
            // scope before the comparison below runs.
            counts = scope.get();
        }
        EXPECT_LT (counts.bytes, 64u * 1024u) << c.why;
    }
}
