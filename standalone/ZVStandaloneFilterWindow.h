#pragma once

#include "StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The program's main window: a menu bar with "Settings" > "Audio Settings" above the processor's
// editor. It owns the plug-in holder, follows the editor's size, and keeps its position and the
// processor state in the standalone settings file.
class ZVStandaloneFilterWindow : public juce::DocumentWindow
{
public:
    class MainContentComponent;

    // settings is borrowed (the application owns it) and may be null.
    ZVStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                              juce::PropertySet* settings, const juce::String& preferredDefaultDeviceName,
                              const juce::Array<StandalonePluginHolder::PluginInOuts>& channelConfigurations);
    ~ZVStandaloneFilterWindow() override;

    void closeButtonPressed() override;

    // Puts what a run leaves for the next one into the settings (no file is written here): the
    // window position, the processor state and the device set-up.
    void storeSession();

    virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    // The height of the menu bar above the editor, as the current default look and feel draws it.
    static int getMenuBarHeight();

private:
    void placeAtSavedPosition();
    void storePosition();

    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVStandaloneFilterWindow)
};

class ZVStandaloneFilterWindow::MainContentComponent : public juce::Component,
                                                       public juce::MenuBarModel,
                                                       private juce::ComponentListener
{
public:
    enum MenuItem
    {
        audioSettingsItem = 1
    };

    explicit MainContentComponent (ZVStandaloneFilterWindow& owner);
    ~MainContentComponent() override;

    void resized() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    juce::MenuBarComponent& getMenuBar() noexcept { return menuBar; }
    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToEditor();

    ZVStandaloneFilterWindow& owner;
    juce::MenuBarComponent menuBar;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
