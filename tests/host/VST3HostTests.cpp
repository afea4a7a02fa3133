// Loads the built VST3 bundle through the framework's own VST3 hosting, plays it, and opens its
// editor in a window on an X display while another thread plays.
#include "EmbeddedWindow.h"
#include "support/TestSignals.h"
#include "support/VirtualDisplay.h"
#include "support/WindowCapture.h"

#include "core/Constants.h"
#include "core/PresetsManager.h"
#include "core/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The display exists before anything loads the plug-in, whose own framework connects to the X
// server once, when it is loaded (not when ctest only lists the tests). Always a private server:
// the tests type and click through the X input extension, which must reach no one else's windows.
class DisplayEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        unsetenv ("DISPLAY");
        display = std::make_unique<VirtualDisplay>();
    }
    void TearDown() override { display.reset(); }
    std::unique_ptr<VirtualDisplay> display;
};

DisplayEnvironment* const displayEnvironment
    = static_cast<DisplayEnvironment*> (::testing::AddGlobalTestEnvironment (new DisplayEnvironment()));

class VST3Host : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double rate, int blockSize)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, QUARVO_VST3_PATH);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], rate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        if (instance != nullptr)
        {
            instance->enableAllBuses();
            instance->setRateAndBufferSizeDetails (rate, blockSize);
            instance->prepareToPlay (rate, blockSize);
        }
        return instance;
    }

    // Plays a mono signal into both inputs; returns the left output followed by the right.
    static std::vector<float> play (juce::AudioPluginInstance& p, const std::vector<float>& in, int blockSize)
    {
        std::vector<float> left, right;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (std::size_t pos = 0; pos < in.size(); pos += static_cast<std::size_t> (blockSize))
        {
            const int n = static_cast<int> (std::min (in.size() - pos, static_cast<std::size_t> (blockSize)));
            buffer.setSize (2, n, false, false, true);
            buffer.copyFrom (0, 0, in.data() + pos, n);
            buffer.copyFrom (1, 0, in.data() + pos, n);
            p.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        }
        left.insert (left.end(), right.begin(), right.end());
        return left;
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

    // Silence first, until glides have settled and responses loaded in the background are in use.
    for (int round = 0; round < 12; ++round)
    {
        for (auto* p : { original.get(), restored.get() })
            play (*p, std::vector<float> (12000, 0.0f), 128);
        juce::Thread::sleep (50);
    }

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

bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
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

int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return static_cast<int> (colours.size());
}

}

TEST_F (VST3Host, OpensItsEditorInAWindowThreeTimesWhileAnotherThreadPlays)
{
    ASSERT_TRUE (displayEnvironment->display->isReady()) << displayEnvironment->display->getError();
    // The editor's weekly update check stays off the network: off, and recorded as just made.
    writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String());
    writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (juce::Time::currentTimeMillis()));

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

// A click-to-focus window manager (Ardour's plug-in window under openbox, for one) focuses the
// host's top-level window at every click, before the click reaches the plug-in, whose framework
// then takes the focus back into its own window. The save box's fields must still take what the
// user types: a name, a new category, and OK stores the preset.
TEST_F (VST3Host, SaveBoxTakesTypingWhenTheWindowManagerFocusesTheHostAtEachClick)
{
    ASSERT_TRUE (displayEnvironment->display->isReady()) << displayEnvironment->display->getError();
    ASSERT_TRUE (desktopinput::available());
    writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String());
    writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (juce::Time::currentTimeMillis()));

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
    const auto click = [&] (juce::Point<int> p)
    {
        desktopinput::focusTopLevelWindow (hostWindow);
        pumpUntil ([] { return false; }, 50);
        desktopinput::pressLeftButtonAt (origin + p);
        pumpUntil ([] { return false; }, 120);
        desktopinput::releaseLeftButton();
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

    window = nullptr;
    editor = nullptr;
    audio.stop();
    plugin->releaseResources();
}
