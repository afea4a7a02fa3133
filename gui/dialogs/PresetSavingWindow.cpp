/*
 * A "Save As" panel. PresetSavingWindow darkens its parent and centres a SavePresetDialogBox,
 * which holds a name field and a category box filled from the preset store. The window listens to
 * the box's OK and Cancel. OK passes the typed name and category to the editor the window is shown
 * in, and then, like Cancel, takes the window out of its parent and deletes it. The window must be
 * heap-allocated, because close deletes it. showIn must be given the editor, because OK does
 * nothing when the parent is anything else.
 */
#include "PresetSavingWindow.h"

#include "core/Constants.h"
#include "core/PresetsManager.h"
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"

using namespace QuarvoConstants;

namespace
{
constexpr int titleHeight = 34;
// The label and the field or box on each row share this height.
constexpr int rowHeight = 34;
}

SavePresetDialogBox::SavePresetDialogBox()
{
    titleLabel.setText ("Save As", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setText ("Preset Name", juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centred);
    categoryLabel.setText ("Category", juce::dontSendNotification);
    categoryLabel.setJustificationType (juce::Justification::centred);

    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0e0e0f));
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // The store takes names as typed: the field holds only what a name may contain.
    nameEditor.setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (MAX_NAME_LENGTH, ALLOWED_NAME_CHARACTERS),
                               true);
    nameEditor.setFont (nameLabel.getFont());
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setTextToShowWhenEmpty ("Please enter a preset name", juce::Colour (0xff333334));

    categoryBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0e0e0f));
    categoryBox.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    // By this name the look and feel gives the box its filtered text label (when it is added
    // to this box below, the box asks for its label again).
    categoryBox.setName (SAVE_PRESET_COMBOBOX_NAME);
    // Editable so that a new category can be typed; getText returns whatever the box shows.
    categoryBox.setEditableText (true);

    cancelButton.setButtonText ("Cancel");
    okButton.setButtonText ("OK");
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colours::dimgrey);
    cancelButton.setComponentID (ID_BTN_PRESET_SAVE_AS_CANCEL);
    okButton.setComponentID (ID_BTN_PRESET_SAVE_AS_OK);

    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &nameEditor, &categoryLabel, &categoryBox,
                                                              &titleLabel, &okButton, &cancelButton })
        addAndMakeVisible (c);

    // Item ids start at 1 because a combo box item may not have id 0.
    categoryBox.addItemList (PresetsManager::getInstance()->getCatalogs(), 1);
    setSize (width, height);
}

void SavePresetDialogBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff2e2e31));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    g.setColour (juce::Colour (0xff1b1b1f));
    g.fillRect (0, 0, getWidth(), titleHeight);
    g.setColour (juce::Colour (0xff202022));
    // The inner panel behind both rows spans y 44 to 174: name row 65 to 99, category row 119 to
    // 153.
    g.fillRect (10, 44, getWidth() - 20, 130);
}

void SavePresetDialogBox::resized()
{
    const int w = getWidth(), h = getHeight();
    titleLabel.setBounds (0, 0, w, titleHeight);
    nameLabel.setBounds (15, 65, 80, rowHeight);
    nameEditor.setBounds (nameLabel.getRight() + 5, nameLabel.getY(), 200, rowHeight);
    // The field centres its line vertically in what the top indent leaves: with no top indent
    // the text sits in the middle of the field.
    nameEditor.setIndents (5, 0);
    // The category row sits 20 pixels below the name row, aligned with it.
    categoryLabel.setBounds (nameLabel.getX(), nameLabel.getBottom() + 20, 80, rowHeight);
    categoryBox.setBounds (nameEditor.getX(), categoryLabel.getY(), 200, rowHeight);
    okButton.setBounds (w - 68, h - 30, 58, 19);
    // Cancel sits left of OK with a 10-pixel gap: its x is OK's x minus 68.
    cancelButton.setBounds (okButton.getX() - okButton.getWidth() - 10, okButton.getY(), okButton.getWidth(),
                            okButton.getHeight());
}

//==============================================================================
PresetSavingWindow::PresetSavingWindow()
{
    addAndMakeVisible (dialog);
    dialog.okButton.addListener (this);
    dialog.cancelButton.addListener (this);
}

PresetSavingWindow::~PresetSavingWindow()
{
    // Detaches this window from the member buttons before they are destroyed.
    dialog.okButton.removeListener (this);
    dialog.cancelButton.removeListener (this);
}

void PresetSavingWindow::showIn (juce::Component& parent)
{
    // The window keeps its own position, 0,0 for a new window, and takes the parent's size;
    // resized then centres the dialog.
    setBounds (getX(), getY(), parent.getWidth(), parent.getHeight());
    setVisible (true);
    // Already made visible above, so it appears as soon as it is added.
    parent.addChildComponent (this);
}

void PresetSavingWindow::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0x88000000)); }

void PresetSavingWindow::resized()
{
    dialog.setBounds ((getWidth() - SavePresetDialogBox::width) / 2, (getHeight() - SavePresetDialogBox::height) / 2,
                      SavePresetDialogBox::width, SavePresetDialogBox::height);
}

void PresetSavingWindow::buttonClicked (juce::Button* button)
{
    if (button == &dialog.okButton)
    {
        // Only an editor parent can save; with any other parent, OK leaves the window open.
        auto* editor = dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (getParentComponent());
        if (editor == nullptr)
            return;
        // The editor receives the text as typed, which the input filter has already restricted.
        editor->saveNewPreset (dialog.nameEditor.getText(), dialog.categoryBox.getText());
        close();
    }
    else if (button == &dialog.cancelButton)
    {
        close();
    }
}

void PresetSavingWindow::close()
{
    // The framework allows a button's listener to delete the button's owner: the click's
    // remaining work checks that the button still exists.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    // Nothing of this window may be touched after this; the destructor removes the button
    // listeners.
    delete this;
}
