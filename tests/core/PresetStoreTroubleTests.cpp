// The preset store and the factory files when things go wrong as they do for users: a full disk
// on the first start, files left broken by an earlier run, a damaged preset file, a database
// another program holds locked, a read-only folder. Nothing of the user's is lost, nothing waits
// long on a lock, and the user is told once.
#include "ChildProcess.h"
#include "CoreTestHelpers.h"
#include "SqliteLockWaits.h"
#include "core/FactoryImpulseResponses.h"
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"
#include "core/PresetsManager.h"
#include "core/UserNotices.h"
#include "support/MidiBlocks.h"
#include "support/ReadOnlyFolder.h"
#include "support/Timing.h"

#include <QuarvoData.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <signal.h>
#include <sys/resource.h>

using coretest::CountedLockWaits;
using coretest::countPresets;
using coretest::factoryCatalogs;
using testsig::waitUntil;

namespace
{
juce::File freshFolder (const juce::String& name)
{
    return coretest::freshFolder ("store-trouble/" + name);
}

// A preset database holding the factory presets and one preset of the user's, "Mine".
juce::File databaseWithAPresetOfMine (const juce::File& folder)
{
    const auto file = folder.getChildFile ("Presets.db");
    PresetsManager store (file);
    EXPECT_TRUE (store.insertPreset ("Mine", "Mine", "<Preset Version=\"1\"/>"));
    return file;
}

// In a child process: the user was told exactly one thing, in these words among others.
void expectToldOnce (const coretest::ChildChecks& c, const juce::String& words)
{
    const auto notices = UserNotices::takePending();
    c.expect (notices.size() == 1 && notices[0].contains (words), "told once: " + notices.joinIntoString (" | ").toStdString());
}

bool hasTemporaryFiles (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        if (entry.getFile().getFileName().contains (".partial"))
            return true;
    return false;
}

// The factory impulse responses by file name ("Area 51 2x12.wav"), as the archive holds them.
std::map<juce::String, juce::MemoryBlock> factoryImpulseResponses()
{
    std::map<juce::String, juce::MemoryBlock> files;
    juce::MemoryInputStream stream (QuarvoData::FactoryIRs_zip, (size_t) QuarvoData::FactoryIRs_zipSize, false);
    juce::ZipFile zip (stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto name = zip.getEntry (i)->filename;
        if (name.endsWithChar ('/'))
            continue;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        in->readIntoMemoryBlock (files[name.fromLastOccurrenceOf ("/", false, false)]);
    }
    return files;
}

bool installFactoryFiles (const juce::File& userData)
{
    return installFactoryImpulseResponses (QuarvoData::FactoryIRs_zip, (size_t) QuarvoData::FactoryIRs_zipSize, userData);
}

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

void makeOld (const juce::File& f)
{
    f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5));
}

// A call that finds another program's lock waits it out for one busy time-out of the store's
// (PresetsManager.cpp) before it answers from what the store knows: short, so that no click, host
// call or quit waits noticeably. Told by SQLite's own sleeps (SqliteLockWaits.h), which no load
// on the machine lengthens.
constexpr long long oneBusyWaitMs = 200;

// The calling thread's waits on locks while action runs, at most one busy time-out of the store's.
template <typename Action>
coretest::LockWaits expectAtMostOneBusyWait (const char* what, Action&& action)
{
    const auto waits = CountedLockWaits::during (std::forward<Action> (action));
    EXPECT_LE (waits.milliseconds(), oneBusyWaitMs) << what << ": " << waits;
    return waits;
}

// No wait on a lock at all while action runs: the store answers from what it knows.
template <typename Action>
void expectNoLockWait (const char* what, Action&& action)
{
    const auto waits = CountedLockWaits::during (std::forward<Action> (action));
    EXPECT_EQ (waits.sleeps, 0) << what << ": " << waits;
}

// How long the store may take to catch up once a lock is gone.
constexpr int catchUpMs = 8000;
}

