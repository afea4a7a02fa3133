#pragma once

#include "MidiMappingTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class ZorvekAmpPluginAudioProcessor;
class MidiSettingsComponent;

// The veil shown over the MIDI dialog while a learn waits for a control change.
class MidiLearnComponent : public juce::Component
{
public:
    explicit MidiLearnComponent (juce::Button::Listener* cancelListener);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    juce::Label label;
    juce::TextButton cancelButton;
};

// The two tables in tabs; the current tab decides which of the dialog's Remove and Learn shows.
class MidiSettingContainer : public juce::TabbedComponent
{
public:
    explicit MidiSettingContainer (MidiSettingsComponent& owner);

    void currentTabChanged (int newTabIndex, const juce::String& name) override;

    juce::TableListBox& getProgramChangeTable() noexcept { return programChangeTable; }
    juce::TableListBox& getControlChangeTable() noexcept { return controlChangeTable; }

private:
    // The models outlive the tables that show them.
    MidiProgramChangeSettingTable programChangeModel;
    MidiControlChangeSettingTable controlChangeModel;
    juce::TableListBox programChangeTable;
    juce::TableListBox controlChangeTable;
    MidiSettingsComponent* owner = nullptr;
};

// "MIDI Settings": the receive channel and the MIDI map. Table edits act on the live map at
// once; OK saves the map and applies the channel, Cancel reloads the saved map. Learn waits for
// the next control change that reaches the processor.
class MidiSettingsComponent : public juce::Component,
                              public juce::Button::Listener
{
public:
    // Posted by the MIDI handler when a learn completes.
    static constexpr int learnFinishedCommand = 1;

    explicit MidiSettingsComponent (ZorvekAmpPluginAudioProcessor& processor);
    ~MidiSettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void buttonClicked (juce::Button*) override;

    // OK and Cancel close the dialog: shown in the editor's mask, they dismiss the mask (which
    // deletes the dialog); shown anywhere else, they call this, where the host may close it. The
    // dialog must not be touched once it returns.
    std::function<void()> onClose;

    MidiSettingContainer& getContainer() noexcept { return *container; }
    juce::TextButton& getRemoveButton() noexcept { return removeButton; }
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    juce::ComboBox& getChannelBox() noexcept { return channelBox; }
    MidiLearnComponent& getLearnOverlay() noexcept { return learnOverlay; }

private:
    friend class MidiSettingContainer;

    void learnFinished();
    void close();

    std::unique_ptr<MidiSettingContainer> container;
    juce::Label titleLabel;
    juce::TextButton okButton, cancelButton, removeButton, learnButton;
    juce::ComboBox channelBox;
    juce::Label channelLabel;
    ZorvekAmpPluginAudioProcessor& processor;
    MidiLearnComponent learnOverlay { this };
};
