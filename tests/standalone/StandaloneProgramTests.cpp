// The standalone program as a user meets it: a real window on a private X server, clicks through
// the X server's input extension, audio through a JACK server on its dummy driver; quitting while
// the update check waits for a name server that never answers.
#include "JackSession.h"
#include "ProgramRun.h"
#include "ReplacedSystemFile.h"
#include "WindowCapture.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "core/Settings.h"
#include "core/UserNotices.h"
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"
#include "gui/ZorvekLookAndFeel.h"
#include "support/ReadOnlyFolder.h"
#include "support/UpdateCheckDeadline.h"
#include "support/UpdateChecksOff.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

using namespace standalonetest;

namespace
{
VirtualScreen* screen = nullptr;

// One X server for the whole test process, started only when tests run (not when ctest lists them).
class ScreenEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The machine's own ALSA devices stay out of the tests: this configuration defines none,
        // so the only device a test meets is the JACK server it starts itself.
        const auto alsaConfig = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                    .getChildFile ("no-alsa-devices.conf");
        alsaConfig.replaceWithText ("# no devices\n");
        setenv ("ALSA_CONFIG_PATH", alsaConfig.getFullPathName().toRawUTF8(), 1);
        // No JACK server unless a test starts one.
        setenv ("JACK_DEFAULT_SERVER", ("quarvo-test-none-" + std::to_string (getpid())).c_str(), 1);

        // The editor draws from the generated artwork, and its update check stays off the network
        // (off, and recorded as just made).
        setenv (ResLoader::overrideVariable, QUARVO_ART_DIR, 1);

        screen = new VirtualScreen();
        if (! screen->start (error))
        {
            delete screen;
            screen = nullptr;
            return;
        }

        const juce::ScopedJuceInitialiser_GUI framework;
        keepUpdateChecksOff();
    }

    void TearDown() override
    {
        delete screen;
        screen = nullptr;
    }

    std::string error;
};

ScreenEnvironment* const environment
    = static_cast<ScreenEnvironment*> (::testing::AddGlobalTestEnvironment (new ScreenEnvironment()));

class StandaloneProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (screen, nullptr) << environment->error;
        settingsFile().getParentDirectory().deleteRecursively();
        UserNotices::resetForTests();
    }

    static juce::Rectangle<int> mainScreenArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    // Writes a window position into the settings file, as an earlier run would have.
    static void storeWindowPosition (int x, int y)
    {
        auto options = StandaloneFilterApp::getSettingsFileOptions();
        options.millisecondsBeforeSaving = 0;
        juce::PropertiesFile file (options);
        file.setValue ("windowX", x);
        file.setValue ("windowY", y);
        file.saveIfNeeded();
    }
};

// What the screen shows of these components, as a user sees it; kept beside the GUI tests'
// snapshots for people to look at.
void saveScreenshot (std::initializer_list<const juce::Component*> shown, const juce::String& name)
{
    juce::Rectangle<int> area;
    for (const auto* c : shown)
        area = area.isEmpty() ? c->getScreenBounds() : area.getUnion (c->getScreenBounds());
    writePng (screen->capture (area), juce::File (QUARVO_SNAPSHOT_DIR).getChildFile (name + ".png"));
}

// The same component drawn at twice the pixels, as a screen of that scale would show it.
void saveScreenshotAtTwiceTheSize (juce::Component& shown, const juce::String& name)
{
    writePng (shown.createComponentSnapshot (shown.getLocalBounds(), true, 2.0f),
              juce::File (QUARVO_SNAPSHOT_DIR).getChildFile (name + ".png"));
}

// How far the screen's pixels in an area stand out from a colour at most: the largest difference
// of brightness, 0 to 255.
int strongestContrast (juce::Rectangle<int> screenArea, juce::Colour against)
{
    const auto shot = screen->capture (screenArea);
    int strongest = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
            strongest = juce::jmax (strongest, juce::roundToInt (255.0f * std::abs (shot.getPixelAt (x, y).getPerceivedBrightness()
                                                                                    - against.getPerceivedBrightness())));
    return strongest;
}