//==============================================================================
// A full disk on the first start: nothing half-written stays, the factory presets play from
// memory, the user is told, and the next start with room writes everything.
TEST (StoreTrouble, AFullDiskOnTheFirstStartLeavesNothingBrokenAndTheNextStartMendsIt)
{
    const auto userData = freshFolder ("full-disk");
    const auto presets = userData.getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory());
    const auto file = presets.getChildFile ("Presets.db");
    const auto factory = factoryImpulseResponses();
    ASSERT_EQ (factory.size(), 12u);

    std::string unused;
    coretest::runInChild ([&] (const coretest::ChildChecks& c)
    {
        // Every file of this process ends at 2500 bytes, as on a disk about to be full: some
        // impulse responses fit, the preset database does not.
        ::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { 2500, 2500 };
        c.expect (::setrlimit (RLIMIT_FSIZE, &limit) == 0, "file size limit");
        UserNotices::resetForTests();
        {
            PresetsManager store (file);
            c.expect (! file.exists(), "no preset file, rather than a cut one");
            c.expect (store.getCatalogs() == factoryCatalogs, "the factory presets are listed");
            c.expect (countPresets (store) == 28, "all 28 factory presets");
            c.expect (store.getPresetContent (1).startsWith ("<Preset"), "factory preset 1 can be played");
            c.expect (! store.insertPreset ("Mine", "Mine", "<Preset/>"), "a save fails");
            expectToldOnce (c, "could not be made");
        }
        c.expect (! installFactoryFiles (userData), "the impulse responses report that not all were written");
        for (const auto& [name, bytes] : factory)
        {
            const auto written = userData.getChildFile ("Impulse Responses").getChildFile (name);
            if (bytes.getSize() <= 2500)
                c.expect (bytesOf (written) == bytes, name.toStdString() + " fits and is written whole");
            else
                c.expect (! written.exists(), name.toStdString() + " does not fit and is not there at all");
        }
        c.expect (! hasTemporaryFiles (userData), "no temporary file is left");
    }, unused);

    // The next start with room to spare.
    PresetsManager store (file);
    EXPECT_EQ (countPresets (store), 28);
    ASSERT_TRUE (store.insertPreset ("Mine", "Mine", "<Preset/>"));
    EXPECT_EQ (store.getLastInsertedId(), 37);
    EXPECT_TRUE (installFactoryFiles (userData));
    for (const auto& [name, bytes] : factory)
        EXPECT_EQ (bytesOf (userData.getChildFile ("Impulse Responses").getChildFile (name)), bytes) << name;
    EXPECT_FALSE (hasTemporaryFiles (userData));
}

// What a first start on a full disk left behind before files were written whole: an empty
// preset file, a temporary file, empty and cut impulse responses. The next start mends all of
// it and keeps what is the user's.
TEST (StoreTrouble, FilesLeftBrokenByAnEarlierRunAreMendedAndTheUsersAreKept)
{
    const auto userData = freshFolder ("left-broken");
    const auto presets = userData.getChildFile ("Presets");
    const auto irs = userData.getChildFile ("Impulse Responses");
    ASSERT_TRUE (presets.createDirectory() && irs.createDirectory());
    const auto file = presets.getChildFile ("Presets.db");
    ASSERT_TRUE (file.create());
    const auto leftover = presets.getChildFile ("Presets.db.partial");
    ASSERT_TRUE (leftover.replaceWithText ("half a database"));
    makeOld (leftover);

    const auto factory = factoryImpulseResponses();
    ASSERT_TRUE (irs.getChildFile ("Area 51 2x12.wav").create());                       // empty
    const auto& dumbell = factory.at ("Dumbell 4x12.wav");
    ASSERT_TRUE (irs.getChildFile ("Dumbell 4x12.wav").replaceWithData (dumbell.getData(), dumbell.getSize() / 2)); // cut
    ASSERT_TRUE (irs.getChildFile ("Fridge 8x10.wav").replaceWithText ("not a sound"));  // unreadable as a recording
    const auto irLeftover = irs.getChildFile ("Worker 4x10.wav.partial-1234");
    ASSERT_TRUE (irLeftover.replaceWithText ("half a recording"));
    makeOld (irLeftover);
    // The user's own recording under a factory name: a complete WAV file.
    juce::MemoryBlock mine;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::MemoryOutputStream (mine, false), 48000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        juce::AudioBuffer<float> samples (1, 300);
        samples.clear();
        samples.setSample (0, 0, 0.5f);
        writer->writeFromAudioSampleBuffer (samples, 0, 300);
    }
    ASSERT_GT (mine.getSize(), 600u);
    ASSERT_TRUE (irs.getChildFile ("Jazz Clean 2x12.wav").replaceWithData (mine.getData(), mine.getSize()));

    PresetsManager store (file);
    EXPECT_TRUE (store.isAvailable());
    EXPECT_EQ (store.getCatalogs(), factoryCatalogs);
    EXPECT_EQ (countPresets (store), 28);
    ASSERT_TRUE (store.insertPreset ("Mine", "Mine", "<Preset/>"));
    EXPECT_EQ (store.getLastInsertedId(), 37); // the factory sequence came with the presets
    EXPECT_FALSE (leftover.exists());

    EXPECT_TRUE (installFactoryFiles (userData));
    for (const auto& [name, bytes] : factory)
        if (name != "Jazz Clean 2x12.wav")
            EXPECT_EQ (bytesOf (irs.getChildFile (name)), bytes) << name;
    EXPECT_EQ (bytesOf (irs.getChildFile ("Jazz Clean 2x12.wav")), mine);
    EXPECT_FALSE (hasTemporaryFiles (userData));

    // A store whose user deleted every preset stays empty.
    ASSERT_TRUE (store.getDatabase().exec ("DELETE FROM presets").isEmpty());
    PresetsManager again (file);
    EXPECT_EQ (countPresets (again), 0);
}

