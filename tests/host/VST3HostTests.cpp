// Loads the built VST3 bundle through the framework's own VST3 hosting, plays it, and opens its
// editor in a window on an X display while another thread plays.
#include "EmbeddedWindow.h"
#include "HostScreen.h"
#include "support/BuiltVst3.h"
#include "support/HostNotices.h"
#include "support/MidiBlocks.h"
#include "support/TestSignals.h"
#include "support/WindowCapture.h"

#include "core/ChainState.h"
#include "core/PresetsManager.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class VST3Host : public ::testing::Test
{
protected:
    // A window a test woke is gone with the test.
    void TearDown() override { hostScreen().screen.setWakeTarget (0); }

    // An instance as the host made it, before its buses are set up and it is prepared.
    std::unique_ptr<juce::AudioPluginInstance> create (double rate, int blockSize)
    {
        juce::String error;
        auto instance = createBuiltVst3 (format, rate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int blockSize)
    {
        auto instance = create (rate, blockSize);
        if (instance != nullptr)
            prepareLikeAHost (*instance, rate, blockSize);
        return instance;
    }

    // Plays one signal per input channel of the instance's layout (silence for the channels
    // without one); returns each output channel.
    static std::vector<std::vector<float>> playChannels (juce::AudioPluginInstance& p, const std::vector<std::vector<float>>& in,
                                                         int length, int blockSize)
    {
        const int numIn = p.getTotalNumInputChannels(), numOut = p.getTotalNumOutputChannels();
        std::vector<std::vector<float>> out (static_cast<std::size_t> (numOut));
        juce::AudioBuffer<float> buffer (std::max (numIn, numOut), blockSize);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < length; pos += blockSize)
        {
            const int n = std::min (length - pos, blockSize);
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);
            buffer.clear();
            for (int ch = 0; ch < numIn && ch < static_cast<int> (in.size()); ++ch)
                if (! in[static_cast<std::size_t> (ch)].empty())
                    buffer.copyFrom (ch, 0, in[static_cast<std::size_t> (ch)].data() + pos, n);
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < numOut; ++ch)
                out[static_cast<std::size_t> (ch)].insert (out[static_cast<std::size_t> (ch)].end(), buffer.getReadPointer (ch),
                                                          buffer.getReadPointer (ch) + n);
        }
        return out;
    }

    // Silence until glides have settled and responses loaded in the background are in use.
    static void settle (juce::AudioPluginInstance& p, int blockSize)
    {
        for (int round = 0; round < 12; ++round)
        {
            playChannels (p, {}, 12000, blockSize);
            juce::Thread::sleep (50);
        }
    }

    // Plays a mono signal into both inputs; returns the left output followed by the right.
    static std::vector<float> play (juce::AudioPluginInstance& p, const std::vector<float>& in, int blockSize)
    {
        auto out = playChannels (p, { in, in }, static_cast<int> (in.size()), blockSize);
        out[0].insert (out[0].end(), out[1].begin(), out[1].end());
        return out[0];
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
};
}

TEST_F (VST3Host, PlaysNoiseAndSweepsAtEveryRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const int n = static_cast<int> (rate / 2);
        const auto noise = testsig::noise (n, 0.3f, 3);
        const auto sweep = testsig::sweep (n, rate, 30.0, 0.45 * rate, 0.5f);
        for (int blockSize : { 1, 64, 333, 4096 })
        {
            auto plugin = load (rate, blockSize);
            ASSERT_NE (plugin, nullptr) << "cannot load " << QUARVO_VST3_PATH;
            EXPECT_EQ (plugin->getName(), "Quarvo Amp");
            for (const auto* signal : { &noise, &sweep })
            {
                const auto out = play (*plugin, *signal, blockSize);
                EXPECT_TRUE (testsig::allFinite (out)) << rate << " Hz, block " << blockSize;
                EXPECT_GT (testsig::rms (out, 0, n), 1.0e-4) << rate << " Hz, block " << blockSize;
                EXPECT_GT (testsig::rms (out, n, 2 * n), 1.0e-4) << rate << " Hz, block " << blockSize;
            }
            plugin->releaseResources();
        }
    }
}

// A block larger than the host declared is not played through the wrapper: the framework's VST3
// wrapper copies every block into buffers sized at setupProcessing, so such a block (which the
// VST3 contract forbids) overruns the wrapper before the processor sees it. The processor's own
// tests cover larger blocks.

