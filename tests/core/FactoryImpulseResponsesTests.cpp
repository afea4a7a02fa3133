// User folders and the factory impulse-response installer, under the test's temporary HOME.
#include "CoreTestHelpers.h"
#include "core/FactoryImpulseResponses.h"
#include "core/UserFolders.h"

#include <QuarvoData.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A small archive shaped like the factory one: the folder entry, then two files.
juce::MemoryBlock makeArchive()
{
    juce::ZipFile::Builder builder;
    const auto now = juce::Time::getCurrentTime();
    // The empty stream under a name ending in "/" is the folder entry, the first entry as in the
    // factory archive; it has no data, so it is stored at compression level 0.
    builder.addEntry (new juce::MemoryInputStream (nullptr, 0, false), 0, "Impulse Responses/", now);
    // The lengths passed here, 14 and 6, are the byte counts of the two literals, so each entry
    // holds its whole string. The files use compression level 9, the highest.
    builder.addEntry (new juce::MemoryInputStream ("first response", 14, false), 9, "Impulse Responses/A 4x12.wav", now);
    builder.addEntry (new juce::MemoryInputStream ("second", 6, false), 9, "Impulse Responses/B 2x12.wav", now);
    juce::MemoryOutputStream out;
    // The second argument is the optional progress output, unused here. The builder's result is
    // not checked; any fault would show up as a failed install in the tests below.
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
}

