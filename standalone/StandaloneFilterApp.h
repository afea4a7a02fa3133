#pragma once

#include "QuitSignals.h"
#include "ZVStandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

// The standalone program: one main window around the plug-in holder, and the standalone settings
// file in which the window, the holder and the processor keep what survives a run.
//
// The settings are written while the program runs too (a few seconds after a change), so a
// file that cannot be written is told while the editor is there to say it, and a crash or a
// power cut loses little. A quit asked by a signal (a logout) goes the way closing the window
// goes.
class StandaloneFilterApp : public juce::JUCEApplication,
                            private juce::Timer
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

    // How often the running program writes settings that changed.
    static constexpr int saveIntervalMs = 2000;

private:
    void timerCallback() override;
    // Puts the window's session into the settings and writes the file; true when it is on disk.
    // Unless forced, values that failed to be written are not tried again until they change.
    bool writeSettings (bool evenIfUnchanged);
    void quitAskedBySignal();
    void askWhetherToQuitUnsaved();

    juce::ApplicationProperties appProperties;
    std::unique_ptr<ZVStandaloneFilterWindow> mainWindow;
    std::unique_ptr<QuitSignals> quitSignals;
    bool quitBySignal = false;
    bool quitDespiteUnsavedSettings = false;
    // The settings as they were when writing them last failed.
    std::optional<juce::StringPairArray> unwrittenSettings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterApp)
};

// The framework's standalone start-up (its main function) creates the application through this.
juce::JUCEApplicationBase* juce_CreateApplication();