TEST_F (VST3Host, RestoredInstancePlaysLikeTheOriginal)
{
    auto original = load (48000.0, 128);
    ASSERT_NE (original, nullptr);
    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // Both instances take the same path: prepared, then given the state.
    auto restored = load (48000.0, 128);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    original->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock again;
    restored->getStateInformation (again);
    EXPECT_EQ (again, state);

    settle (*original, 128);
    settle (*restored, 128);

    const auto in = testsig::sweep (48000, 48000.0, 40.0, 15000.0, 0.5f);
    const auto a = play (*original, in, 128);
    const auto b = play (*restored, in, 128);
    EXPECT_TRUE (testsig::allFinite (a));
    EXPECT_GT (testsig::rms (a), 1.0e-4);
    ASSERT_EQ (a.size(), b.size());
    double maxDiff = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        maxDiff = std::max (maxDiff, static_cast<double> (std::abs (a[i] - b[i])));
    EXPECT_LT (maxDiff, 1.0e-3);
}

namespace
{
// A host's audio thread: plays noise through the plug-in, block after block, until stopped.
class HostAudioThread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}
    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> allFinite { true };

private:
    void run()
    {
        constexpr int blockSize = 256;
        const auto noise = testsig::noise (blockSize * 64, 0.3f, 7);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (std::size_t pos = 0; running; pos = (pos + blockSize) % (noise.size() - blockSize))
        {
            buffer.copyFrom (0, 0, noise.data() + pos, blockSize);
            buffer.copyFrom (1, 0, noise.data() + pos, blockSize);
            plugin.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        allFinite = false;
            ++blocks;
            // About the pace of a device, so the message thread is not starved of the plug-in.
            std::this_thread::sleep_for (std::chrono::milliseconds (4));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

// A host's plug-in window: the editor the hosting code made for the plug-in, as its content.
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Quarvo Amp", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }
    ~HostWindow() override { clearContentComponent(); }
    void closeButtonPressed() override {}
};

// Runs the message loop, waking the plug-in's X connection while a test has named its window.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done() && juce::Time::getMillisecondCounter() < end)
    {
        hostScreen().screen.sendWakeIfDue();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return done();
}

// The host's embedding window, which holds the plug-in's own window; 0 while there is none.
unsigned long embeddingWindow (juce::AudioProcessorEditor& hostEditor)
{
    auto* embedding = dynamic_cast<juce::XEmbedComponent*> (hostEditor.getChildComponent (0));
    return embedding != nullptr ? embedding->getHostWindowID() : 0;
}

juce::Rectangle<int> pluginWindowSize (juce::AudioProcessorEditor& hostEditor)
{
    const auto window = embeddingWindow (hostEditor);
    return window != 0 ? firstChildWindowSize (window) : juce::Rectangle<int>();
}

juce::Image pluginWindowPicture (juce::AudioProcessorEditor& hostEditor)
{
    const auto window = embeddingWindow (hostEditor);
    return window != 0 ? captureFirstChildWindow (window) : juce::Image();
}

}

TEST_F (VST3Host, OpensItsEditorInAWindowThreeTimesWhileAnotherThreadPlays)
{
    ASSERT_TRUE (hostScreen().ready) << hostScreen().error;

    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (plugin->hasEditor());

    HostAudioThread audio (*plugin);
    const juce::Rectangle<int> editorSize (1200, 620);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const int blocksBefore = audio.blocks;

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (plugin->getActiveEditor(), editor.get());
        auto window = std::make_unique<HostWindow> (*editor);

        EXPECT_TRUE (pumpUntil ([&] { return pluginWindowSize (*editor) == editorSize; }))
            << pluginWindowSize (*editor).toString();
        EXPECT_EQ (editor->getBounds().withZeroOrigin(), editorSize);
        EXPECT_EQ (window->getContentComponent()->getBounds().withZeroOrigin(), editorSize);
        if (round == 0)
        {
            // The plug-in drew its editor there (the host's own window is plain black).
            pumpUntil ([] { return false; }, 300);
            const auto shot = pluginWindowPicture (*editor);
            EXPECT_GT (countColours (shot), 100);
            writePng (shot, juce::File (QUARVO_SNAPSHOT_DIR).getChildFile ("vst3-editor.png"));
        }

        // The host asks for other sizes; the editor is fixed and keeps its own.
        for (const auto& asked : { juce::Rectangle<int> (800, 450), juce::Rectangle<int> (1600, 900),
                                   juce::Rectangle<int> (1200, 300) })
        {
            editor->setSize (asked.getWidth(), asked.getHeight());
            pumpUntil ([] { return false; }, 150);
            EXPECT_EQ (pluginWindowSize (*editor), editorSize) << "asked " << asked.toString();
        }

        // The audio thread went on meanwhile.
        EXPECT_TRUE (pumpUntil ([&] { return audio.blocks > blocksBefore + 20; }))
            << audio.blocks << " blocks, " << blocksBefore << " before";

        window = nullptr;
        editor = nullptr;
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        pumpUntil ([] { return false; }, 50);
    }

    const int blocksAfter = audio.blocks;
    EXPECT_TRUE (pumpUntil ([&] { return audio.blocks > blocksAfter + 5; }));
    audio.stop();
    EXPECT_TRUE (audio.allFinite);
    plugin->releaseResources();
}