bool drawnByTheEditorsLook (const juce::Component& c)
{
    return dynamic_cast<ZorvekLookAndFeel*> (&c.getLookAndFeel()) != nullptr;
}

std::string describeDevices (juce::AudioDeviceManager& manager)
{
    juce::String text;
    text << "type '" << manager.getCurrentAudioDeviceType() << "';";
    for (auto* type : manager.getAvailableDeviceTypes())
        text << " " << type->getTypeName() << ": " << type->getDeviceNames (false).joinIntoString (", ") << ";";
    if (auto xml = manager.createStateXml())
        text << " " << xml->toString (juce::XmlElement::TextFormat().singleLine());
    return text.toStdString();
}

bool playsThrough (ProgramRun& run, SignalClient& signal)
{
    signal.resetReceivedPeak();
    return pumpUntil ([&]
    {
        return run.processor().getInputMeterLevel() > 0.1f && run.processor().getOutputMeterLevel() > 0.0f
               && signal.getReceivedPeak() > 0.0f;
    }, 15000);
}
}

//==============================================================================
TEST_F (StandaloneProgram, PlaysThroughJackAndComesBackAsItWasLeft)
{
    JackServer jack;
    std::string error;
    ASSERT_TRUE (jack.start (error)) << error;
    setenv ("JACK_DEFAULT_SERVER", jack.getName().c_str(), 1);

    SignalClient signal;
    const juce::Point<int> movedTo { 130, 90 };

    {
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        auto& window = *run.window();

        // First start: the window sits centred, titled, with the menu bar above the processor's
        // own editor, both in the editor's look.
        EXPECT_EQ (window.getName(), "Quarvo Amp");
        EXPECT_EQ (window.getBounds().getCentre(), mainScreenArea().getCentre());
        auto* editor = dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (run.content().getEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (run.processor().getActiveEditor(), editor);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 24, 1200, 620));
        EXPECT_TRUE (editor->getTopBar().isShowing());
        EXPECT_TRUE (editor->getBottomBar().isShowing());
        EXPECT_EQ (run.content().getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, 1200, 24));
        EXPECT_TRUE (drawnByTheEditorsLook (run.content().getMenuBar()));
        EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), 1200);
        EXPECT_EQ (window.getHeight(), 644);
        const auto style = window.getDesktopWindowStyleFlags();
        EXPECT_TRUE (style & juce::ComponentPeer::windowHasMinimiseButton);
        EXPECT_TRUE (style & juce::ComponentPeer::windowHasCloseButton);
        EXPECT_FALSE (style & juce::ComponentPeer::windowHasMaximiseButton);
        EXPECT_FALSE (style & juce::ComponentPeer::windowIsResizable);

        // The default device of the only working device type runs the processor at the server's rate.
        auto* device = run.holder().deviceManager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_EQ (run.processor().getSampleRate(), JackServer::sampleRate);
        EXPECT_EQ (run.processor().wrapperType, juce::AudioProcessor::wrapperType_Standalone);

        ASSERT_TRUE (signal.open (jack.getName(), error)) << error;
        ASSERT_TRUE (signal.connectTo ("Quarvo Amp"));
        EXPECT_TRUE (playsThrough (run, signal))
            << "input meter " << run.processor().getInputMeterLevel() << ", output meter "
            << run.processor().getOutputMeterLevel() << ", heard " << signal.getReceivedPeak();

        // Some state to find again.
        run.processor().setAmpModel (907, nullptr);
        run.processor().setOutputGain (-6.0f, false);

        // A moment for the meters to show the signal, then the screen as the user sees it.
        pumpFor (200);
        saveScreenshot ({ &window }, "standalone-window");

        // The dialog, from the menu: it shows the running device; unticking the second input
        // channel takes effect at once.
        auto* dialog = run.openAudioSettingsFromMenu ([&] (juce::Component& menu)
        {
            EXPECT_TRUE (drawnByTheEditorsLook (menu));
            saveScreenshot ({ &window, &menu }, "standalone-menu");
        });
        ASSERT_NE (dialog, nullptr);
        EXPECT_TRUE (drawnByTheEditorsLook (*dialog));
        pumpFor (200);
        saveScreenshot ({ &window, dialog }, "standalone-audio-settings");
        auto* settings = dynamic_cast<StandalonePluginHolder::SettingsComponent*> (dialog->getContentComponent());
        ASSERT_NE (settings, nullptr);
        EXPECT_EQ (settings->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 500, 350));
        auto* typeBox = dynamic_cast<juce::ComboBox*> (findLabelledComponent (*settings, "Audio device type:"));
        auto* outputBox = dynamic_cast<juce::ComboBox*> (findLabelledComponent (*settings, "Output:"));
        ASSERT_TRUE (typeBox != nullptr && outputBox != nullptr);
        EXPECT_EQ (typeBox->getText(), "JACK");
        EXPECT_EQ (outputBox->getText(), "system");

        auto* inputs = dynamic_cast<juce::ListBox*> (findLabelledComponent (*settings, "Active input channels:"));
        ASSERT_NE (inputs, nullptr);
        ASSERT_EQ (inputs->getModel()->getNumRows(), 2);
        const auto row = inputs->getRowPosition (1, true) + inputs->getScreenPosition();
        run.click ({ row.getX() + row.getHeight() / 2, row.getCentreY() }); // its tick box
        ASSERT_TRUE (pumpUntil ([&]
        {
            auto* d = run.holder().deviceManager.getCurrentAudioDevice();
            return d != nullptr && d->getActiveInputChannels().countNumberOfSetBits() == 1;
        }));

        auto* ok = dynamic_cast<juce::TextButton*> (findComponent (*settings, [] (juce::Component& c)
        {
            auto* b = dynamic_cast<juce::TextButton*> (&c);
            return b != nullptr && b->getButtonText() == "OK";
        }));
        ASSERT_NE (ok, nullptr);
        EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (430, 305, 50, 25));
        run.clickCentreOf (*ok);
        EXPECT_TRUE (pumpUntil ([] { return ProgramRun::findAudioSettingsDialog() == nullptr; }));

        // The user drags the window somewhere else.
        screen->moveWindow (reinterpret_cast<unsigned long> (window.getPeer()->getNativeHandle()),
                            movedTo.x, movedTo.y);
        EXPECT_TRUE (pumpUntil ([&] { return window.getPosition() == movedTo; }))
            << window.getPosition().toString().toStdString();

        // Closing the window with the dialog open: the dialog goes first, then the program quits.
        ASSERT_NE (run.openAudioSettingsFromMenu(), nullptr);
        run.requestClose();
        EXPECT_TRUE (pumpUntil ([] { return ProgramRun::findAudioSettingsDialog() == nullptr; })) << describeDesktop();
        ASSERT_TRUE (run.waitForQuit());
        run.finish();
    }

    {
        auto saved = openSettingsFile();
        EXPECT_EQ (saved->getIntValue ("windowX"), movedTo.x);
        EXPECT_EQ (saved->getIntValue ("windowY"), movedTo.y);
        EXPECT_TRUE (saved->getValue ("filterState").isNotEmpty());
        auto setup = saved->getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_TRUE (setup->hasTagName ("DEVICESETUP"));
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    }

    // As after a real quit, the server has let go of the first run before the second one starts.
    ASSERT_TRUE (signal.waitUntilGone ("Quarvo Amp", 10000));

    {
        // Second start: same place, same sound, same device set-up, and it plays again.
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        EXPECT_EQ (run.window()->getPosition(), movedTo);
        EXPECT_EQ (run.processor().getState()->ampId, 907);
        EXPECT_EQ (run.processor().getState()->outputGainDb, -6.0f);
        auto* device = run.holder().deviceManager.getCurrentAudioDevice();
        ASSERT_NE (device, nullptr) << describeDevices (run.holder().deviceManager);
        EXPECT_EQ (device->getTypeName(), "JACK");
        EXPECT_EQ (device->getActiveInputChannels().countNumberOfSetBits(), 1);

        ASSERT_TRUE (signal.connectTo ("Quarvo Amp"));
        EXPECT_TRUE (playsThrough (run, signal));

        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
    }
    signal.close();
}

