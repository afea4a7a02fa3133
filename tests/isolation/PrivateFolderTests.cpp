// What a test process keeps to itself. HOME and TMPDIR (the framework's temporary folder, and every
// child program's) lie side by side in a folder made for the process alone inside the temporary
// folder it inherited; the folder goes when the process ends, also after it only listed its tests,
// and a forked copy that ends leaves it in place. A picture written under one name by two writers
// at once (test processes share the snapshot folder) is one whole picture.
#include "support/WindowCapture.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File temporaryFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

constexpr const char* kReport = "private folder: ";

// Everything in a folder (hidden files too), a path relative to it on each line; at any depth
// when deep.
std::string contentsOf (const juce::File& folder, bool deep = false)
{
    juce::StringArray paths;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, deep))
        paths.add (f.getRelativePathFrom (folder));
    paths.sort (false);
    return paths.joinIntoString ("\n").toStdString();
}
}

TEST (PrivateFolders, HomeAndTemporaryFolderAreThisProcesssOwn)
{
    const char* tmpdir = std::getenv ("TMPDIR");
    ASSERT_NE (tmpdir, nullptr);
    const auto temporary = temporaryFolder();
    EXPECT_EQ (temporary.getFullPathName(), juce::String (tmpdir));
    ASSERT_TRUE (temporary.isDirectory());
    ASSERT_TRUE (home().isDirectory());

    // Side by side, neither inside the other: a file the tests put in the temporary folder is
    // outside the user's folders.
    const auto own = temporary.getParentDirectory();
    EXPECT_EQ (home().getParentDirectory().getFullPathName(), own.getFullPathName());
    EXPECT_NE (home().getFullPathName(), temporary.getFullPathName());
    EXPECT_TRUE (own.getFileName().startsWith ("quarvo-test-")) << own.getFullPathName();
    struct stat info {};
    ASSERT_EQ (stat (own.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_uid, geteuid());
    EXPECT_EQ (info.st_mode & 077, 0u) << "other users can enter " << own.getFullPathName();

    // For the test below, which runs this one in processes of their own.
    std::cout << kReport << own.getFullPathName() << std::endl;
}

TEST (PrivateFolders, ProcessesStartedTogetherHaveFoldersOfTheirOwnAndLeaveNothing)
{
    // The children inherit this process's temporary folder, as parallel test processes share one.
    const auto shared = temporaryFolder();
    const auto before = contentsOf (shared);
    const auto program = juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName();

    struct Run
    {
        bool lists;
        std::unique_ptr<juce::ChildProcess> process = std::make_unique<juce::ChildProcess>();
    };
    std::vector<Run> runs;
    for (const bool lists : { false, true, false, false, true, false })
    {
        runs.push_back ({ lists });
        const juce::StringArray command { program, lists ? "--gtest_list_tests"
                                                         : "--gtest_filter=PrivateFolders.HomeAndTemporaryFolderAreThisProcesssOwn" };
        ASSERT_TRUE (runs.back().process->start (command));
    }

    // Every output read and every process ended first: a child cut off by a failed check could
    // not clear up after itself.
    std::vector<juce::String> outputs;
    for (auto& run : runs)
    {
        outputs.push_back (run.process->readAllProcessOutput());
        EXPECT_TRUE (run.process->waitForProcessToFinish (120000)) << outputs.back();
        EXPECT_EQ (run.process->getExitCode(), 0u) << outputs.back();
    }

    std::set<juce::String> folders;
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        if (runs[i].lists)
            continue;
        ASSERT_TRUE (outputs[i].contains (kReport)) << outputs[i];
        const juce::File folder (outputs[i].fromFirstOccurrenceOf (kReport, false, false).upToFirstOccurrenceOf ("\n", false, false));
        EXPECT_EQ (folder.getParentDirectory().getFullPathName(), shared.getFullPathName()) << "made elsewhere than in the temporary folder the process was given";
        EXPECT_FALSE (folder.exists()) << folder.getFullPathName() << " is left after the process ended";
        folders.insert (folder.getFullPathName());
    }
    EXPECT_EQ (folders.size(), 4u) << "processes shared a folder";
    EXPECT_EQ (contentsOf (shared), before) << "the processes left something in the temporary folder they shared";
}

TEST (PrivateFolders, AForkedCopyThatEndsThroughExitLeavesThemInPlace)
{
    std::fflush (nullptr);
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
        std::exit (0); // runs the exit handlers, as a child of a library may
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFEXITED (status));
    EXPECT_TRUE (home().isDirectory());
    EXPECT_TRUE (temporaryFolder().isDirectory());
}

TEST (PrivateFolders, ADesktopSettingsReaderWritesNothing)
{
    // The framework starts gsettings and waits for it only 200 ms: a reader still running when the
    // process has ended and removed its folder must not write into it (dconf's file would come
    // with every folder above it, the removed one too).
    const juce::File gsettings ("/usr/bin/gsettings");
    if (! gsettings.existsAsFile())
        GTEST_SKIP() << "no gsettings on this machine";
    const auto own = temporaryFolder().getParentDirectory();
    const auto before = contentsOf (own, true);
    juce::ChildProcess reader;
    ASSERT_TRUE (reader.start (juce::StringArray { gsettings.getFullPathName(), "get", "org.gnome.desktop.interface", "gtk-theme" }));
    const auto output = reader.readAllProcessOutput();
    ASSERT_TRUE (reader.waitForProcessToFinish (60000)) << output;
    EXPECT_EQ (contentsOf (own, true), before);
}

TEST (SnapshotFiles, TwoWritersOfOneNameLeaveOneWholePicture)
{
    // Pictures of different sizes and busy content: encoding takes a while and the files differ.
    const auto picture = [] (int width, int height, juce::int64 seed)
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        juce::Random random (seed);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (random.nextInt()) | 0xff000000u));
        return image;
    };
    const juce::Image pictures[] = { picture (300, 200, 1), picture (180, 260, 2) };
    juce::MemoryBlock encoded[2];
    for (int i = 0; i < 2; ++i)
    {
        juce::MemoryOutputStream out (encoded[i], false);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (pictures[i], out));
    }

    const auto folder = temporaryFolder().getChildFile ("snapshots");
    const auto file = folder.getChildFile ("same-name.png");
    for (int round = 0; round < 100; ++round)
    {
        std::thread first ([&] { writePng (pictures[0], file); });
        std::thread second ([&] { writePng (pictures[1], file); });
        first.join();
        second.join();
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        ASSERT_TRUE (written == encoded[0] || written == encoded[1])
            << "round " << round << ": " << written.getSize() << " bytes, neither picture";
    }
    EXPECT_EQ (contentsOf (folder), "same-name.png") << "a writer's part is left";
    folder.deleteRecursively();
}
