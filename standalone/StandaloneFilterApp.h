#pragma once

#include "ZVStandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The standalone program: one main window around the plug-in holder, and the standalone settings
// file in which the window, the holder and the processor keep what survives a run.
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    const juce::String getApplicationName() override { return "Quarvo Amp"; }
    const juce::String getApplicationVersion() override { return QUARVO_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;

    virtual ZVStandaloneFilterWindow* createWindow();

    ZVStandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    // Where the standalone settings file lives (per user; its name and folder follow from here).
    static juce::PropertiesFile::Options getSettingsFileOptions();

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<ZVStandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterApp)
};

// The framework's standalone start-up (its main function) creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication();
