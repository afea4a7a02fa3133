#include "ZorvekAmpPluginAudioProcessorEditor.h"

#include "core/ChainState.h"
#include "core/Constants.h"
#include "core/EffectsManager.h"
#include "core/ModuleFactories.h"
#include "core/PresetsManager.h"
#include "core/ResLoader.h"
#include "core/Settings.h"
#include "gui/dialogs/AppInfoComponent.h"
#include "gui/dialogs/MidiSettingsComponent.h"
#include "core/UserFolders.h"
#include "dsp/ImpulseResponseLimits.h"
#include "gui/dialogs/MessageBoxes.h"
#include "gui/dialogs/PresetSavingWindow.h"
#include "gui/panels/PedalSelector.h"
#include "gui/widgets/ZVKnob.h"

using namespace QuarvoConstants;

namespace
{
const juce::String tileSwitchOn { "Switch/switch-ir-on.png" };
const juce::String tileSwitchOff { "Switch/switch-ir-off.png" };
const juce::String editedSuffix { " *" };

const EffectInfo* catalogueEntry (int id) { return EffectsManager::getInstance()->getEffect (id); }

// The panels read a copy of a knob map: the editor never writes into the record's maps, which the
// audio thread reads while it installs a preset.
std::unique_ptr<KnobMap> copyOf (const KnobMap& source)
{
    auto copy = std::make_unique<KnobMap>();
    for (KnobMap::Iterator i (source); i.next();)
        copy->set (i.getKey(), i.getValue());
    return copy;
}

void clickTab (EffectSelectSidePanel& panel, int index)
{
    if (auto* tab = panel.getTabbedButtonBar().getTabButton (index))
        tab->triggerClick();
}
}

//==============================================================================
ZorvekAmpPluginAudioProcessorEditor::ZorvekAmpPluginAudioProcessorEditor (ZorvekAmpPluginAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (editorWidth, editorHeight);
    ChainState& state = *processor.getState();

    topBar = std::make_unique<TopToolBar> (this, this, presetLabel (state));
    topBar->setBounds (0, 0, 1200, 44);
    addAndMakeVisible (*topBar);

    bottomBar = std::make_unique<BottomBar> (processor.getInputMeter(), processor.getOutputMeter(), this, this, this);
    bottomBar->setBounds (0, 505, 924, 115);
    addAndMakeVisible (*bottomBar);

    sidePanel = std::make_unique<EffectSelectSidePanel> (this);
    sidePanel->setBounds (924, 44, 276, 576);
    addAndMakeVisible (*sidePanel);

    pedalTile = std::make_unique<EffectUnit>();
    pedalTile->setEffect (catalogueEntry (state.pedalId));
    setUpTile (*pedalTile, DropdownButton::pedalList, { 70, 64, 130, 77 });
    pedalTile->setClickingTogglesState (false);
    pedalTileSwitch = makeTileSwitch (*pedalTile);
    pedalTileSwitch->setComponentID (ID_BTN_STOMP_POWER);

    ampTile = std::make_unique<EffectUnit>();
    ampTile->setEffect (catalogueEntry (state.ampId));
    setUpTile (*ampTile, DropdownButton::ampList, { 270, 64, 130, 77 });
    ampTile->setRadioGroupId (tileRadioGroup);

    irLoaderEntry = std::make_unique<EffectInfo> (EffectID::userImpulseResponse, 0, "IR Loader", "IRLoader/thumb.png");

    cabTile = std::make_unique<EffectUnit>();
    cabTile->setEffect (state.cabId == EffectID::userImpulseResponse ? irLoaderEntry.get() : catalogueEntry (state.cabId));
    setUpTile (*cabTile, DropdownButton::cabinetList, { 520, 64, 130, 77 });
    cabTile->setRadioGroupId (tileRadioGroup);

    ampTile->setToggleState (true, juce::dontSendNotification);
    ampTileSwitch = makeTileSwitch (*ampTile);
    cabTileSwitch = makeTileSwitch (*cabTile);

    updateFromState (state);
    bottomBar->updateFromState (state);

    addChildComponent (mask);

    // Other threads post commands to this editor, which takes a weak reference to it there; the
    // framework makes a component's first one without a lock, so the first is made here.
    const juce::Component::SafePointer<juce::Component> firstWeakReference { this };
    startWeeklyUpdateCheck();

    // Problems found before this editor opened (a damaged preset file kept aside) are told now.
    UserNotices::addListener (this);
    userNoticesPending();
}