TEST_F (StandaloneProgram, AudioSettingsScrollDownToTheMidiInputsWhichSayWhenThereAreNone)
{
    JackServer jack;
    std::string error;
    ASSERT_TRUE (jack.start (error)) << error;
    setenv ("JACK_DEFAULT_SERVER", jack.getName().c_str(), 1);

    ProgramRun run (*screen);
    ASSERT_TRUE (run.started());
    // The tests' sound system defines no devices, MIDI ones included.
    ASSERT_TRUE (juce::MidiInput::getAvailableDevices().isEmpty());

    auto* dialog = run.openAudioSettingsFromMenu();
    ASSERT_NE (dialog, nullptr);
    auto* settings = dynamic_cast<StandalonePluginHolder::SettingsComponent*> (dialog->getContentComponent());
    ASSERT_NE (settings, nullptr);
    ASSERT_NE (findLabelledComponent (*settings, "Active input channels:"), nullptr) << "no running device";
    auto* midiInputs = dynamic_cast<juce::ListBox*> (findLabelledComponent (*settings, "Active MIDI inputs:"));
    ASSERT_NE (midiInputs, nullptr);
    EXPECT_EQ (midiInputs->getModel()->getNumRows(), 0);
    auto* view = dynamic_cast<juce::Viewport*> (findComponent (*settings, [&] (juce::Component& c)
    {
        return dynamic_cast<juce::Viewport*> (&c) != nullptr && c.getParentComponent() == settings;
    }));
    ASSERT_NE (view, nullptr);
    pumpFor (200);
    saveScreenshot ({ dialog }, "standalone-audio-settings@1x");
    saveScreenshotAtTwiceTheSize (*dialog, "standalone-audio-settings@2x");

    // The running device's panel fills the dialog and the MIDI inputs lie below it; the scroll
    // bar says so, plainly set off from the dialog's background.
    EXPECT_FALSE (view->getScreenBounds().contains (midiInputs->getScreenBounds()));
    auto& bar = view->getVerticalScrollBar();
    ASSERT_TRUE (bar.isShowing());
    const juce::Colour background (StandalonePluginHolder::SettingsComponent::backgroundColour);
    EXPECT_GE (strongestContrast (bar.getScreenBounds(), background), 40);

    // Dragging its thumb down to the end brings the whole list into view.
    const auto track = bar.getScreenBounds();
    run.drag ({ track.getCentreX(), track.getY() + 8 }, { track.getCentreX(), track.getBottom() + 40 });
    EXPECT_TRUE (pumpUntil ([&] { return view->getScreenBounds().contains (midiInputs->getScreenBounds()); }))
        << "list " << midiInputs->getScreenBounds().toString() << " view " << view->getScreenBounds().toString();
    pumpFor (200);
    saveScreenshot ({ dialog }, "standalone-audio-settings-midi@1x");
    saveScreenshotAtTwiceTheSize (*dialog, "standalone-audio-settings-midi@2x");

    // With no MIDI input, the list's upper half says so (the text stands out from the list's
    // background; the list's outline lies outside the probed area).
    const auto upperHalf = midiInputs->getScreenBounds().withHeight (midiInputs->getHeight() / 2).reduced (3, 2);
    EXPECT_GE (strongestContrast (upperHalf, midiInputs->findColour (juce::ListBox::backgroundColourId)), 40);
    EXPECT_EQ (StereoAudioDeviceSelectorComponent::noMidiInputsText(), "(No MIDI inputs available)");

    run.requestClose();
    ASSERT_TRUE (run.waitForQuit());
    run.finish();
}

