#pragma once

#include "VirtualScreen.h"

#include "standalone/SettingsComponent.h"
#include "standalone/StandaloneFilterApp.h"
#include "core/PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

namespace standalonetest
{
// Runs the message loop until done() holds or timeoutMs have passed; true when done() held. The
// screen, while a program runs, keeps the program's X events flowing meanwhile.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 10000);
void pumpFor (int ms);

// One run of the real program inside this process: the framework is started as the program's
// own start-up does, the application builds its real window, and shutdown follows the quit the
// way the program's message loop ends. Each run is a fresh start of the framework.
class ProgramRun
{
public:
    explicit ProgramRun (VirtualScreen& screen);
    ~ProgramRun();

    bool started() const { return app != nullptr && window() != nullptr; }
    ZVStandaloneFilterWindow* window() const { return app != nullptr ? app->getMainWindow() : nullptr; }
    ZVStandaloneFilterWindow::MainContentComponent& content() const;
    StandalonePluginHolder& holder() const { return *window()->getPluginHolder(); }
    ZorvekAmpPluginAudioProcessor& processor() const;

    // Clicks a point of the screen with the left button, as a user would.
    void click (juce::Point<int> screenPosition);
    void clickCentreOf (juce::Component& component);
    // Presses the left button at one point of the screen, moves with it down to another in small
    // steps, and lets go there.
    void drag (juce::Point<int> from, juce::Point<int> to);
    // Settings > Audio Settings through the menu bar; the dialog, or null if none opened.
    // whileOpen, when given, sees the open menu before its item is clicked.
    juce::DialogWindow* openAudioSettingsFromMenu (const std::function<void (juce::Component& menu)>& whileOpen = {});
    // The open "Audio Settings" dialog, if any.
    static juce::DialogWindow* findAudioSettingsDialog();

    // The window manager's close request for the main window.
    void requestClose();
    // True once the application asked the message loop to end (within the timeout).
    bool waitForQuit (int timeoutMs = 10000);
    // The rest of the program's life after its message loop: shutdown, then the framework's end.
    void finish();

private:
    VirtualScreen& screen;
    std::unique_ptr<StandaloneFilterApp> app;
};

// The windows on the desktop and the modal stack, for failure messages.
std::string describeDesktop();

// Depth-first search of a component tree.
juce::Component* findComponent (juce::Component& root, const std::function<bool (juce::Component&)>& matches);
// The component a label with this exact text is attached to (the framework's device panel labels
// its boxes and lists so).
juce::Component* findLabelledComponent (juce::Component& root, const juce::String& labelText);

// The standalone settings file as the program keeps it.
juce::File settingsFile();
std::unique_ptr<juce::PropertiesFile> openSettingsFile();
}