ZorvekAmpPluginAudioProcessorEditor::~ZorvekAmpPluginAudioProcessorEditor()
{
    // The check's thread writes updateData and posts to this editor: it ends before either goes.
    updateThread.stopCheck();
    UserNotices::removeListener (this);
    // Panels built later (dialogs in the mask) go with the mask; the owned children go in
    // reverse order of declaration.
    mask.dismiss();
    delete presetSavingWindow.getComponent();
}

void ZorvekAmpPluginAudioProcessorEditor::userNoticesPending()
{
    for (const auto& text : UserNotices::takePending())
        MessageBoxes::show (juce::MessageBoxIconType::WarningIcon, "Error", text);
}

void ZorvekAmpPluginAudioProcessorEditor::startWeeklyUpdateCheck()
{
    juce::String lastCheck { "0" };
    if (auto settings = createSettingsFile(); auto* file = settings->getUserSettings())
        lastCheck = file->getValue (CHECK_UPDATE_TIME_KEY, "0");
    if (isUpdateCheckDue (lastCheck, juce::Time::currentTimeMillis()))
        updateThread.startThread();
}

bool ZorvekAmpPluginAudioProcessorEditor::isUpdateCheckDue (const juce::String& lastCheckTime, juce::int64 nowMs)
{
    constexpr juce::int64 week = 7 * 24 * 60 * 60 * 1000LL;
    // Leading blanks and a sign are read; reading stops at the first other character. Compared
    // without a subtraction of the stored value, which the file may hold at any size.
    return lastCheckTime.getLargeIntValue() < nowMs - week;
}

void ZorvekAmpPluginAudioProcessorEditor::checkUpdateFinished (int result, juce::var data)
{
    if (result != CheckUpdateResult::updateAvailable)
        return; // an automatic check that fails or finds nothing new is silent
    updateData = data;
    postCommandMessage (EditorCommand::showUpdateCommand);
}

void ZorvekAmpPluginAudioProcessorEditor::placeCentred (juce::Component& panel)
{
    panel.setBounds ((924 - panel.getWidth()) / 2, 151, panel.getWidth(), panel.getHeight());
}

void ZorvekAmpPluginAudioProcessorEditor::hideCabinetSlot()
{
    if (cabinetPanel != nullptr)
        cabinetPanel->setVisible (false);
    if (irLoaderPanel != nullptr)
        irLoaderPanel->setVisible (false);
}

void ZorvekAmpPluginAudioProcessorEditor::showImpulseResponsePanel (const ChainState& state, bool visible)
{
    cabinetPanel.reset();
    if (irLoaderPanel == nullptr)
    {
        irLoaderPanel = std::make_unique<ZVIRLoader> (this, this);
        irLoaderPanel->setBounds (28, 151, 800, 345);
        addChildComponent (*irLoaderPanel);
    }
    irLoaderPanel->showImpulseResponseInfo (state.irSamples, state.irFileName, state.irSampleRate, state.irBitWidth);
    irLoaderPanel->setKnobValues (*copyOf (state.irLoaderKnobs));
    irLoaderPanel->getPowerSwitch().setToggleState (! state.cabBypass.get(), juce::dontSendNotification);
    irLoaderPanel->setVisible (visible);
}

void ZorvekAmpPluginAudioProcessorEditor::setUpTile (EffectUnit& tile, int listType, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (tile);
    tile.setBounds (bounds);
    tile.dropdown.listType = listType;
    tile.dropdown.addListener (this);
    tile.addListener (this);
}

std::unique_ptr<ZVSwitch> ZorvekAmpPluginAudioProcessorEditor::makeTileSwitch (const EffectUnit& tile)
{
    auto power = std::make_unique<ZVSwitch> (tileSwitchOn, tileSwitchOff);
    power->addListener (this);
    addAndMakeVisible (*power);
    power->setBounds (tile.getX() - 25, tile.getBottom() - 25, 22, 22);
    return power;
}