TEST_F (StandaloneProgram, StartsWithoutAnyAudioDeviceAndSaysSoInItsSettings)
{
    ProgramRun run (*screen);
    ASSERT_TRUE (run.started());
    EXPECT_EQ (run.holder().deviceManager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE (run.window()->isShowing());

    // The window follows its editor's size, the menu bar above it.
    auto* editor = run.content().getEditor();
    ASSERT_NE (editor, nullptr);
    for (const auto& size : { juce::Rectangle<int> (900, 500), juce::Rectangle<int> (1200, 620) })
    {
        editor->setSize (size.getWidth(), size.getHeight());
        EXPECT_TRUE (pumpUntil ([&] { return run.window()->getContentComponent()->getBounds().withZeroOrigin()
                                             == size.withHeight (size.getHeight() + 24); }));
        EXPECT_EQ (run.window()->getBounds().getHeight(), size.getHeight() + 24);
        EXPECT_EQ (run.window()->getBounds().getWidth(), size.getWidth());
        EXPECT_EQ (editor->getBounds(), size.withY (24));
        EXPECT_EQ (run.content().getMenuBar().getBounds(), juce::Rectangle<int> (0, 0, size.getWidth(), 24));
    }

    auto* dialog = run.openAudioSettingsFromMenu();
    ASSERT_NE (dialog, nullptr);
    // The first device type's boxes, with nothing in them to choose.
    auto* typeBox = dynamic_cast<juce::ComboBox*> (findLabelledComponent (*dialog, "Audio device type:"));
    auto* outputBox = dynamic_cast<juce::ComboBox*> (findLabelledComponent (*dialog, "Output:"));
    ASSERT_TRUE (typeBox != nullptr && outputBox != nullptr);
    EXPECT_EQ (typeBox->getText(), "ALSA");
    EXPECT_EQ (outputBox->getText(), "<< none >>");
    EXPECT_EQ (findLabelledComponent (*dialog, "Sample rate:"), nullptr);

    run.requestClose();
    ASSERT_TRUE (run.waitForQuit());
    run.finish();

    // Nothing was chosen, so no device set-up is kept; the rest is.
    auto saved = openSettingsFile();
    EXPECT_TRUE (saved->containsKey ("audioSetup"));
    EXPECT_TRUE (saved->getValue ("audioSetup").isEmpty());
    EXPECT_TRUE (saved->getValue ("filterState").isNotEmpty());
    EXPECT_TRUE (saved->containsKey ("windowX"));
}

TEST_F (StandaloneProgram, OpensWhereItWasLeftOrOnTheMainScreenWhenThatIsGone)
{
    struct Case
    {
        const char* what;
        int x, y;
        bool kept;
    };
    const int width = screen->getWidth();
    const Case cases[] = {
        { "on screen", 200, 150, true },
        { "partly off the right edge, still reachable", width - 120, 300, true },
        { "no position kept (-100)", -100, 300, false },
        { "on a monitor that was to the right", width + 700, 100, false },
        { "on a monitor that was above", 300, -900, false },
        { "a sliver left on screen", -1190, 200, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settingsFile().deleteFile();
        storeWindowPosition (c.x, c.y);

        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        const auto bounds = run.window()->getBounds();
        if (c.kept)
            EXPECT_EQ (bounds.getPosition(), juce::Point<int> (c.x, c.y));
        else
            EXPECT_EQ (bounds.getCentre(), mainScreenArea().getCentre());

        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
    }
}

//==============================================================================
namespace
{
int savedAmpId (juce::PropertiesFile& settings)
{
    juce::MemoryBlock data;
    if (! data.fromBase64Encoding (settings.getValue ("filterState")))
        return -1;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), static_cast<int> (data.getSize()));
    auto* amp = xml != nullptr ? xml->getChildByName ("AmpEffectID") : nullptr;
    return amp != nullptr ? amp->getIntAttribute ("Value", -1) : -1;
}

int savedAmpId()
{
    return savedAmpId (*openSettingsFile());
}

std::string describeExit (std::optional<int> status)
{
    if (! status)
        return "still running";
    if (WIFEXITED (*status))
        return "exit status " + std::to_string (WEXITSTATUS (*status));
    if (WIFSIGNALED (*status))
        return std::string ("killed by ") + strsignal (WTERMSIG (*status));
    return "wait status " + std::to_string (*status);
}

// Waits for another process's program, keeping its X events flowing as a live desktop would.
bool waitFor (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done() && juce::Time::getMillisecondCounter() < end)
    {
        screen->sendWake();
        std::this_thread::sleep_for (std::chrono::milliseconds (40));
    }
    return done();
}

