// libFuzzer entry of one target; QUARVO_FUZZ_TARGET names it (an index into fuzz::kTargets).
#include "FuzzTargets.h"
#include "TemporaryHome.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    useTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    return fuzz::kTargets[QUARVO_FUZZ_TARGET].run (data, size);
}