//==============================================================================
void ZorvekAmpPluginAudioProcessorEditor::paint (juce::Graphics& g)
{
    ResLoader::getInstance()->setScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    g.fillAll (juce::Colour (0xff0b0b0b));

    // Arrows of the signal chain between the tiles; the background image covers them where opaque.
    g.setColour (juce::Colours::white);
    const int y = juce::roundToInt (ampTile->getY() + ampTile->getHeight() / 2 - 17.6);
    const int gap = (cabTile->getX() - ampTile->getWidth() - ampTile->getX()) / 2;
    for (int x : { ampTile->getX() - 44, ampTile->getRight() + gap - 14, cabTile->getRight() + 16 })
    {
        juce::Path arrow;
        for (int dx : { 0, 20 })
            arrow.addTriangle ((float) (x + dx), (float) y, (float) (x + dx), (float) (y + 8), (float) (x + dx + 8), (float) (y + 4));
        g.fillPath (arrow);
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto background = ResLoader::getInstance()->getImage ("Background.png");
    if (background.isValid())
        g.drawImage (background, juce::Rectangle<float> (0.0f, 44.0f, 924.0f, 505.0f), juce::RectanglePlacement::stretchToFit);
}

void ZorvekAmpPluginAudioProcessorEditor::showOverlay (juce::Component* dialog)
{
    mask.toFront (false);
    mask.setBounds (getLocalBounds());
    mask.addAndMakeVisible (dialog);
    dialog->setCentrePosition (getWidth() / 2, getHeight() / 2);
    mask.setVisible (true);
}

//==============================================================================
juce::String ZorvekAmpPluginAudioProcessorEditor::presetLabel (const ChainState& state) const
{
    auto name = PresetsManager::getInstance()->getPresetName (state.currentPresetIndex).name;
    return state.edited.get() ? name + editedSuffix : name;
}

void ZorvekAmpPluginAudioProcessorEditor::setPresetLabel (const juce::String& text)
{
    topBar->presetButton.setName (text);
    topBar->presetButton.repaint();
}

void ZorvekAmpPluginAudioProcessorEditor::markPresetEdited()
{
    const ChainState& state = *processor.getState();
    const auto name = PresetsManager::getInstance()->getPresetName (state.currentPresetIndex).name;
    // A marked label stays as it is.
    if (state.edited.get() && topBar->presetButton.getName() == name)
        setPresetLabel (name + editedSuffix);
}

void ZorvekAmpPluginAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        case EditorCommand::refreshAllCommand:
        {
            const juce::ScopedLock sl (stateLock);
            ChainState& state = *processor.getState();
            updateFromState (state);
            bottomBar->updateFromState (state);
            break;
        }
        case EditorCommand::refreshBottomBarCommand:
            bottomBar->updateFromState (*processor.getState());
            break;
        case EditorCommand::refreshIRInfoCommand:
            if (irLoaderPanel != nullptr)
            {
                auto& loader = processor.getIRLoader();
                // With no response in the loader's memory the record's own one is shown.
                if (const auto* loaded = loader.getLoadedImpulseResponse())
                    irLoaderPanel->showImpulseResponseInfo (*loaded, processor.getIRDisplayName(),
                                                            (float) loader.getIRSampleRate(), loader.getIRBitWidth());
                else
                {
                    const ChainState& state = *processor.getState();
                    irLoaderPanel->showImpulseResponseInfo (state.irSamples, state.irFileName, state.irSampleRate, state.irBitWidth);
                }
            }
            break;
        case EditorCommand::showUpdateCommand:
        {
            // The question waits in a modal loop, during which the editor may be closed: it asks
            // from a copy and nothing of the editor is touched afterwards.
            const auto data = updateData;
            askToDownloadUpdate (data);
            return;
        }
        case EditorCommand::presetEditedCommand:
            markPresetEdited();
            break;
        default:
            break;
    }
}

