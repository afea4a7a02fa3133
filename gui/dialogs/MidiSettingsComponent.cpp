/*
 * Builds the MIDI settings dialog and routes its buttons. MidiSettingsComponent owns a tabbed
 * MidiSettingContainer holding both map tables, a channel box, four accent buttons and a learn
 * overlay; the container's tab changes decide which of Remove and Learn shows in their shared
 * place. OK saves the map and writes the channel into the processor state, Cancel reloads the
 * saved map, and both then close. Learn shows the overlay and arms the processor's MIDI input
 * handler with the selected action; learnFinished takes the overlay down, reached either through
 * the posted learnFinishedCommand or through the overlay's Cancel.
 */
#include "MidiSettingsComponent.h"

#include "MaskView.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/PluginProcessor.h"

using namespace QuarvoConstants;

namespace
{
const juce::Colour accent { 0xffe19f11 };
const juce::Colour panel { 0xff2e3238 };
const juce::Colour titleStrip { 0xff16161b };

// Adds up the lengths of the selected ranges: rows 2 to 4 and row 7 give 3 + 1 = 4.
int numSelected (const juce::TableListBox& table)
{
    int count = 0;
    const auto rows = table.getSelectedRows();
    for (int i = 0; i < rows.getNumRanges(); ++i)
        count += rows.getRange (i).getLength();
    return count;
}
}

//==============================================================================
MidiLearnComponent::MidiLearnComponent (juce::Button::Listener* cancelListener)
{
    label.setText ("Waiting for MIDI data...", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    cancelButton.setButtonText ("Cancel");
    cancelButton.addListener (cancelListener);
    addAndMakeVisible (label);
    addAndMakeVisible (cancelButton);
    setSize (200, 60);
}

void MidiLearnComponent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (juce::Colour (0x88000000));
    // The panel stays 200 by 60 in the middle however large the overlay is, and the rest gets the
    // translucent veil. For 430 by 456 it sits at (115, 198).
    const juce::Rectangle<int> box ((w - 200) / 2, (h - 60) / 2, 200, 60);
    g.setColour (panel);
    g.fillRect (box);
    g.setColour (accent);
    g.drawRect (box.toFloat(), 2.0f);
}

void MidiLearnComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // Places the label 15 pixels below the panel's top and the button 11 below the label. For h
    // 456: label at 213 to 233, button centred at y 244.
    label.setBounds (0, (h - 60) / 2 + 15, w, 20);
    cancelButton.setSize (44, 12);
    cancelButton.setCentrePosition (w / 2, label.getBottom() + 11);
}

//==============================================================================
MidiSettingContainer::MidiSettingContainer (MidiSettingsComponent& o)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
    programChangeModel.setUpTable (programChangeTable);
    controlChangeModel.setUpTable (controlChangeTable);
    // false: the tables are members, so the tab component must not delete them.
    addTab ("Program Change", juce::Colour (0xff808080), &programChangeTable, false, 0);
    addTab ("Control Change", juce::Colour (0xff808080), &controlChangeTable, false, 1);
    getTabbedButtonBar().getTabButton (0)->setComponentID (ID_BAR_BTN_MIDI_PC);
    getTabbedButtonBar().getTabButton (1)->setComponentID (ID_BAR_BTN_MIDI_CC);
    // Set last, so that selecting the first tab while adding it does not reach a half-built dialog.
    owner = &o;
    setSize (380, 360);
}

void MidiSettingContainer::currentTabChanged (int newTabIndex, const juce::String&)
{
    // Only the two tabs count; any other index changes nothing.
    if (owner == nullptr || (newTabIndex != 0 && newTabIndex != 1))
        return;
    // resized gives Learn the same bounds as Remove, so exactly one of them shows.
    owner->learnButton.setVisible (newTabIndex == 1);
    owner->removeButton.setVisible (newTabIndex == 0);
}

//==============================================================================
MidiSettingsComponent::MidiSettingsComponent (ZorvekAmpPluginAudioProcessor& p) : processor (p)
{
    // The config instance is requested before the container's tables are built and read the map.
    MIDIConfig::getInstance();
    container = std::make_unique<MidiSettingContainer> (*this);
    addAndMakeVisible (*container);
    setSize (430, 456);

    titleLabel.setText ("MIDI Settings", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    const std::pair<juce::TextButton*, const char*> buttons[] = {
        { &okButton, "OK" }, { &cancelButton, "Cancel" }, { &removeButton, "Remove" }, { &learnButton, "Learn" }
    };
    for (const auto& [button, text] : buttons)
    {
        button->setColour (juce::TextButton::buttonColourId, accent);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
        button->addListener (this);
        button->setButtonText (text);
        // Added hidden. OK, Cancel and Remove are shown next, while Learn waits for the Control
        // Change tab.
        addChildComponent (*button);
    }
    okButton.setVisible (true);
    cancelButton.setVisible (true);
    removeButton.setVisible (true);

    channelBox.setEditableText (false);
    // Channels 1 to 16 use their own number as item id, so the selected id is the value kept in
    // midiChannel.
    channelBox.addItem ("Omni", -1);
    for (int channel = 1; channel <= 16; ++channel)
        channelBox.addItem (juce::String (channel), channel);
    addAndMakeVisible (channelBox);
    // Shows the stored channel only; the choice is written back only on OK.
    channelBox.setSelectedId (processor.getState()->midiChannel, juce::sendNotificationAsync);

    channelLabel.setText ("Receive Channel :", juce::dontSendNotification);
    channelLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (channelLabel);

    // Hidden until a learn starts. Its Cancel already reports to this dialog, since the overlay
    // was built with this as listener.
    addChildComponent (learnOverlay);
}

MidiSettingsComponent::~MidiSettingsComponent() = default;

void MidiSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (panel);
    g.setColour (titleStrip);
    // Same 34-pixel height as the title label.
    g.fillRect (0, 0, getWidth(), 34);
}

void MidiSettingsComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    container->setSize (w - 20, 360);
    // At height 360, centred at y 220, the container spans y 40 to 400, above the button row at h
    // - 32.
    container->setCentrePosition (w / 2, 220);
    titleLabel.setBounds (0, 0, w, 34);
    okButton.setBounds (w - 64, h - 32, 54, 22);
    cancelButton.setBounds (okButton.getX() - 64, okButton.getY(), 54, 22);
    removeButton.setBounds (10, okButton.getY(), 54, 22);
    learnButton.setBounds (removeButton.getBounds());
    channelBox.setBounds (w - 74, 44, 64, 24);
    channelLabel.setBounds (channelBox.getX() - 100, channelBox.getY(), 100, 24);
    // The overlay is sized only while it shows; Learn sets its bounds when showing it.
    if (learnOverlay.isVisible())
        learnOverlay.setBounds (getLocalBounds());
}

void MidiSettingsComponent::handleCommandMessage (int commandId)
{
    if (commandId == learnFinishedCommand)
        learnFinished();
}

void MidiSettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        MIDIConfig::getInstance();
        MIDIConfig::saveSettings();
        // Straight into the live record: no setter, the preset is not marked edited. The host
        // keeps the channel with the rest of the state.
        auto& channel = processor.getState()->midiChannel;
        // The host is told only when the channel actually changed.
        if (channel.get() != channelBox.getSelectedId())
        {
            channel = channelBox.getSelectedId();
            processor.notifyHostOfStateChange();
        }
        // Comes last, because close may delete this dialog.
        close();
    }
    else if (button == &cancelButton)
    {
        MIDIConfig::getInstance();
        // Reloading discards the table edits, which were already acting on the live map.
        MIDIConfig::loadSettings();
        close();
    }
    else if (button == &removeButton)
    {
        auto& table = container->getProgramChangeTable();
        // -1 when no row is selected, in which case nothing is cleared.
        const int row = table.getSelectedRow();
        if (row >= 0)
        {
            MIDIConfig::getInstance();
            MIDIConfig::clearProgramChange (row);
        }
        // Deselect and select again so that the table redraws the row.
        table.deselectRow (row);
        table.selectRow (row, false, true);
    }
    else if (button == &learnButton)
    {
        auto& table = container->getControlChangeTable();
        // A learn needs exactly one selected row.
        if (numSelected (table) != 1)
            return;
        MIDIConfig::getInstance();
        const int row = table.getSelectedRow();
        if (! juce::isPositiveAndBelow (row, MIDIConfig::numActions))
            return;
        // The handler is given the action's id, not its row.
        const int actionId = MIDIConfig::controlChangeActions()[(size_t) row].id;
        learnOverlay.setBounds (getLocalBounds());
        learnOverlay.setVisible (true);
        learnOverlay.toFront (true);
        // Keeps the overlay above the tables and buttons, so it takes every click until the learn
        // ends.
        learnOverlay.setAlwaysOnTop (true);
        // This dialog is passed in so that the handler can post learnFinishedCommand back to it.
        processor.getMidiInputHandler().armLearn (actionId, this);
    }
    else if (button == &learnOverlay.getCancelButton())
    {
        // Disarms the handler before taking the overlay down.
        processor.getMidiInputHandler().cancelLearn();
        learnFinished();
    }
}

void MidiSettingsComponent::learnFinished()
{
    learnOverlay.setVisible (false);
    auto& table = container->getControlChangeTable();
    // Without exactly one selected row, only the overlay is hidden.
    if (numSelected (table) == 1)
    {
        // Deselecting makes the table refresh its rows, so the learnt number shows.
        table.deselectAllRows();
        table.updateContent();
    }
}

void MidiSettingsComponent::close()
{
    // In the editor's mask, dismissing the mask deletes this dialog; elsewhere its host decides.
    if (MaskView::dismissHolderOf (*this))
        return;
    // onClose may delete this dialog, so nothing follows it.
    if (onClose)
        onClose();
}