// A preset file SQLite cannot read is kept under another name, a fresh store with the factory
// presets takes its place, and the user is told once where the old file is.
TEST (StoreTrouble, ADamagedPresetFileIsKeptAsideAndAFreshStoreTakesItsPlace)
{
    juce::MemoryBlock readable;
    {
        const auto folder = freshFolder ("damaged-source");
        readable = bytesOf (databaseWithAPresetOfMine (folder));
    }
    ASSERT_GT (readable.getSize(), 40000u);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool asideNameTaken;
    };
    const auto text = juce::String::repeatedString ("These are my notes, not a database.\n", 50);
    const Case cases[] = {
        { "not a database", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), false },
        { "cut short", juce::MemoryBlock (readable.getData(), 20000), false },
        { "cut short, with an older damaged file", juce::MemoryBlock (readable.getData(), 8192), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        UserNotices::resetForTests();
        const auto folder = freshFolder ("damaged");
        const auto file = folder.getChildFile ("Presets.db");
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        const auto older = folder.getChildFile ("Presets.db.damaged");
        if (c.asideNameTaken)
            ASSERT_TRUE (older.replaceWithText ("kept from before"));
        const juce::String asideName = c.asideNameTaken ? "Presets.db.damaged-2" : "Presets.db.damaged";

        {
            PresetsManager store (file);
            EXPECT_TRUE (store.isAvailable());
            EXPECT_EQ (store.getCatalogs(), factoryCatalogs);
            EXPECT_EQ (countPresets (store), 28);
            EXPECT_TRUE (store.insertPreset ("New", "Mine", "<Preset/>"));
        }
        EXPECT_EQ (bytesOf (folder.getChildFile (asideName)), c.bytes);
        if (c.asideNameTaken)
            EXPECT_EQ (older.loadFileAsString(), "kept from before");

        const auto notices = UserNotices::takePending();
        ASSERT_EQ (notices.size(), 1) << notices.joinIntoString (" | ");
        EXPECT_TRUE (notices[0].contains ("\"" + asideName + "\"")) << notices[0];
        EXPECT_TRUE (notices[0].contains (folder.getFullPathName())) << notices[0];

        // The next start finds the new file fine and says nothing more.
        PresetsManager next (file);
        EXPECT_EQ (countPresets (next), 29);
        EXPECT_TRUE (UserNotices::takePending().isEmpty());
    }
    UserNotices::resetForTests();
}