void ZorvekAmpPluginAudioProcessorEditor::updateFromState (ChainState& state)
{
    hideCabinetSlot();
    const auto* amp = catalogueEntry (state.ampId);
    if (amp == nullptr)
        return;
    ampTile->setEffect (amp);
    ampTile->setToggleState (true, juce::dontSendNotification);
    showEffectPanel (*amp);
    if (ampPanel != nullptr)
    {
        ampPanel->setKnobValues (*copyOf (state.ampKnobs));
        ampPanel->setPowerOn (! state.ampBypass.get());
        ampPanel->selectChannel (state.ampChannel);
    }
    ampTileSwitch->setToggleState (! state.ampBypass.get(), juce::dontSendNotification);

    setPresetLabel (presetLabel (state));

    if (state.cabId == EffectID::userImpulseResponse)
    {
        cabTile->setEffect (irLoaderEntry.get());
        showImpulseResponsePanel (state, false);
    }
    else
    {
        irLoaderPanel.reset();
        if (const auto* cab = catalogueEntry (state.cabId))
        {
            cabTile->setEffect (cab);
            showCabinetPanel (cab->id, false);
        }
    }
    cabTileSwitch->setToggleState (! state.cabBypass.get(), juce::dontSendNotification);

    if (const auto* pedal = catalogueEntry (state.pedalId))
        pedalTile->setEffect (pedal);
    pedalTileSwitch->setToggleState (! state.pedalBypass.get(), juce::dontSendNotification);
}

bool ZorvekAmpPluginAudioProcessorEditor::isShowingImpulseResponsePanel() const
{
    return irLoaderPanel != nullptr;
}

//==============================================================================
void ZorvekAmpPluginAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<ZVKnob*> (slider);
    if (knob == nullptr)
        return;
    const int p = knob->getParameterId();
    if (p == -1)
        return;
    const auto v = (float) knob->getValue();
    switch (knob->textMode)
    {
        case 0: processor.setAmpParameter (p, v); break;
        case 1:
            if (p == 0)
                processor.setInputGain (v);
            else if (p == 1)
                processor.setOutputGain (v, false);
            break;
        case 2: processor.setNoiseGateReduction (v); break;
        case 3: processor.setIRLoaderParameter (p, v); break;
        case 4: processor.setCabParameter (p, v); break;
        case 5: processor.setPedalParameter (p, v); break;
        case 6: processor.setDelayParameter (p, v); break;
        case 7: processor.setReverbMix (v); break;
        default: break;
    }
}