namespace
{
double dB (double rms) { return 20.0 * std::log10 (std::max (rms, 1.0e-12)); }
}

// A host offers layouts before it prepares the plug-in. The VST3 takes a stereo input (or none)
// only: some hosts ask for a mono input on a mono track and then pass two channels anyway, which
// the framework's wrapper answers with silence. A refused layout leaves the stereo one in place.
TEST_F (VST3Host, TakesAStereoInputOrNoneAndPlaysInEveryLayout)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* offered;
        Set in, out;
        bool taken;
    };
    const Case cases[] = {
        { "stereo in, stereo out", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), false },
        { "left speaker in, stereo out (Ardour 7.3's mono track)", Set::channelSetWithChannels ({ Set::left }), Set::stereo(), false },
        { "mono in, mono out", Set::mono(), Set::mono(), false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "no input, stereo out", Set::disabled(), Set::stereo(), true },
        { "stereo in, 5.1 out", Set::stereo(), Set::create5point1(), false },
    };
    const auto noise = testsig::noise (24000, 0.3f, 11);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offered);
        auto plugin = create (48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        const auto stereo = plugin->getBusesLayout();
        juce::AudioProcessor::BusesLayout offered;
        offered.inputBuses.add (c.in);
        offered.outputBuses.add (c.out);
        EXPECT_EQ (plugin->setBusesLayout (offered), c.taken);
        const auto expected = c.taken ? offered : stereo;
        EXPECT_EQ (plugin->getBusesLayout().getMainInputChannelSet().getDescription(), expected.getMainInputChannelSet().getDescription());
        EXPECT_EQ (plugin->getBusesLayout().getMainOutputChannelSet().getDescription(), expected.getMainOutputChannelSet().getDescription());

        plugin->setRateAndBufferSizeDetails (48000.0, 256);
        plugin->prepareToPlay (48000.0, 256);
        const auto out = playChannels (*plugin, { noise, noise }, static_cast<int> (noise.size()), 256);
        ASSERT_EQ (static_cast<int> (out.size()), expected.getMainOutputChannelSet().size());
        for (std::size_t ch = 0; ch < out.size(); ++ch)
        {
            EXPECT_TRUE (testsig::allFinite (out[ch])) << "output " << ch;
            // Without an input there is nothing to play.
            if (! expected.getMainInputChannelSet().isDisabled())
                EXPECT_GT (testsig::rms (out[ch]), 1.0e-4) << "output " << ch;
        }
        plugin->releaseResources();
    }
}

// A host's mono track plays into the left input and leaves the right one at zero: the guitar comes
// out of both sides, as loud as when the host gives it to both inputs. True stereo stays two sides.
TEST_F (VST3Host, PlaysALeftInputAloneAsAMonoGuitarOnBothSides)
{
    const auto guitar = testsig::sweep (48000, 48000.0, 80.0, 4000.0, 0.4f);
    const int n = static_cast<int> (guitar.size());
    const std::size_t settled = guitar.size() / 4;

    auto both = load (48000.0, 256);
    auto left = load (48000.0, 256);
    ASSERT_NE (both, nullptr);
    ASSERT_NE (left, nullptr);
    settle (*both, 256);
    settle (*left, 256);

    const auto reference = playChannels (*both, { guitar, guitar }, n, 256);
    const auto mono = playChannels (*left, { guitar, {} }, n, 256);
    ASSERT_EQ (mono.size(), 2u);
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_TRUE (testsig::allFinite (mono[ch]));
        EXPECT_NEAR (dB (testsig::rms (mono[ch], static_cast<int> (settled))), dB (testsig::rms (reference[ch], static_cast<int> (settled))), 1.0) << "output " << ch;
    }

    // Two different signals: each side keeps its own.
    const auto other = testsig::noise (n, 0.3f, 5);
    const auto stereo = playChannels (*left, { guitar, other }, n, 256);
    double difference = 0.0;
    for (std::size_t i = settled; i < stereo[0].size(); ++i)
        difference = std::max (difference, static_cast<double> (std::abs (stereo[0][i] - stereo[1][i])));
    EXPECT_GT (difference, 0.01);
}

