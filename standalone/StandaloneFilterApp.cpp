#include "StandaloneFilterApp.h"

#include "core/Constants.h"
#include "core/Settings.h"
#include "core/UserNotices.h"
#include "gui/dialogs/MessageBoxes.h"

namespace
{
const juce::String notSavedNotice { "standalone-settings-save" };
}

juce::PropertiesFile::Options StandaloneFilterApp::getSettingsFileOptions()
{
    return ::getSettingsFileOptions (QuarvoConstants::APP_ID + "Standalone");
}

StandaloneFilterApp::StandaloneFilterApp()
{
    appProperties.setStorageParameters (getSettingsFileOptions());
}

StandaloneFilterApp::~StandaloneFilterApp()
{
    mainWindow = nullptr;
    quitSignals = nullptr;
}

ZVStandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    // Read before any editor exists, so it is the framework's own look's colour.
    const auto background = juce::LookAndFeel::getDefaultLookAndFeel()
                                .findColour (juce::ResizableWindow::backgroundColourId);

    // A file that does not read back is kept aside before this run's values replace it.
    auto* settings = appProperties.getUserSettings();
    keepAsideIfDamaged (*settings);

    return new ZVStandaloneFilterWindow (getApplicationName(), background, settings, {}, {});
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    quitSignals = std::make_unique<QuitSignals> ([this] { quitAskedBySignal(); });
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
    startTimer (saveIntervalMs);
}

void StandaloneFilterApp::shutdown()
{
    stopTimer();
    mainWindow = nullptr;
    // Now rather than after the file's saving delay: the program is about to end. Written even
    // when nothing changed since the last write, so that of several running copies the last one
    // to quit leaves its set-up.
    appProperties.getUserSettings()->setNeedsToBeSaved (true);
    appProperties.saveIfNeeded();
}

void StandaloneFilterApp::timerCallback()
{
    if (mainWindow == nullptr)
        return;

    if (writeSettings (false))
        return;
    UserNotices::report (notSavedNotice,
                         "The settings of Quarvo Amp could not be saved to \""
                             + appProperties.getUserSettings()->getFile().getFullPathName()
                             + "\". The sound, the window position and the audio set-up of this "
                               "session will not be there at the next start until they can be saved.");
}

bool StandaloneFilterApp::writeSettings (bool evenIfUnchanged)
{
    auto* settings = appProperties.getUserSettings();
    if (mainWindow != nullptr)
        mainWindow->storeSession();

    if (evenIfUnchanged)
        settings->setNeedsToBeSaved (true);
    else if (! settings->needsToBeSaved())
    {
        unwrittenSettings.reset(); // on disk (the file's own delayed save may have written it)
        return true;
    }
    else if (unwrittenSettings == settings->getAllProperties())
        return false; // a full or read-only disk is not tried again every few seconds

    if (settings->saveIfNeeded())
    {
        unwrittenSettings.reset();
        UserNotices::clear (notSavedNotice); // a later failure is told again
        return true;
    }
    unwrittenSettings = settings->getAllProperties();
    return false;
}

void StandaloneFilterApp::systemRequestedQuit()
{
    auto* modalManager = juce::ModalComponentManager::getInstance();

    if (const auto count = modalManager->getNumModalComponents(); count > 0)
    {
        // Open dialogs and menus go first, the oldest first; the quit is asked again shortly after.
        juce::Array<juce::Component::SafePointer<juce::Component>> modals;
        for (int i = count; --i >= 0;)
            modals.add (modalManager->getModalComponent (i));

        for (auto& modal : modals)
            if (modal != nullptr)
                modal->exitModalState (0);

        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    // Written now, while the editor is still there to say that it failed. A user who closed the
    // window decides whether to go without it; a signal's sender waits for nobody.
    if (! writeSettings (true) && ! quitBySignal && ! quitDespiteUnsavedSettings && mainWindow != nullptr)
    {
        askWhetherToQuitUnsaved();
        return;
    }

    quit();
}

void StandaloneFilterApp::quitAskedBySignal()
{
    quitBySignal = true;
    systemRequestedQuit();
}

void StandaloneFilterApp::askWhetherToQuitUnsaved()
{
    MessageBoxes::askOkCancel (juce::MessageBoxIconType::WarningIcon, "Settings not saved",
                               "The settings of Quarvo Amp could not be saved to \""
                                   + appProperties.getUserSettings()->getFile().getFullPathName()
                                   + "\". If you quit now, the next start will not have this "
                                     "session's sound, window position and audio set-up.\n\n"
                                     "Quit anyway? (Cancel keeps Quarvo Amp running.)",
                               *mainWindow, [this]
                               {
                                   quitDespiteUnsavedSettings = true;
                                   systemRequestedQuit();
                               });
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneFilterApp();
}