// True once the window has stood at these bounds for a while (the program places its window in
// steps while it starts).
bool settlesAt (unsigned long window, juce::Rectangle<int> bounds)
{
    juce::uint32 since = 0;
    return waitFor ([&]
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (screen->getWindowBounds (window) != bounds)
            since = 0;
        else if (since == 0)
            since = now;
        return since != 0 && now - since >= 1000;
    }, 20000);
}
}

// A logout or a shutdown ends programs with SIGTERM, a closed terminal with SIGHUP, Ctrl+C with
// SIGINT: the program (the built one, in a process of its own) ends as when its window is closed,
// keeping the sound and the window position, with exit status 0; and a settings file it cannot
// write does not hold that up.
TEST_F (StandaloneProgram, EndsOnALogoutsSignalAsWhenItsWindowIsClosed)
{
#ifndef QUARVO_STANDALONE_PROGRAM
    GTEST_SKIP() << "built without the Standalone program";
#else
    // Where the next-preset arrow and the preset name sit in the window, from the same editor run
    // in this process; that run also leaves a session to start from: amplifier 907, the window
    // at a known place.
    const juce::Point<int> startAt { 60, 40 }, movedTo { 150, 110 };
    juce::Rectangle<int> nextArrow, presetName;
    {
        storeWindowPosition (startAt.x, startAt.y);
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        auto* editor = dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (run.content().getEditor());
        ASSERT_NE (editor, nullptr);
        auto* next = findComponent (*editor, [] (juce::Component& c) { return c.getComponentID() == QuarvoConstants::ID_BTN_PRESET_NEXT; });
        ASSERT_NE (next, nullptr);
        const auto origin = run.window()->getScreenPosition();
        nextArrow = next->getScreenBounds() - origin;
        presetName = editor->getTopBar().presetButton.getScreenBounds() - origin;
        run.processor().setAmpModel (907, nullptr);
        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
    }
    const auto session = settingsFile().loadFileAsString();
    ASSERT_EQ (savedAmpId(), 907);

    JackServer jack;
    std::string error;
    ASSERT_TRUE (jack.start (error)) << error;
    setenv ("JACK_DEFAULT_SERVER", jack.getName().c_str(), 1);

    struct Case
    {
        int signal;
        bool settingsWritable;
    };
    for (const auto& c : { Case { SIGTERM, true }, Case { SIGHUP, true }, Case { SIGINT, true }, Case { SIGTERM, false } })
    {
        SCOPED_TRACE (std::string (strsignal (c.signal)) + (c.settingsWritable ? "" : ", settings not writable"));
        settingsFile().getParentDirectory().deleteRecursively();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        if (c.settingsWritable)
            ASSERT_TRUE (settingsFile().replaceWithText (session));
        else
            ASSERT_TRUE (settingsFile().createDirectory()); // in the way of the file: no save can work, root's neither

        // In a sanitizer build the program's own leak check stays off: the framework unloads the
        // X libraries at its end, and what they keep on purpose then looks leaked. The runs inside
        // this process, where those libraries stay, check the program's code for leaks.
        const char* sanitizerOptions = std::getenv ("ASAN_OPTIONS");
        HelperProcess program;
        ASSERT_TRUE (program.start ({ QUARVO_STANDALONE_PROGRAM }, -1,
                                    { { "ASAN_OPTIONS", std::string (sanitizerOptions != nullptr ? sanitizerOptions : "")
                                                            + ":detect_leaks=0" } }));
        unsigned long window = 0;
        ASSERT_TRUE (waitFor ([&] { return (window = screen->findWindow ("Quarvo Amp")) != 0; }, 30000))
            << describeExit (program.waitForExit (0));

        if (c.settingsWritable)
        {
            // Once the program has placed its window where it was left, the user moves it, then
            // steps to the next preset (another amplifier).
            screen->setWakeTarget (window);
            const juce::Rectangle<int> placed { startAt.x, startAt.y, 1200, 644 };
            ASSERT_TRUE (settlesAt (window, placed)) << screen->getWindowBounds (window).toString();
            screen->moveWindow (window, movedTo.x, movedTo.y);
            ASSERT_TRUE (settlesAt (window, placed.withPosition (movedTo))) << screen->getWindowBounds (window).toString();
            const auto nameArea = presetName + movedTo;
            const auto before = screen->capture (nameArea);
            screen->moveMouseTo (movedTo.x + nextArrow.getCentreX(), movedTo.y + nextArrow.getCentreY());
            waitFor ([] { return false; }, 120);
            screen->setLeftButton (true);
            waitFor ([] { return false; }, 60);
            screen->setLeftButton (false);
            EXPECT_TRUE (waitFor ([&] { return ! sameImages (screen->capture (nameArea), before); }, 10000))
                << "the preset name never changed";
        }
        else
        {
            // The failed save is on the screen (a box that waits for the user) when the signal comes.
            screen->setWakeTarget (window);
            EXPECT_TRUE (waitFor ([&] { return screen->findWindow ("Error") != 0; }, 10000));
        }

        ASSERT_TRUE (program.sendSignal (c.signal));
        const auto status = program.waitForExit (15000);
        screen->setWakeTarget (0);
        ASSERT_TRUE (status && WIFEXITED (*status) && WEXITSTATUS (*status) == 0) << describeExit (status);

        if (c.settingsWritable)
        {
            auto saved = openSettingsFile();
            EXPECT_EQ (saved->getIntValue ("windowX"), movedTo.x);
            EXPECT_EQ (saved->getIntValue ("windowY"), movedTo.y);
            const auto amp = savedAmpId (*saved);
            EXPECT_TRUE (amp > 0 && amp != 907) << "amplifier " << amp;
        }
    }
#endif
}