namespace
{
// The plug-in's own state inside what the framework's hosting keeps of a VST3 (its component
// state, in base 64).
std::unique_ptr<ChainState> stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostChunk, component;
    plugin.getStateInformation (hostChunk);
    const auto host = juce::AudioProcessor::getXmlFromBinary (hostChunk.getData(), static_cast<int> (hostChunk.getSize()));
    const auto* encoded = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
    if (encoded == nullptr || ! component.fromBase64Encoding (encoded->getAllSubText()))
        return nullptr;
    const auto xml = chainText::readStateBlock (component.getData(), static_cast<int> (component.getSize()));
    return xml != nullptr ? ChainState::fromXml (*xml) : nullptr;
}

// Runs the message loop for a while (the plug-in's messages arrive through it once its editor is
// open; before that it has its own message thread).
void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}
}

// The plug-in has no host parameters: a preset recalled by MIDI reaches the host's session only
// through the "state changed" notice (VST3 setDirty). A state the host restores is not news.
TEST_F (VST3Host, TellsTheHostOfAPresetRecalledByMidiButNotOfARestoredState)
{
    MidiMapForATest midiMap;
    ASSERT_TRUE (midiMap.mapProgramToPreset (5, 2));

    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostNotices notices (*plugin);
    juce::MemoryBlock before;
    plugin->getStateInformation (before);
    pumpFor (500);
    EXPECT_EQ (notices.count(), 0) << "nothing was changed yet";

    playMidi (*plugin, { juce::MidiMessage::programChange (1, 5) });
    EXPECT_TRUE (pumpUntil ([&] { return notices.count() > 0; }, 5000));
    ASSERT_NE (stateOf (*plugin), nullptr);
    EXPECT_EQ (stateOf (*plugin)->currentPresetIndex.get(), 2);
    pumpFor (500);
    EXPECT_EQ (notices.count(), 1);

    // The host puts back what it saved, twice: no notice.
    for (int i = 0; i < 2; ++i)
        plugin->setStateInformation (before.getData(), static_cast<int> (before.getSize()));
    pumpFor (600);
    EXPECT_EQ (notices.count(), 1);
    EXPECT_NE (stateOf (*plugin)->currentPresetIndex.get(), 2);
}