// Another program holds the database with an exclusive lock. Opening, writing and closing the
// store each wait out the lock once, briefly; reading waits only the first time it finds the lock
// and otherwise not at all. Meanwhile the store answers from what it knows, saves fail, the file
// is never taken for damaged, and the store catches up when the lock goes.
TEST (StoreTrouble, ALockedDatabaseHoldsACallerAtMostOneBusyWaitAndIsCaughtUpWithWhenFree)
{
    const auto folder = freshFolder ("locked");
    const auto file = databaseWithAPresetOfMine (folder);
    const auto before = bytesOf (file);
    const CountedLockWaits lockWaits;
    SqliteDatabase other;
    ASSERT_TRUE (other.open (file.getFullPathName()).isEmpty());
    ASSERT_EQ (other.exec ("BEGIN EXCLUSIVE"), "");

    // Locked from the start: the factory presets are what is known.
    std::unique_ptr<PresetsManager> store;
    const auto opening = expectAtMostOneBusyWait ("opening", [&] { store = std::make_unique<PresetsManager> (file); });
    EXPECT_GT (opening.sleeps, 0) << "the lock was found";
    EXPECT_FALSE (store->isAvailable());
    expectNoLockWait ("reading", [&]
    {
        EXPECT_EQ (store->getCatalogs(), factoryCatalogs);
        EXPECT_EQ (store->getPresetsInCatalog ("Clean").size(), 9);
        EXPECT_EQ (store->getNeighbourPresetId (22, true), 34);
        EXPECT_TRUE (store->getPresetContent (1).startsWith ("<Preset"));
        EXPECT_EQ (store->getPresetName (1).name, "Country Clean");
    });
    expectAtMostOneBusyWait ("saving", [&] { EXPECT_FALSE (store->insertPreset ("Lost?", "Mine", "<Preset/>")); });
    expectAtMostOneBusyWait ("deleting", [&] { EXPECT_FALSE (store->deletePreset (1)); });
    EXPECT_FALSE (folder.getChildFile ("Presets.db.damaged").exists());

    // Free again: the store catches up by itself, the user's preset shows.
    ASSERT_EQ (other.exec ("ROLLBACK"), "");
    ASSERT_TRUE (waitUntil ([&] { return store->isAvailable(); }, catchUpMs));
    EXPECT_TRUE (store->getCatalogs().contains ("Mine"));
    EXPECT_EQ (countPresets (*store), 29);

    // Another program's save shows at the next reading.
    ASSERT_EQ (other.exec ("INSERT INTO presets(name, content, catalog) VALUES ('Theirs', '<Preset/>', 'Mine')"), "");
    EXPECT_EQ (store->getPresetsInCatalog ("Mine").size(), 2);

    // Locked while running: the first reading finds the lock and the list read before answers it
    // and every later one; saves fail, and quitting is quick.
    ASSERT_EQ (other.exec ("BEGIN EXCLUSIVE"), "");
    expectAtMostOneBusyWait ("finding the lock", [&] { EXPECT_EQ (store->getPresetsInCatalog ("Mine").size(), 2); });
    expectNoLockWait ("reading on", [&]
    {
        EXPECT_EQ (countPresets (*store), 30);
        EXPECT_EQ (store->getNeighbourPresetId (33, true), store->getPresetsInCatalog ("Mine")[0].id);
    });
    expectAtMostOneBusyWait ("overwriting", [&] { EXPECT_FALSE (store->updatePreset (1, "<Preset/>")); });
    expectAtMostOneBusyWait ("closing", [&] { store.reset(); });
    ASSERT_EQ (other.exec ("ROLLBACK"), "");
    EXPECT_FALSE (folder.getChildFile ("Presets.db.damaged").exists());
    EXPECT_NE (bytesOf (file), before); // "Theirs" is in it
    UserNotices::resetForTests();
}