//==============================================================================
namespace
{
// The message box of that title on the screen, if one shows.
juce::AlertWindow* shownMessage (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            if (box->isShowing() && box->getName() == title)
                return box;
    return nullptr;
}

juce::AlertWindow* waitForMessage (const juce::String& title, int timeoutMs)
{
    pumpUntil ([&] { return shownMessage (title) != nullptr; }, timeoutMs);
    return shownMessage (title);
}

// Clicks the box's button of that text as a user would; true once the box has gone.
bool answer (ProgramRun& run, juce::AlertWindow& box, const juce::String& buttonText)
{
    auto* button = dynamic_cast<juce::TextButton*> (findComponent (box, [&] (juce::Component& c)
    {
        auto* b = dynamic_cast<juce::TextButton*> (&c);
        return b != nullptr && b->getButtonText() == buttonText;
    }));
    if (button == nullptr)
        return false;
    juce::Component::SafePointer<juce::Component> safe (&box);
    run.clickCentreOf (*button);
    return pumpUntil ([&] { return safe == nullptr || ! safe->isShowing(); }, 5000);
}
}

// A hand-edited settings file with a typo: the program does not start over it silently. The file
// is kept aside as it was, the user is told where, and the fresh file holds this run's session.
TEST_F (StandaloneProgram, ASettingsFileThatDoesNotReadBackIsKeptAsideAndTheUserTold)
{
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
    const juce::String typo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"windowX\" val=\"200\"/>\n  <VALUE name=\"windowY\" val=\"150\">\n"
                              "  <VALUE name=\"filterState\" val=\"12.abc\"/>\n</PROPERTIES>\n";
    ASSERT_TRUE (settingsFile().replaceWithText (typo));
    const auto damagedBytes = settingsFile().loadFileAsString();
    const auto kept = settingsFile().getSiblingFile (settingsFile().getFileName() + ".damaged");

    {
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        EXPECT_EQ (kept.loadFileAsString(), damagedBytes);

        auto* box = waitForMessage ("Error", 5000);
        ASSERT_NE (box, nullptr) << describeDesktop();
        EXPECT_TRUE (box->getDescription().contains ("\"" + kept.getFullPathName() + "\"")) << box->getDescription();
        EXPECT_TRUE (answer (run, *box, "OK"));
        run.processor().setAmpModel (907, nullptr);

        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
    }

    auto saved = openSettingsFile();
    EXPECT_TRUE (saved->isValidFile());
    EXPECT_TRUE (saved->containsKey ("windowX"));
    EXPECT_EQ (savedAmpId(), 907);
    EXPECT_EQ (kept.loadFileAsString(), damagedBytes);
}