TEST (UserFolders, LiveUnderTheDocumentsFolderAndEndInASeparator)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto sep = juce::File::getSeparatorString();
    // getFullPathName has no trailing separator, so it is appended here to match the getter.
    EXPECT_EQ (getUserDataFolder(), documents.getChildFile ("Zorvek/QuarvoAmp").getFullPathName() + sep);
    // Because the data folder already ends in a separator, plain concatenation gives a child path,
    // and that path must end in one too.
    EXPECT_EQ (getImpulseResponsesFolder(), getUserDataFolder() + "Impulse Responses" + sep);
    // Under the temporary HOME, never the real user's.
    EXPECT_TRUE (juce::File (getUserDataFolder()).isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

// The installer thread and the preset store create the same parents at start-up; a plain
// createDirectory loses that race now and then and leaves its own child unmade.
TEST (UserFolders, ThreadsCreatingTheSameParentsAllGetTheirFolders)
{
    // Each round works in its own numbered subtree, "race/<round>/a/b/c". Folders left by an
    // earlier round therefore never make a later round's parents already exist.
    const auto root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("race");
    for (int round = 0; round < 40; ++round)
    {
        const auto shared = root.getChildFile (juce::String (round)).getChildFile ("a/b/c");
        // go is a start gate. All six threads spin on it so that their calls overlap as closely as
        // possible, and made counts the calls that report success.
        std::atomic<bool> go { false };
        std::atomic<int> made { 0 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back ([&, t] {
                while (! go.load())
                    std::this_thread::yield();
                // ensureFolderExists must report true once the child exists, even when another
                // thread made some of the parents between its own checks.
                if (ensureFolderExists (shared.getChildFile ("child" + juce::String (t))))
                    ++made;
            });
        // The gate opens only after all six threads have been created and are waiting.
        go = true;
        for (auto& thread : threads)
            thread.join();
        // All six children must be made, in each of the 40 rounds.
        EXPECT_EQ (made.load(), 6) << "round " << round;
    }
    // A default-constructed juce::File names no path, so ensureFolderExists has to report failure
    // for it.
    EXPECT_FALSE (ensureFolderExists (juce::File()));
    root.deleteRecursively();
}

TEST (FactoryImpulseResponses, FirstRunUnpacksTheArchive)
{
    const auto archive = makeArchive();
    const auto target = coretest::freshFolder ("installs/first-run");
    // The archive's folder entry becomes "Impulse Responses" under the target, and each file keeps
    // its stored bytes.
    EXPECT_TRUE (installFactoryImpulseResponses (archive.getData(), archive.getSize(), target));
    const auto folder = target.getChildFile ("Impulse Responses");
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (folder.getChildFile ("A 4x12.wav").loadFileAsString(), "first response");
    EXPECT_EQ (folder.getChildFile ("B 2x12.wav").loadFileAsString(), "second");
}

// An existing folder is checked file by file: what is missing comes back, the user's own files
// and the factory files already in place stay as they are.
TEST (FactoryImpulseResponses, AnExistingFolderGetsItsMissingFilesAndKeepsTheRest)
{
    const auto archive = makeArchive();
    const auto target = coretest::freshFolder ("installs/existing");
    const auto folder = target.getChildFile ("Impulse Responses");
    // ASSERT rather than EXPECT here, because the rest of the test has no meaning without a folder
    // that exists beforehand.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Mine.wav").replaceWithText ("my own"));
    EXPECT_TRUE (installFactoryImpulseResponses (archive.getData(), archive.getSize(), target));
    EXPECT_EQ (folder.getChildFile ("A 4x12.wav").loadFileAsString(), "first response");
    EXPECT_EQ (folder.getChildFile ("B 2x12.wav").loadFileAsString(), "second");
    EXPECT_EQ (folder.getChildFile ("Mine.wav").loadFileAsString(), "my own");
    // The time of the first write is kept so that the second install can be shown not to rewrite
    // the file.
    const auto written = folder.getChildFile ("A 4x12.wav").getLastModificationTime();
    // Twenty milliseconds gives a rewrite the chance to leave a later modification time than the
    // one recorded.
    juce::Thread::sleep (20);
    EXPECT_TRUE (installFactoryImpulseResponses (archive.getData(), archive.getSize(), target));
    EXPECT_EQ (folder.getChildFile ("A 4x12.wav").getLastModificationTime(), written);
    // Three entries: the two factory files and Mine.wav. The install leaves nothing else behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
}

TEST (FactoryImpulseResponses, AFileInThePlaceOfTheFolderStopsTheInstall)
{
    const auto archive = makeArchive();
    const auto target = coretest::freshFolder ("installs/blocked");
    const auto blocker = target.getChildFile ("Impulse Responses");
    // A plain file takes the name the install needs for its folder.
    ASSERT_TRUE (blocker.replaceWithText ("mine"));
    // The install reports failure instead of replacing the file or writing around it.
    EXPECT_FALSE (installFactoryImpulseResponses (archive.getData(), archive.getSize(), target));
    EXPECT_TRUE (blocker.existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "mine");
    // Only the blocking file is in the target, so nothing was written beside it.
    EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (FactoryImpulseResponses, NoFolderOrNoArchiveWritesNothing)
{
    const auto target = coretest::freshFolder ("installs/empty-archive");
    // With neither data nor a folder there is nothing to do, and the result is false.
    EXPECT_FALSE (installFactoryImpulseResponses (nullptr, 0, juce::File()));
    // Only the effect is checked here, not the result: an empty archive adds nothing to an
    // existing target.
    installFactoryImpulseResponses (nullptr, 0, target);
    EXPECT_EQ (target.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (FactoryImpulseResponses, InstallerThreadRunsOnceAndIsJoined)
{
    const juce::File folder (getImpulseResponsesFolder());
    // A second start and a second finish must be harmless. Starting twice runs the install once,
    // and finishing joins that thread once.
    startFactoryImpulseResponseInstaller();
    startFactoryImpulseResponseInstaller();
    finishFactoryImpulseResponseInstaller();
    finishFactoryImpulseResponseInstaller();
    // The folder is only checked when the embedded archive has data; otherwise the test checks
    // just the start and finish calls.
    if (QuarvoData::FactoryIRs_zipSize > 0)
    {
        EXPECT_TRUE (folder.isDirectory());
        // Once per process: deleting the folder and starting again installs nothing.
        folder.deleteRecursively();
        // The installer runs once per process, so this start installs nothing and the deleted
        // folder stays gone.
        startFactoryImpulseResponseInstaller();
        finishFactoryImpulseResponseInstaller();
        EXPECT_FALSE (folder.exists());
    }
}
