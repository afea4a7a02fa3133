/*
 * Makes the program's only window: it owns the plug-in holder, whose audio starts in the
 * constructor before any editor exists, and shows a content component holding a one-menu bar above
 * the processor's editor. The content takes the editor's size plus the bar's height, and the
 * window follows the content's size. The window's position is kept in the holder's settings and
 * restored only when enough of it lands on a screen. The close button goes through the
 * application's quit request rather than closing the window directly.
 */
#include "ZVStandaloneFilterWindow.h"

namespace
{
const char* const windowXKey = "windowX";
const char* const windowYKey = "windowY";
// A stored coordinate of this value means "no position kept".
constexpr int noPosition = -100;

// A window counts as reachable when this much of it lies on one screen: enough to see it and
// drag it back.
constexpr int reachableSize = 50;

// Example: a 400×300 window whose left edge sits at x 1900 on a 1920-wide screen shows only 20
// pixels across, below 50, so that screen does not count; jmin lets a window smaller than 50
// pixels count when it is wholly visible.
bool isReachableOnSomeScreen (juce::Rectangle<int> bounds)
{
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto visible = display.userArea.getIntersection (bounds);
        if (visible.getWidth() >= juce::jmin (reachableSize, bounds.getWidth())
            && visible.getHeight() >= juce::jmin (reachableSize, bounds.getHeight()))
            return true;
    }
    return false;
}

}

//==============================================================================
ZVStandaloneFilterWindow::ZVStandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                    juce::PropertySet* settings,
                                                    const juce::String& preferredDefaultDeviceName,
                                                    const juce::Array<StandalonePluginHolder::PluginInOuts>& channelConfigurations)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setResizable (false, false);

    // Audio runs from here on, before the editor exists.
    pluginHolder = std::make_unique<StandalonePluginHolder> (settings, preferredDefaultDeviceName,
                                                             channelConfigurations);

    // Placing comes after the content is set, because only then does the window have the editor's
    // size to place.
    setContentOwned (new MainContentComponent (*this), true);
    placeAtSavedPosition();
}

ZVStandaloneFilterWindow::~ZVStandaloneFilterWindow()
{
    // The processor state is read while the player still holds the processor. The content goes
    // before the holder, because its destructor calls into the holder's processor.
    storePosition();
    pluginHolder->savePluginState();
    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder = nullptr;
}

void ZVStandaloneFilterWindow::storePosition()
{
    if (auto* settings = pluginHolder->settings)
    {
        settings->setValue (windowXKey, getX());
        settings->setValue (windowYKey, getY());
    }
}

// Only fills the settings: the position, processor state and device set-up. Writing the file is
// left to the caller.
void ZVStandaloneFilterWindow::storeSession()
{
    storePosition();
    pluginHolder->savePluginState();
    pluginHolder->saveAudioDeviceState();
}

// Closing takes the same path as a quit asked by the system or by a signal, so open dialogs and
// unsaved settings are handled there.
void ZVStandaloneFilterWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

int ZVStandaloneFilterWindow::getMenuBarHeight()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().getDefaultMenuBarHeight();
}

void ZVStandaloneFilterWindow::placeAtSavedPosition()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (auto* settings = pluginHolder->settings)
    {
        // A missing key reads as noPosition, so a first run falls through to the primary screen.
        const auto x = settings->getIntValue (windowXKey, noPosition);
        const auto y = settings->getIntValue (windowYKey, noPosition);
        const juce::Rectangle<int> saved (x, y, width, height);

        // A position on a screen that has gone since (a monitor unplugged) would leave the
        // window out of reach: it opens on the main screen instead.
        if (x != noPosition && y != noPosition && isReachableOnSomeScreen (saved))
        {
            setBoundsConstrained (saved);
            return;
        }
    }

    // Centred in the primary screen's usable area; with no display known, centreWithSize is the
    // fallback.
    if (const auto* main = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        setBounds (main->userArea.withSizeKeepingCentre (width, height));
    else
        centreWithSize (width, height);
}

//==============================================================================
ZVStandaloneFilterWindow::MainContentComponent::MainContentComponent (ZVStandaloneFilterWindow& ownerWindow)
    : owner (ownerWindow), menuBar (this)
{
    // The editor may be null, leaving only the menu bar.
    editor.reset (owner.getPluginHolder()->processor->createEditorIfNeeded());
    addAndMakeVisible (menuBar);

    if (editor != nullptr)
    {
        editor->addComponentListener (this);
        fitToEditor();
        addAndMakeVisible (*editor);
    }
}

ZVStandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    // Closes any menu still open from this bar, whose model is this component, before the
    // component goes.
    juce::PopupMenu::dismissAllActiveMenus();

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor is told before the editor it made is deleted.
        owner.getPluginHolder()->processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

void ZVStandaloneFilterWindow::MainContentComponent::fitToEditor()
{
    // Example: a 600×400 editor with a 24-pixel bar gives 600×424.
    if (editor != nullptr)
        setSize (editor->getWidth(), editor->getHeight() + getMenuBarHeight());
}

void ZVStandaloneFilterWindow::MainContentComponent::resized()
{
    // The bar never gets more than the content's height, so the editor's height cannot go
    // negative.
    const auto barHeight = juce::jmin (getMenuBarHeight(), getHeight());
    menuBar.setBounds (0, 0, getWidth(), barHeight);

    if (editor != nullptr)
        editor->setBounds (0, barHeight, getWidth(), getHeight() - barHeight);
}

void ZVStandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component& component,
                                                                              bool, bool wasResized)
{
    // When the editor resizes itself, the content follows, and the window follows the content.
    if (wasResized && editor != nullptr && &component == editor.get())
        fitToEditor();
}

juce::StringArray ZVStandaloneFilterWindow::MainContentComponent::getMenuBarNames()
{
    return { "Settings" };
}

juce::PopupMenu ZVStandaloneFilterWindow::MainContentComponent::getMenuForIndex (int topLevelMenuIndex,
                                                                                 const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addItem (audioSettingsItem, "Audio Settings", true, false);
    return menu;
}

void ZVStandaloneFilterWindow::MainContentComponent::menuItemSelected (int menuItemID, int)
{
    if (menuItemID == audioSettingsItem)
        owner.getPluginHolder()->showAudioSettingsDialog();
}