// Settings that cannot be written (a read-only home folder): the user hears of it once while
// playing, is asked before a closed window loses the session, and can still save it once the
// folder can be written again.
TEST_F (StandaloneProgram, SettingsThatCannotBeSavedAreToldOnceAndClosingAsksFirst)
{
    {
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        run.processor().setAmpModel (907, nullptr);
        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
    }
    ASSERT_EQ (savedAmpId(), 907);
    const auto notSaved = juce::String ("The settings of Quarvo Amp could not be saved");
    const int tick = StandaloneFilterApp::saveIntervalMs;

    {
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        auto readOnly = std::make_unique<ReadOnlyFolder> (settingsFile().getParentDirectory());
        if (! readOnly->holds())
            GTEST_SKIP() << readOnly->whyNot();

        // Told once while playing, however many changes fail to be saved after it.
        run.processor().setAmpModel (910, nullptr);
        auto* box = waitForMessage ("Error", 3 * tick);
        ASSERT_NE (box, nullptr) << describeDesktop();
        EXPECT_TRUE (box->getDescription().contains (notSaved)) << box->getDescription();
        EXPECT_TRUE (answer (run, *box, "OK"));
        run.processor().setAmpModel (912, nullptr);
        EXPECT_EQ (waitForMessage ("Error", 3 * tick), nullptr);

        // Closing asks; Cancel keeps the program running.
        run.requestClose();
        box = waitForMessage ("Settings not saved", 5000);
        ASSERT_NE (box, nullptr) << describeDesktop();
        pumpFor (200);
        saveScreenshot ({ run.window(), box }, "standalone-settings-not-saved");
        EXPECT_TRUE (box->getDescription().contains (settingsFile().getFullPathName())) << box->getDescription();
        EXPECT_TRUE (answer (run, *box, "Cancel"));
        pumpFor (300);
        EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());

        // The folder is writable again (the user fixed it): closing now saves and quits.
        readOnly = nullptr;
        run.requestClose();
        ASSERT_TRUE (run.waitForQuit()) << describeDesktop();
    }
    EXPECT_EQ (savedAmpId(), 912);

    {
        // Closing when it still cannot be saved, and the user chooses to quit anyway.
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        ReadOnlyFolder readOnly (settingsFile().getParentDirectory());
        run.processor().setAmpModel (915, nullptr);
        run.requestClose();
        auto* box = waitForMessage ("Settings not saved", 5000);
        ASSERT_NE (box, nullptr) << describeDesktop();
        EXPECT_TRUE (answer (run, *box, "OK"));
        ASSERT_TRUE (run.waitForQuit()) << describeDesktop();
        run.finish();
    }
    EXPECT_EQ (savedAmpId(), 912);
}

