#include "StandaloneFilterApp.h"

#include "core/Constants.h"
#include "core/Settings.h"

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
}

ZVStandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    // Read before any editor exists, so it is the framework's own look's colour.
    const auto background = juce::LookAndFeel::getDefaultLookAndFeel()
                                .findColour (juce::ResizableWindow::backgroundColourId);

    return new ZVStandaloneFilterWindow (getApplicationName(), background, appProperties.getUserSettings(),
                                         {}, {});
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
}

void StandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    // Now rather than after the file's saving delay: the program is about to end.
    appProperties.saveIfNeeded();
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

    quit();
}

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneFilterApp();
}
