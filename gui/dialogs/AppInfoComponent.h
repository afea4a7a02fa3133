#pragma once

#include "gui/CheckUpdateThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box behind the top bar's "INFO": the program's version, a manual update check with
// a busy ring and a message for every outcome, and links to the maker's help and product pages.
// Shown in the editor's mask; its close button dismisses the mask, which deletes it.
class AppInfoComponent : public juce::Component,
                         public juce::Button::Listener,
                         public CheckUpdateThread::Listener,
                         public juce::Timer
{
public:
    static constexpr int dialogWidth = 525, dialogHeight = 300;

    AppInfoComponent();
    // Stops a running check first: no result may arrive into a dialog being released.
    ~AppInfoComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;
    // Update thread: keeps the data and posts the result code to this dialog.
    void checkUpdateFinished (int result, juce::var data) override;
    // The result on the message thread: idle again, then the matching message.
    void handleCommandMessage (int commandId) override;

    // Read by the tests as a user reads the screen.
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    juce::Button& getCloseButton() noexcept { return *closeButton; }
    juce::Button& getCheckUpdateButton() noexcept { return checkUpdateButton; }
    juce::Button& getHelpCenterButton() noexcept { return helpCenterButton; }
    juce::Button& getLearnMoreButton() noexcept { return learnMoreButton; }
    const juce::Component& getBusyOverlay() const noexcept { return busyOverlay; }

private:
    juce::Label titleLabel, versionLabel, footerLabel;
    juce::TextEditor descriptionText;
    std::unique_ptr<juce::DrawableButton> closeButton;
    juce::TextButton checkUpdateButton, helpCenterButton, learnMoreButton;
    std::unique_ptr<juce::Drawable> logo;
    juce::DrawablePath closeIcon;
    CheckUpdateThread updateThread { this };
    // Covers the dialog while a check runs, dimming it so that the busy ring reads clearly.
    struct BusyCover : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xb32e3238)); }
    } busyOverlay;
    double progress = 0.0;   // never changes: the square bar draws a ring that turns with the clock
    juce::ProgressBar busyIndicator { progress };
    juce::var updateData;    // written by the update thread before it posts the result

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppInfoComponent)
};