TEST_F (StandaloneProgram, QuitsAtOnceWhileItsUpdateCheckWaitsForANameServerThatNeverAnswers)
{
    if (const auto reason = ReplacedSystemFile::unavailableReason(); ! reason.empty())
        GTEST_SKIP() << reason;
    const SilentNameServer nameServer;
    const ReplacedSystemFile resolver ("/etc/resolv.conf", nameServer.resolverConfiguration());
    const auto setUpdateCheck = [] (const juce::String& service, juce::int64 lastCheck)
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, service);
        writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (lastCheck));
    };
    // The editor's weekly check is due, and the service's name is never resolved.
    setUpdateCheck ("https://updates.quarvo.test/", 0);

    long long took = 0;
    {
        ProgramRun run (*screen);
        ASSERT_TRUE (run.started());
        auto* editor = dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (run.content().getEditor());
        ASSERT_NE (editor, nullptr);
        pumpFor (500);
        ASSERT_TRUE (editor->getUpdateThread().isThreadRunning());

        const auto start = std::chrono::steady_clock::now();
        run.requestClose();
        ASSERT_TRUE (run.waitForQuit());
        run.finish();
        took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    }
    setUpdateCheck ({}, juce::Time::currentTimeMillis());
    // Closing the window, the message loop's end and the whole shutdown.
    EXPECT_LT (took, wellBeforeACheckTimesOutMs);
}