void ZorvekAmpPluginAudioProcessorEditor::handleSwitch (ZVSwitch& s)
{
    const bool on = s.getToggleState();
    const auto id = s.getComponentID();
    const int p = s.getParameterId();

    if (id == ID_BTN_AMP_POWER)
    {
        processor.setAmpEnabled (on);
        ampTileSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (id == ID_BTN_IRLOADER_POWER)
    {
        processor.setCabEnabled (on);
        cabTileSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (s.kind == ZVSwitch::Kind::ampParam)
        processor.setAmpParameter (p, on ? s.onValue : s.offValue);
    else if (s.kind == ZVSwitch::Kind::pedalParam)
        processor.setPedalParameter (p, on ? s.onValue : s.offValue);
    else if (s.kind == ZVSwitch::Kind::channel)
    {
        // A radio-style channel button only acts when turned on.
        if (s.offChannel == -1 && ! on)
            return;
        const int channel = on ? s.onChannel : s.offChannel;
        processor.setAmpChannel (channel);
        if (ampPanel != nullptr)
            ampPanel->selectChannel (channel);
    }
    else if (id == ID_BTN_DELAY_POWER)
        processor.setDelayEnabled (on);
    else if (id == ID_BTN_STOMP_POWER)
    {
        processor.setPedalEnabled (on);
        bottomBar->updateFromState (*processor.getState());
        pedalTileSwitch->setToggleState (on, juce::dontSendNotification);
    }
    else if (id == ID_BTN_REVERB_POWER)
        processor.setReverbEnabled (on);
    else if (id == ID_BTN_NOISE_GATE_SWITCH)
        processor.setNoiseGateEnabled (on);
    else if (&s == ampTileSwitch.get())
    {
        if (ampPanel != nullptr)
            ampPanel->setPowerOn (on);
        processor.setAmpEnabled (on);
    }
    else if (&s == cabTileSwitch.get())
    {
        if (irLoaderPanel != nullptr)
            irLoaderPanel->getPowerSwitch().setToggleState (on, juce::dontSendNotification);
        if (cabinetPanel != nullptr)
            cabinetPanel->getPowerSwitch().setToggleState (on, juce::dontSendNotification);
        processor.setCabEnabled (on);
    }
}

void ZorvekAmpPluginAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (showDialogFor (*button))
        return;
    if (auto* s = dynamic_cast<ZVSwitch*> (button))
    {
        handleSwitch (*s);
        return;
    }
    const auto id = button->getComponentID();
    if (id == ID_BTN_PRESET_PREVIOUS || id == ID_BTN_PRESET_NEXT)
    {
        const int neighbour = PresetsManager::getInstance()->getNeighbourPresetId (processor.getState()->currentPresetIndex,
                                                                                   id == ID_BTN_PRESET_NEXT);
        if (neighbour > 0)
            loadPreset (neighbour);
    }
    else if (id == ID_BTN_PRESET_SAVE_AS)
        showPresetSavingWindow();
    else if (id == ID_BTN_PRESET_SAVE)
        savePreset();
    else if (id == ID_BTN_PRESET_DELETE)
        deletePreset();
    else if (id == ID_BTN_LOAD_IR)
        chooseImpulseResponseFile();
    else if (button == pedalTile.get())
        showPedalChooser();
    else if (button == ampTile.get())
        showAmpSlot();
    else if (button == cabTile.get())
        showCabinetSlot();
}

bool ZorvekAmpPluginAudioProcessorEditor::showDialogFor (const juce::Button& button)
{
    // A new dialog at each click; the mask owns it until it closes itself.
    const auto id = button.getComponentID();
    if (id == ID_BTN_MIDI_SETTINGS)
        showOverlay (new MidiSettingsComponent (processor));
    else if (id == ID_BTN_INFO)
        showOverlay (new AppInfoComponent());
    else
        return false;
    return true;
}

void ZorvekAmpPluginAudioProcessorEditor::loadPreset (int presetId)
{
    // A row whose text is no complete document is refused: the running state stays as it is (the
    // parser hands back what it read of a truncated text, with an error).
    juce::XmlDocument document (PresetsManager::getInstance()->getPresetContent (presetId));
    const auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return;
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (*element, data);
    if (processor.loadState (data.getData(), (int) data.getSize(), presetId))
        processor.notifyHostOfStateChange();
}

//==============================================================================
namespace
{
// The current state as one line of preset text: no declaration, no line breaks.
juce::String presetText (const ZorvekAmpPluginAudioProcessor& processor)
{
    const auto element = processor.createPresetXml();
    return element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void showSaveFailed() { MessageBoxes::show (juce::MessageBoxIconType::WarningIcon, "Error", "Preset save failed"); }
void showDeleteFailed() { MessageBoxes::show (juce::MessageBoxIconType::WarningIcon, "Error", "Preset delete failed"); }
}

void ZorvekAmpPluginAudioProcessorEditor::showPresetSavingWindow()
{
    auto* box = new PresetSavingWindow();
    presetSavingWindow = box;
    box->showIn (*this);
}

void ZorvekAmpPluginAudioProcessorEditor::saveNewPreset (const juce::String& name, const juce::String& category)
{
    if (name.isEmpty() || category.isEmpty())
    {
        MessageBoxes::show (juce::MessageBoxIconType::InfoIcon, {}, "Please enter a preset name and choose a category.");
        return;
    }
    // A write the store could not make is said so, not shown as saved.
    auto* store = PresetsManager::getInstance();
    if (! store->insertPreset (name, category, presetText (processor)))
    {
        showSaveFailed();
        return;
    }
    // The new preset is the current one from now on, so "SAVE" and "DELETE" act on the preset
    // the label names, and the host's state carries it.
    ChainState& state = *processor.getState();
    state.currentPresetIndex = store->getLastInsertedId();
    state.edited = false;
    setPresetLabel (name);
    processor.notifyHostOfStateChange(); // the host's copy still names the earlier preset
}

void ZorvekAmpPluginAudioProcessorEditor::savePreset()
{
    const int id = processor.getState()->currentPresetIndex;
    if (id == 0 || ! PresetsManager::getInstance()->presetExists (id))
    {
        showPresetSavingWindow();
        return;
    }
    // The answer applies to the preset and the sound of the moment of asking: a MIDI program
    // change may load another preset before the user answers.
    auto text = presetText (processor);
    MessageBoxes::askOkCancel (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to overwrite this preset?",
                               *this, [this, id, text]
                               {
                                   if (! overwritePreset (id, text))
                                       showSaveFailed();
                               });
}

bool ZorvekAmpPluginAudioProcessorEditor::overwritePreset (int presetId, const juce::String& text)
{
    auto* store = PresetsManager::getInstance();
    if (! store->presetExists (presetId) || ! store->updatePreset (presetId, text))
        return false;
    ChainState& state = *processor.getState();
    if (state.currentPresetIndex.get() == presetId)
    {
        state.edited = false;
        setPresetLabel (store->getPresetName (presetId).name);
        processor.notifyHostOfStateChange(); // the host's copy still says edited
    }
    return true;
}

void ZorvekAmpPluginAudioProcessorEditor::deletePreset()
{
    const int id = processor.getState()->currentPresetIndex;
    if (id == 0)
    {
        MessageBoxes::show (juce::MessageBoxIconType::InfoIcon, {}, "Please select a preset to delete.");
        return;
    }
    // The preset current when asked is the one deleted, whatever MIDI loaded meanwhile. The
    // label and the current id stay; the preset menu no longer lists it.
    MessageBoxes::askOkCancel (juce::MessageBoxIconType::QuestionIcon, "Warning", "Are you sure to delete this preset?",
                               *this, [id]
                               {
                                   if (! PresetsManager::getInstance()->deletePreset (id))
                                       showDeleteFailed();
                               });
}

//==============================================================================
void ZorvekAmpPluginAudioProcessorEditor::chooseImpulseResponseFile()
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    FileRequest request { "Select an IR file...",
                          processor.irChooserAtFactoryFolder ? juce::File (getImpulseResponsesFolder()) : juce::File(),
                          formats.getWildcardForAllFormats() };
    juce::Component::SafePointer<ZorvekAmpPluginAudioProcessorEditor> self (this);
    auto chosen = [self] (const juce::File& file)
    {
        if (self != nullptr && file != juce::File())
            self->loadImpulseResponseFile (file);
    };
    if (fileChooserLauncher)
        fileChooserLauncher (request, std::move (chosen));
    else
        launchFileChooser (request, std::move (chosen));
}

void ZorvekAmpPluginAudioProcessorEditor::launchFileChooser (const FileRequest& request,
                                                             std::function<void (const juce::File&)> chosen)
{
    // The editor owns the chooser: closing the editor closes it without an answer.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.initialLocation, request.patterns);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [chosen = std::move (chosen)] (const juce::FileChooser& chooser) { chosen (chooser.getResult()); });
}

void ZorvekAmpPluginAudioProcessorEditor::loadImpulseResponseFile (const juce::File& file)
{
    if (file.getSize() > kMaxImpulseResponseFileBytes)
    {
        MessageBoxes::show (juce::MessageBoxIconType::WarningIcon, "Error", "Unable to load an IR file larger than 2MB.");
        return;
    }
    if (! processor.loadImpulseResponseFile (file.getFullPathName()))
    {
        MessageBoxes::show (juce::MessageBoxIconType::WarningIcon, "Error", "Invalid audio file.");
        return;
    }
    // Later choosers start where the user's own files are, not in the factory folder.
    processor.irChooserAtFactoryFolder = false;
}

void ZorvekAmpPluginAudioProcessorEditor::showPedalChooser()
{
    auto chooser = std::make_unique<PedalSelector> (*processor.getState(), this, this);
    juce::CallOutBox::launchAsynchronously (std::move (chooser), pedalTile->getBounds(), this);
}

void ZorvekAmpPluginAudioProcessorEditor::showAmpSlot()
{
    hideCabinetSlot();
    if (ampPanel != nullptr)
        ampPanel->setVisible (true);
    clickTab (*sidePanel, 0);
}

void ZorvekAmpPluginAudioProcessorEditor::showCabinetSlot()
{
    if (ampPanel != nullptr)
        ampPanel->setVisible (false);
    for (auto* panel : { static_cast<juce::Component*> (irLoaderPanel.get()), static_cast<juce::Component*> (cabinetPanel.get()) })
        if (panel != nullptr)
            panel->setVisible (true);
    clickTab (*sidePanel, 1);
}

void ZorvekAmpPluginAudioProcessorEditor::effectSelected (const EffectInfo& entry)
{
    switch (entry.type)
    {
        case EffectInfo::amplifier:
            showEffectPanel (entry);
            processor.setAmpModel (entry.id, nullptr);
            ampTile->setEffect (&entry);
            processor.resetAmpParameters();
            ampTile->setToggleState (true, juce::dontSendNotification);
            hideCabinetSlot();
            break;
        case EffectInfo::cabinet:
            showEffectPanel (entry);
            processor.setCabModel (entry.id);
            cabTile->setEffect (&entry);
            cabTile->setToggleState (true, juce::dontSendNotification);
            if (ampPanel != nullptr)
                ampPanel->setVisible (false);
            break;
        case EffectInfo::booster:
            processor.setPedalModel (entry.id);
            pedalTile->setEffect (&entry);
            break;
        default:
            break;
    }
}

void ZorvekAmpPluginAudioProcessorEditor::dropdownItemSelected (DropdownButton* menu, int itemId)
{
    switch (menu->listType)
    {
        case DropdownButton::ampList:
        case DropdownButton::pedalList:
            if (const auto* entry = catalogueEntry (itemId))
                effectSelected (*entry);
            break;
        case DropdownButton::cabinetList:
            if (itemId == DropdownButton::IR_LOADER_MENU_ITEM_ID)
                useImpulseResponseAsCabinet();
            else if (const auto* entry = catalogueEntry (itemId))
                effectSelected (*entry);
            break;
        case DropdownButton::presetList:
            loadPreset (itemId);
            break;
        default:
            break;
    }
}

void ZorvekAmpPluginAudioProcessorEditor::useImpulseResponseAsCabinet()
{
    showImpulseResponsePanel (*processor.getState(), true);
    if (ampPanel != nullptr)
        ampPanel->setVisible (false);
    cabTile->setEffect (irLoaderEntry.get());
    cabTile->setToggleState (true, juce::dontSendNotification);
    processor.setCabModel (EffectID::userImpulseResponse);
}

void ZorvekAmpPluginAudioProcessorEditor::showEffectPanel (const EffectInfo& entry)
{
    if (entry.type == EffectInfo::amplifier)
    {
        auto* element = EffectsManager::getInstance()->getEffectXml (entry.id);
        ampPanel.reset();
        if (element == nullptr)
            return;
        ampPanel = std::make_unique<ZVAmplifier> (*element, this, this);
        addAndMakeVisible (*ampPanel);
        placeCentred (*ampPanel);
        ampPanel->setPowerOn (! processor.getState()->ampBypass.get());
    }
    else if (entry.type == EffectInfo::cabinet)
    {
        showCabinetPanel (entry.id, true);
    }
}

void ZorvekAmpPluginAudioProcessorEditor::showCabinetPanel (int cabId, bool visible)
{
    irLoaderPanel.reset();
    if (cabinetPanel == nullptr)
    {
        cabinetPanel = std::make_unique<ZVCabinet> (this, this);
        addChildComponent (*cabinetPanel);
    }
    if (auto* element = EffectsManager::getInstance()->getEffectXml (cabId))
        cabinetPanel->setCabinet (*element);
    placeCentred (*cabinetPanel);
    const ChainState& state = *processor.getState();
    cabinetPanel->setKnobValues (*copyOf (state.cabKnobs));
    cabinetPanel->getPowerSwitch().setToggleState (! state.cabBypass.get(), juce::dontSendNotification);
    cabinetPanel->setVisible (visible);
}