// A host creates the plug-in, prepares it and renders offline with a program change while
// another program holds the preset database: the store's opening waits out the lock once,
// briefly, and nothing after it waits on the lock at all; factory preset 1 plays and the program
// change recalls its preset from what the store knows.
TEST (StoreTrouble, APluginStartsAndFollowsProgramChangesWhileTheDatabaseIsLocked)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    delete PresetsManager::getInstanceWithoutCreating(); // the next processor opens it afresh
    const auto file = PresetsManager::getDefaultDatabaseFile();
    if (! file.existsAsFile())
        delete PresetsManager::getInstance();
    const CountedLockWaits lockWaits;
    SqliteDatabase other;
    ASSERT_TRUE (other.open (file.getFullPathName()).isEmpty());
    ASSERT_EQ (other.exec ("BEGIN EXCLUSIVE"), "");
    {
        std::optional<ZorvekAmpPluginAudioProcessor> p;
        const auto creating = expectAtMostOneBusyWait ("creating", [&] { p.emplace(); });
        EXPECT_GT (creating.sleeps, 0) << "the store was opened and found the lock";
        MIDIConfig::setDefaults();
        MIDIConfig::programChanges()[5].presetId = 17;
        expectNoLockWait ("preparing", [&] { p->prepareToPlay (48000.0, 128); });
        EXPECT_EQ (p->getState()->currentPresetIndex.get(), 1);
        EXPECT_EQ (p->getState()->ampId.get(), 905);

        p->setNonRealtime (true);
        expectNoLockWait ("recalling", [&] { playMidi (*p, { juce::MidiMessage::programChange (1, 5) }); });
        EXPECT_EQ (p->getState()->currentPresetIndex.get(), 17);
        EXPECT_EQ (p->getState()->ampId.get(), 919);
    }
    MIDIConfig::setDefaults();
    ASSERT_EQ (other.exec ("ROLLBACK"), "");
    ASSERT_TRUE (waitUntil ([] { return PresetsManager::getInstance()->isAvailable(); }, catchUpMs));
    UserNotices::resetForTests();
}

// A read-only folder (root included): the presets in it play, every write reports failure, the
// user is told once that presets cannot be saved there, and the file is left as it was. Without
// a preset file the factory presets play from memory.
TEST (StoreTrouble, OnAReadOnlyFolderPresetsPlayAndSavesFailWithOneWord)
{
    const auto root = freshFolder ("read-only");
    const auto withFile = root.getChildFile ("with-file");
    const auto empty = root.getChildFile ("empty");
    ASSERT_TRUE (withFile.createDirectory() && empty.createDirectory());
    const auto file = databaseWithAPresetOfMine (withFile);
    const auto before = bytesOf (file);

    std::string skip;
    const bool ran = coretest::runInChild ([&] (const coretest::ChildChecks& c)
    {
        // A read-only folder holds for the thread that made it and the threads it starts: in the
        // child, which has no other thread, for everything the store does.
        const ReadOnlyFolder readOnlyWithFile (withFile), readOnlyEmpty (empty);
        for (const auto* readOnly : { &readOnlyWithFile, &readOnlyEmpty })
            if (! readOnly->holds())
            {
                c.skip (readOnly->whyNot().toStdString());
                return;
            }
        c.expect (! empty.getChildFile ("probe").create().wasOk(), "the folder is read-only");
        UserNotices::resetForTests();
        {
            PresetsManager store (file);
            c.expect (store.isAvailable(), "the store reads the file");
            c.expect (store.getPresetsInCatalog ("Mine").size() == 1, "the user's preset is listed");
            c.expect (store.getPresetContent (1).startsWith ("<Preset"), "a preset can be played");
            c.expect (! store.insertPreset ("New", "Mine", "<Preset/>"), "a save fails");
            c.expect (! store.updatePreset (1, "<Preset/>"), "an overwrite fails");
            c.expect (! store.deletePreset (1), "a delete fails");
            c.expect (store.presetExists (1), "the preset is still there");
            expectToldOnce (c, "read-only");
        }
        UserNotices::resetForTests();
        {
            PresetsManager store (empty.getChildFile ("Presets.db"));
            c.expect (countPresets (store) == 28, "the factory presets are listed");
            c.expect (store.getPresetContent (1).startsWith ("<Preset"), "factory preset 1 can be played");
            c.expect (! store.insertPreset ("New", "Mine", "<Preset/>"), "a save fails");
            expectToldOnce (c, "cannot be saved");
        }
        c.expect (! installFactoryFiles (empty), "the impulse responses report that they were not written");
    }, skip);
    if (! ran)
        GTEST_SKIP() << skip;
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (empty.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