// Editor controls reach the host the same way: a switch clicked in the plug-in's window, then a
// knob dragged through many values, each in few notices.
TEST_F (VST3Host, TellsTheHostOfEditsInTheEditorInFewNotices)
{
    ASSERT_TRUE (hostScreen().ready) << hostScreen().error;
    auto& screen = hostScreen().screen;

    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostAudioThread audio (*plugin);
    HostNotices notices (*plugin);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (pumpUntil ([&] { return pluginWindowSize (*editor) == juce::Rectangle<int> (1200, 620); }));
    pumpFor (500);
    EXPECT_EQ (notices.count(), 0) << "opening the editor changes nothing";

    const auto origin = firstChildWindowScreenPosition (embeddingWindow (*editor));
    screen.setWakeTarget (firstChildWindow (embeddingWindow (*editor)));
    const auto moveTo = [&] (juce::Point<int> p)
    {
        screen.moveMouseTo (origin.x + p.x, origin.y + p.y);
        pumpFor (10);
    };

    // The delay's power switch in the bottom bar.
    const bool delayWasOff = stateOf (*plugin)->delayBypass.get();
    moveTo ({ 339, 578 });
    screen.setLeftButton (true);
    pumpFor (30);
    screen.setLeftButton (false);
    EXPECT_TRUE (pumpUntil ([&] { return notices.count() > 0; }, 5000));
    EXPECT_NE (stateOf (*plugin)->delayBypass.get(), delayWasOff);
    pumpFor (500);
    EXPECT_EQ (notices.count(), 1);

    // The input gain knob, dragged upwards through many of its half-decibel steps.
    const float gainBefore = stateOf (*plugin)->inputGainDb.get();
    const juce::Point<int> knob { 106, 587 };
    const auto dragStart = juce::Time::getMillisecondCounter();
    moveTo (knob);
    screen.setLeftButton (true);
    pumpFor (20);
    constexpr int moves = 60;
    for (int i = 1; i <= moves; ++i)
        moveTo (knob.translated (0, -2 * i));
    screen.setLeftButton (false);
    pumpFor (600);
    const auto dragMs = static_cast<int> (juce::Time::getMillisecondCounter() - dragStart);
    const float gainAfter = stateOf (*plugin)->inputGainDb.get();
    const int steps = juce::roundToInt ((gainAfter - gainBefore) / 0.5f);
    EXPECT_GE (steps, 10) << "the drag went through many values";
    const int dragNotices = notices.count() - 1;
    EXPECT_GE (dragNotices, 1);
    // A few a second at most, however many values the knob went through. Each notice waits out
    // the framework's 200 ms timer, which counts from its thread's last pass: a change made after
    // the message loop stood still (this test's X round trip, a slow paint) may see it fire early
    // by that stall. The stall is at most one move, and the next notice needs the next move, so
    // two notices are at least half the window apart however slow the machine; one for every
    // change comes at every move.
    EXPECT_LE (dragNotices, 2 + dragMs / 100) << dragNotices << " notices for " << steps << " steps in " << dragMs << " ms";

    // The host restores what it saved; the editor shows it without telling the host anything.
    const int beforeRestore = notices.count();
    plugin->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    pumpFor (600);
    EXPECT_EQ (notices.count(), beforeRestore);
    EXPECT_EQ (stateOf (*plugin)->inputGainDb.get(), gainBefore);

    window = nullptr;
    editor = nullptr;
    audio.stop();
    plugin->releaseResources();
}

// A click-to-focus window manager (Ardour's plug-in window under openbox, for one) focuses the
// host's top-level window at every click, before the click reaches the plug-in, whose framework
// then takes the focus back into its own window. The save box's fields must still take what the
// user types: a name, a new category, and OK stores the preset.
TEST_F (VST3Host, SaveBoxTakesTypingWhenTheWindowManagerFocusesTheHostAtEachClick)
{
    ASSERT_TRUE (hostScreen().ready) << hostScreen().error;
    ASSERT_TRUE (desktopinput::available());

    auto plugin = load (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    HostAudioThread audio (*plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostWindow> (*editor);
    ASSERT_TRUE (pumpUntil ([&] { return pluginWindowSize (*editor) == juce::Rectangle<int> (1200, 620); }));
    pumpUntil ([] { return false; }, 300);

    const auto hostWindow = reinterpret_cast<unsigned long> (window->getPeer()->getNativeHandle());
    const auto origin = firstChildWindowScreenPosition (embeddingWindow (*editor));
    // A user's click at an editor position, the window manager's focus change first.
    auto& screen = hostScreen().screen;
    const auto click = [&] (juce::Point<int> p)
    {
        desktopinput::focusTopLevelWindow (hostWindow);
        pumpUntil ([] { return false; }, 50);
        screen.moveMouseTo (origin.x + p.x, origin.y + p.y);
        screen.setLeftButton (true);
        pumpUntil ([] { return false; }, 120);
        screen.setLeftButton (false);
        pumpUntil ([] { return false; }, 250);
    };

    click ({ 396, 22 });      // "SAVE AS" in the top bar
    click ({ 640, 273 });     // the save box's name field
    desktopinput::typeText ("Crunch_Test 2");
    pumpUntil ([] { return false; }, 300);
    click ({ 600, 327 });     // the category box's text
    desktopinput::typeText ("Mine");
    pumpUntil ([] { return false; }, 300);
    click ({ 721, 407 });     // OK

    PresetsManager store (PresetsManager::getDefaultDatabaseFile());
    const auto saved = [&]
    {
        for (const auto& entry : store.getPresetsInCatalog ("Mine"))
            if (entry.name == "Crunch_Test 2")
                return true;
        return false;
    };
    EXPECT_TRUE (pumpUntil (saved, 3000)) << "categories now: " << store.getCatalogs().joinIntoString (", ");
    // The presets file is shared by every test of this process.
    for (const auto& entry : store.getPresetsInCatalog ("Mine"))
        if (entry.name == "Crunch_Test 2")
            EXPECT_TRUE (store.deletePreset (entry.id));

    window = nullptr;
    editor = nullptr;
    audio.stop();
    plugin->releaseResources();
}
