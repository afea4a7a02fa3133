// Steady-state processing never allocates or frees: every amplifier and chain module, while
// knobs move and bypass toggles, at several block sizes.
#include "AllocationCounter.h"

#include "ChainModules.h"
#include "core/SqliteDatabase.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

TEST (AllocationCounter, CatchesEveryKindOfAllocationAndFree)
{
    alloccount::Scope scope;
    auto* p = new std::vector<int> (100);
    delete p;
    EXPECT_EQ (scope.get().allocations, 2u);
    EXPECT_EQ (scope.get().frees, 2u);

    // The C allocator, as C libraries call it (volatile: the calls must really happen).
    void* volatile m = std::malloc (64);
    void* volatile c = std::calloc (4, 16);
    void* volatile r = std::realloc (m, 4096);
    void* a = nullptr;
    ASSERT_EQ (posix_memalign (&a, 64, 256), 0);
    void* volatile b = aligned_alloc (64, 256);
    std::free (r);
    std::free (c);
    std::free (a);
    std::free (b);
    EXPECT_EQ (scope.get().allocations, 2u + 5u);
    EXPECT_EQ (scope.get().frees, 2u + 1u + 4u);
}

TEST (AllocationCounter, SeesHeapUseInsideFFTW)
{
    // An in-place, unaligned, estimated inverse real plan takes scratch memory on every
    // execution (the kind of plan the framework's FFTW back end made for the cabinet): the
    // counter must see that.
    constexpr int n = 512;
    float* data = fftwf_alloc_real (n + 2);
    std::fill (data, data + n + 2, 0.0f);
    fftwf_plan plan = fftwf_plan_dft_c2r_1d (n, reinterpret_cast<fftwf_complex*> (data), data, FFTW_ESTIMATE | FFTW_UNALIGNED);
    alloccount::Counts c;
    {
        alloccount::Scope scope;
        fftwf_execute (plan);
        c = scope.get();
    }
    fftwf_destroy_plan (plan);
    fftwf_free (data);
    EXPECT_GT (c.allocations, 0u);
    EXPECT_EQ (c.allocations, c.frees);
}

// Opening or reading a file and sleeping count however the call is made: through the framework,
// SQLite, the C++ library or the C library.
TEST (AllocationCounter, SeesFileAccessAndSleepsHoweverTheyAreMade)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("counted.db");
    const auto path = file.getFullPathName();
    file.deleteFile();
    {
        SqliteDatabase db;
        ASSERT_TRUE (db.open (path).isEmpty());
        ASSERT_TRUE (db.exec ("CREATE TABLE t (v INT)").isEmpty());
    }
    // Opened before: only their reads count.
    juce::FileInputStream stream (file);
    SqliteDatabase database;
    ASSERT_TRUE (database.open (path).isEmpty());

    struct Case { const char* name; std::function<void()> make; bool readsAFile; };
    const Case cases[] = {
        { "a framework file stream", [&] { juce::FileInputStream in (file); char c; in.read (&c, 1); }, true },
        { "a read of an open framework file stream", [&] { char c; stream.read (&c, 1); }, true },
        { "a C++ file stream", [&] { std::ifstream in (path.toStdString()); in.get(); }, true },
        { "a query of an open SQLite database", [&] { std::unique_ptr<SqliteResultset> rows (database.query ("SELECT v FROM t")); rows->next(); }, true },
        { "a framework sleep", [] { juce::Thread::sleep (1); }, false },
        { "a C++ sleep", [] { std::this_thread::sleep_for (std::chrono::milliseconds (1)); }, false },
        { "a C sleep", [] { usleep (1000); }, false },
    };
    for (const auto& c : cases)
    {
        alloccount::Scope scope;
        c.make();
        EXPECT_EQ (scope.get().fileAccesses > 0, c.readsAFile) << c.name;
        EXPECT_EQ (scope.get().sleeps > 0, ! c.readsAFile) << c.name;
    }
    file.deleteFile();
}

namespace
{
// Plays the module in blocks, moving every knob and toggling bypass between blocks, and
// returns what the processing calls allocated (the setters run outside the counted scope,
// as they run on the message thread).
alloccount::Counts exercise (IAudioProcessor& m, int blockSize)
{
    const int n = m.getNumParameters();
    std::vector<float> l (static_cast<std::size_t> (blockSize)), r (l.size());
    const auto noise = testsig::noise (blockSize * 64, 0.5f, 9);
    alloccount::Counts total;
    for (int b = 0; b < 64; ++b)
    {
        for (int k = 0; k < n; ++k)
            m.setParameter (k, static_cast<float> ((b * 7 + k * 3) % 11) / 10.0f);
        if (b % 16 == 8) m.setStateWord (0x10000000);
        if (b % 16 == 12) m.setStateWord (0);
        if (b == 40) m.setSampleRate (44100.0f);
        std::copy (noise.begin() + b * blockSize, noise.begin() + (b + 1) * blockSize, l.begin());
        std::copy (l.begin(), l.end(), r.begin());
        alloccount::Scope scope;
        m.processStereo (l.data(), r.data(), l.data(), r.data(), blockSize);
        const auto c = scope.get();
        total.allocations += c.allocations;
        total.frees += c.frees;
    }
    return total;
}
}

TEST (RealTime, ChainModulesNeitherAllocateNorFreeWhileProcessing)
{
    for (int blockSize : { 1, 32, 128, 1024 })
        for (auto& [name, module] : chainModules())
        {
            prepareAtHalf (*module, 48000.0f);
            const auto c = exercise (*module, blockSize);
            EXPECT_EQ (c.allocations, 0u) << name << " block " << blockSize;
            EXPECT_EQ (c.frees, 0u) << name << " block " << blockSize;
        }
}
