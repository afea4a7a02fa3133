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
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"
#include "gui/ZorvekLookAndFeel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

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
        writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String());
        writeSetting (QuarvoConstants::CHECK_UPDATE_TIME_KEY, juce::var (juce::Time::currentTimeMillis()));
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
    // Closing the window, the message loop's end and the whole shutdown (a check that was waited
    // for would hold the program for as long as the name server keeps silent).
    EXPECT_LT (took, 1500);
}
