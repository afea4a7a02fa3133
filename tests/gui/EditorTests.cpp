// The whole editor over a real processor in a real window: what it shows when it opens, how the
// processor's command messages refresh it, and user actions (a knob drag, a tile menu choice, a
// tile power switch) reaching the processor's chain record and modules.
#include "EditorWindow.h"
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/ChainState.h"
#include "core/Constants.h"
#include "core/EffectsManager.h"
#include "core/ModuleFactories.h"
#include "core/PresetsManager.h"
#include "dsp/ModuleHolders.h"
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"
#include "gui/widgets/ZVKnob.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using EditorTest = GeneratedArtTest;

// An amplifier the catalogue lists in a menu that is not the one playing.
const EffectInfo* otherAmplifier (int playing, juce::String& category)
{
    auto* catalogue = EffectsManager::getInstance();
    for (const auto& c : EffectsManager::getCategories())
        if (auto* members = catalogue->ampsBySubType[c])
            for (const auto& info : *members)
                if (info.id != playing && ampHasOwnModel (info.id))
                {
                    category = c;
                    return catalogue->getEffect (info.id);
                }
    return nullptr;
}
}

TEST_F (EditorTest, OpensAtItsSizeWithBarsTilesAndTheStateShown)
{
    EditorWindow w;
    auto& e = *w.editor;
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1200, 620));
    EXPECT_EQ (e.getTopBar().getBounds(), juce::Rectangle<int> (0, 0, 1200, 44));
    EXPECT_EQ (e.getBottomBar().getBounds(), juce::Rectangle<int> (0, 505, 924, 115));
    const struct { EffectUnit& tile; ZVSwitch& power; int x; } tiles[] = {
        { e.getPedalTile(), e.getPedalTileSwitch(), 70 },
        { e.getAmpTile(), e.getAmpTileSwitch(), 270 },
        { e.getCabTile(), e.getCabTileSwitch(), 520 },
    };
    for (const auto& t : tiles)
    {
        EXPECT_EQ (t.tile.getBounds(), juce::Rectangle<int> (t.x, 64, 130, 77));
        EXPECT_EQ (t.power.getBounds(), juce::Rectangle<int> (t.x - 25, 116, 22, 22));
        EXPECT_TRUE (t.tile.isShowing() && t.power.isShowing());
    }
    EXPECT_FALSE (e.getMask().isVisible());
    EXPECT_EQ (e.getSidePanel().getBounds(), juce::Rectangle<int> (924, 44, 276, 576));

    // The amplifier's panel centred in the model area; the cabinet's panel built but hidden.
    auto* amp = e.getAmpPanel();
    ASSERT_NE (amp, nullptr);
    EXPECT_TRUE (amp->isShowing());
    EXPECT_EQ (amp->getModelId(), w.state().ampId.get());
    auto* ampPower = dynamic_cast<juce::Button*> (findById (*amp, ID_BTN_AMP_POWER));
    ASSERT_NE (ampPower, nullptr);
    EXPECT_EQ (ampPower->getToggleState(), ! w.state().ampBypass.get());
    EXPECT_EQ (amp->getBounds(), juce::Rectangle<int> ((924 - amp->getWidth()) / 2, 151, amp->getWidth(), amp->getHeight()));
    ASSERT_NE (e.getCabinetPanel(), nullptr);
    EXPECT_FALSE (e.getCabinetPanel()->isVisible());
    EXPECT_EQ (e.getIRLoaderPanel(), nullptr);

    // The chain record as the editor shows it: models on the tiles, power switches from the
    // bypass flags, the amplifier tile selected, the preset label.
    const auto& s = w.state();
    EXPECT_EQ (e.getAmpTile().effect, EffectsManager::getInstance()->getEffect (s.ampId));
    EXPECT_EQ (e.getCabTile().effect, EffectsManager::getInstance()->getEffect (s.cabId));
    EXPECT_EQ (e.getPedalTile().effect, EffectsManager::getInstance()->getEffect (s.pedalId));
    EXPECT_TRUE (e.getAmpTile().getToggleState());
    EXPECT_FALSE (e.getCabTile().getToggleState());
    EXPECT_EQ (e.getAmpTileSwitch().getToggleState(), ! s.ampBypass.get());
    EXPECT_EQ (e.getCabTileSwitch().getToggleState(), ! s.cabBypass.get());
    EXPECT_EQ (e.getPedalTileSwitch().getToggleState(), ! s.pedalBypass.get());
    const auto name = PresetsManager::getInstance()->getPresetName (s.currentPresetIndex).name;
    EXPECT_EQ (w.presetLabel(), s.edited.get() ? name + " *" : name);

    // The whole editor, at both image sets; looked at by eye.
    for (float scale : { 1.0f, 2.0f })
    {
        const auto image = w.window.snapshot (scale, scale == 1.0f ? "editor@1x" : "editor@2x");
        EXPECT_EQ (image.getWidth(), juce::roundToInt (1200 * scale));
        // The top-left corner of the chain area is the editor's own dark fill or the background.
        EXPECT_NE (probe (image, scale, { 600, 300 }), juce::Colour (0xff16181c));
    }
    useRealArt (1.0f);
}

TEST_F (EditorTest, CommandsRefreshTheView)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();
    const auto name = PresetsManager::getInstance()->getPresetName (s.currentPresetIndex).name;
    ASSERT_FALSE (s.edited.get());
    ASSERT_EQ (w.presetLabel(), name);

    // 7: an edit marks the label once; a second command leaves it.
    w.processor.setDelayParameter (0, 0.25f);
    pump (30);
    EXPECT_EQ (w.presetLabel(), name + " *");
    w.command (EditorCommand::presetEditedCommand);
    EXPECT_EQ (w.presetLabel(), name + " *");

    // 7 while the label shows another name (right after a save-as) leaves it.
    e.getTopBar().presetButton.setName ("Saved As");
    w.command (EditorCommand::presetEditedCommand);
    EXPECT_EQ (w.presetLabel(), "Saved As");

    // 4: the bottom bar shows the output gain set elsewhere (the MIDI volume action).
    auto& output = w.bottomKnob (1, 1);
    s.outputGainDb = -12.0f;
    w.command (EditorCommand::refreshBottomBarCommand);
    EXPECT_DOUBLE_EQ (output.getValue(), -12.0);

    // 3: everything from the record, with no setter called (the state stays unedited).
    s.edited = false;
    s.pedalBypass = ! s.pedalBypass.get();
    s.cabBypass = ! s.cabBypass.get();
    s.delayKnobs.set (1, 0.75f);
    e.getAmpTile().setToggleState (false, juce::dontSendNotification);
    w.command (EditorCommand::refreshAllCommand);
    EXPECT_EQ (w.presetLabel(), name);
    EXPECT_EQ (e.getPedalTileSwitch().getToggleState(), ! s.pedalBypass.get());
    EXPECT_EQ (e.getCabTileSwitch().getToggleState(), ! s.cabBypass.get());
    EXPECT_DOUBLE_EQ (w.bottomKnob (6, 1).getValue(), 0.75);
    EXPECT_TRUE (e.getAmpTile().getToggleState());
    EXPECT_FALSE (s.edited.get());

    // 3 with the user impulse response as the cabinet shows "IR Loader" on the cabinet tile.
    s.cabId = EffectID::userImpulseResponse;
    w.command (EditorCommand::refreshAllCommand);
    ASSERT_NE (e.getCabTile().effect, nullptr);
    EXPECT_EQ (e.getCabTile().effect->name, "IR Loader");
    EXPECT_EQ (e.getCabTile().dropdown.getName(), "IR Loader");

    // Unknown commands, and 5 without an impulse-response panel, change nothing.
    w.command (5);
    w.command (99);
    EXPECT_FALSE (s.edited.get());
}

TEST_F (EditorTest, ADraggedKnobReachesTheChainRecordAndTheModule)
{
    EditorWindow w;
    auto& s = w.state();
    const struct { int textMode, paramId; bool marks; } knobs[] = {
        { 6, 0, true },    // delay parameter
        { 7, 0, true },    // reverb mix
        { 1, 0, false },   // input gain
        { 2, 0, false },   // noise gate
    };
    for (const auto& k : knobs)
    {
        SCOPED_TRACE (juce::String (k.textMode) + "/" + juce::String (k.paramId));
        s.edited = false;
        auto& knob = w.bottomKnob (k.textMode, k.paramId);
        const double before = knob.getValue();
        const auto centre = w.centreOf (knob);
        w.mouse.press (centre);
        w.mouse.dragTo (centre - juce::Point<int> (0, 40));
        w.mouse.release();
        pump (30);
        const auto v = (float) knob.getValue();
        ASSERT_NE (knob.getValue(), before);
        switch (k.textMode)
        {
            case 6:
                EXPECT_EQ (s.delayKnobs[k.paramId], v);
                EXPECT_EQ (w.processor.getDelayModule()->getParameter (k.paramId), v);
                break;
            case 7:
                EXPECT_EQ (s.reverbMix.get(), v);
                EXPECT_EQ (w.processor.getReverbModule()->getParameter (0), v);
                break;
            case 1: EXPECT_EQ (s.inputGainDb.get(), v); break;
            case 2:
                EXPECT_EQ (s.noiseGateReduction.get(), v);
                EXPECT_EQ (w.processor.getNoiseGateModule()->getParameter (0), v);
                break;
        }
        EXPECT_EQ (s.edited.get(), k.marks);
    }
}

TEST_F (EditorTest, AnAmplifierPickedFromTheTileMenuIsWhatTheProcessorPlays)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();
    juce::String category;
    const auto* chosen = otherAmplifier (s.ampId, category);
    ASSERT_NE (chosen, nullptr);

    auto driver = MenuDriver::choose ({ category, chosen->name });
    w.mouse.click (e.getAmpTile().dropdown);
    pumpUntil ([&] { return driver->finished(); });
    ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    pump (30);

    EXPECT_EQ (s.ampId.get(), chosen->id);
    std::unique_ptr<IAudioProcessor> reference (createAmpModel (chosen->id));
    const auto* holder = dynamic_cast<const ModuleHolderBase*> (w.processor.getAmpModule());
    ASSERT_NE (holder, nullptr);
    EXPECT_EQ (typeid (*holder->getInstance (0)), typeid (*reference));
    for (int i = 0; i < reference->getNumParameters(); ++i)
        EXPECT_EQ (s.ampKnobs[i], reference->getDefaultParameter (i)) << i;
    EXPECT_EQ (e.getAmpTile().effect, chosen);
    EXPECT_EQ (e.getAmpTile().dropdown.getName(), chosen->name);
    EXPECT_TRUE (e.getAmpTile().getToggleState());
    EXPECT_TRUE (s.edited.get());
    EXPECT_TRUE (w.presetLabel().endsWith (" *"));
}

TEST_F (EditorTest, TilePowerSwitchesDriveTheProcessor)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();
    const struct { ZVSwitch& power; Relaxed<bool>& bypass; } cases[] = {
        { e.getAmpTileSwitch(), s.ampBypass },
        { e.getCabTileSwitch(), s.cabBypass },
        { e.getPedalTileSwitch(), s.pedalBypass },
    };
    for (const auto& c : cases)
        for (int flip = 0; flip < 2; ++flip)
        {
            const bool wasOn = c.power.getToggleState();
            w.mouse.click (c.power);
            pump (20);
            EXPECT_EQ (c.power.getToggleState(), ! wasOn);
            EXPECT_EQ (c.bypass.get(), wasOn);
        }
}

TEST_F (EditorTest, PresetArrowsStepWithinTheListAndABrokenRowIsRefused)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto* store = PresetsManager::getInstance();
    auto* previous = findById (e, ID_BTN_PRESET_PREVIOUS);
    auto* next = findById (e, ID_BTN_PRESET_NEXT);
    ASSERT_TRUE (previous != nullptr && next != nullptr);

    // No current preset: the previous arrow does nothing, the next one loads the first preset.
    w.state().currentPresetIndex = 0;
    const auto* before = w.processor.getState();
    w.mouse.click (*previous);
    pump (30);
    EXPECT_EQ (w.processor.getState(), before);
    EXPECT_EQ (w.state().currentPresetIndex.get(), 0);

    const int first = store->getNeighbourPresetId (0, true);
    ASSERT_GT (first, 0);
    w.mouse.click (*next);
    pump (50);
    EXPECT_EQ (w.state().currentPresetIndex.get(), first);
    EXPECT_FALSE (w.state().edited.get());
    EXPECT_EQ (w.presetLabel(), store->getPresetName (first).name);

    // A row whose text is no document, chosen from the preset menu: the running state stays.
    ASSERT_TRUE (store->insertPreset ("Broken", "Zz Broken", "not a preset"));
    const int broken = store->getLastInsertedId();
    const auto* running = w.processor.getState();
    auto driver = MenuDriver::choose ({ "Zz Broken", "Broken" });
    w.mouse.click (e.getTopBar().presetButton);
    pumpUntil ([&] { return driver->finished(); });
    EXPECT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    pump (30);
    EXPECT_EQ (w.processor.getState(), running);
    EXPECT_EQ (w.state().currentPresetIndex.get(), first);
    EXPECT_EQ (w.presetLabel(), store->getPresetName (first).name);
    EXPECT_TRUE (store->deletePreset (broken));

    // The last preset of the list: the next arrow does nothing.
    int last = first;
    for (int id = first; id > 0; id = store->getNeighbourPresetId (id, true))
        last = id;
    w.state().currentPresetIndex = last;
    running = w.processor.getState();
    w.mouse.click (*next);
    pump (30);
    EXPECT_EQ (w.processor.getState(), running);
    EXPECT_EQ (w.state().currentPresetIndex.get(), last);
}

TEST_F (EditorTest, IRLoaderFromTheCabinetMenuBecomesTheCabinet)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();
    s.edited = false;
    auto driver = MenuDriver::choose ({ "IR Loader" });
    w.mouse.click (e.getCabTile().dropdown);
    pumpUntil ([&] { return driver->finished(); });
    ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    pump (30);
    EXPECT_EQ (s.cabId.get(), EffectID::userImpulseResponse);
    EXPECT_TRUE (s.edited.get());
    ASSERT_NE (e.getCabTile().effect, nullptr);
    EXPECT_EQ (e.getCabTile().effect->name, "IR Loader");
    EXPECT_TRUE (e.getCabTile().getToggleState());
    EXPECT_FALSE (e.getAmpTile().getToggleState());
}

TEST_F (EditorTest, TheMaskHoldsADialogAboveEverythingUntilDismissed)
{
    EditorWindow w;
    auto& e = *w.editor;
    const juce::Point<int> presetLabelAt { 120, 22 };
    const auto unmasked = probe (w.window.snapshot (1.0f), 1.0f, presetLabelAt);
    juce::Component::SafePointer<juce::Component> dialog (new juce::Component());
    dialog->setSize (200, 100);
    e.showOverlay (dialog.getComponent());
    pump (20);
    EXPECT_TRUE (e.getMask().isVisible());
    EXPECT_EQ (e.getMask().getBounds(), e.getLocalBounds());
    EXPECT_EQ (dialog->getBounds().getCentre(), juce::Point<int> (600, 310));

    // A click on the darkened top bar reaches no control there.
    auto& s = w.state();
    s.currentPresetIndex = 0;   // the next arrow would load the first preset
    w.mouse.click (*findById (e, ID_BTN_PRESET_NEXT));
    pump (30);
    EXPECT_EQ (s.currentPresetIndex.get(), 0);
    const auto masked = probe (w.window.snapshot (1.0f), 1.0f, presetLabelAt);
    EXPECT_LT (masked.getBrightness(), unmasked.getBrightness() * 0.6f);

    e.getMask().dismiss();
    EXPECT_FALSE (e.getMask().isVisible());
    EXPECT_EQ (dialog.getComponent(), nullptr);
}

TEST_F (EditorTest, TileClicksSwitchTheModelAreaAndTheSidePanelTab)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& side = e.getSidePanel();
    // The picture of a tile, above its name strip.
    auto picture = [&] (EffectUnit& tile) { return w.centreOf (tile) - juce::Point<int> (0, 15); };

    w.mouse.click (picture (e.getCabTile()));
    pump (30);
    EXPECT_TRUE (e.getCabTile().getToggleState());
    EXPECT_FALSE (e.getAmpTile().getToggleState());
    ASSERT_NE (e.getCabinetPanel(), nullptr);
    EXPECT_TRUE (e.getCabinetPanel()->isShowing());
    EXPECT_FALSE (e.getAmpPanel()->isVisible());
    EXPECT_EQ (side.getCurrentTabIndex(), 1);

    w.mouse.click (picture (e.getAmpTile()));
    pump (30);
    EXPECT_TRUE (e.getAmpTile().getToggleState());
    EXPECT_TRUE (e.getAmpPanel()->isShowing());
    EXPECT_FALSE (e.getCabinetPanel()->isVisible());
    EXPECT_EQ (side.getCurrentTabIndex(), 0);
}

TEST_F (EditorTest, TheImpulseResponsePanelShowsTheRecordsResponse)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();

    // 3 with the user response as the cabinet: its panel is built hidden, the cabinet panel goes.
    s.cabId = EffectID::userImpulseResponse;
    w.command (EditorCommand::refreshAllCommand);
    auto* panel = e.getIRLoaderPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (e.getCabinetPanel(), nullptr);
    EXPECT_TRUE (e.getAmpPanel()->isShowing());
    EXPECT_TRUE (e.isShowingImpulseResponsePanel());
    EXPECT_EQ (panel->getWaveformView().getFileNameText(), s.irFileName);

    // 5: what the loader holds, or the record's own response when it holds none.
    panel->getWaveformView().show (juce::AudioBuffer<float> (1, 16), "Stale", 48000.0f, 16);
    w.command (EditorCommand::refreshIRInfoCommand);
    const auto* loaded = w.processor.getIRLoader().getLoadedImpulseResponse();
    EXPECT_EQ (panel->getWaveformView().getFileNameText(), loaded != nullptr ? w.processor.getIRDisplayName() : s.irFileName);
    EXPECT_NE (panel->getWaveformView().getFileNameText(), "Stale");
}

TEST_F (EditorTest, TheSidePanelAndTheAmplifierPanelDriveTheProcessor)
{
    EditorWindow w;
    auto& e = *w.editor;
    auto& s = w.state();

    // A cell of the amplifier grid that is visible and not the model playing.
    EffectSelectCell* cell = nullptr;
    for (auto* c : e.getSidePanel().getAmpArea().getCells())
        if (c->effect != nullptr && c->effect->id != s.ampId.get() && ampHasOwnModel (c->effect->id) && c->isShowing()
            && e.getSidePanel().getAmpViewport().getViewArea().contains (c->getBounds()))
        {
            cell = c;
            break;
        }
    ASSERT_NE (cell, nullptr);
    w.mouse.click (*cell);
    pump (30);
    EXPECT_EQ (s.ampId.get(), cell->effect->id);
    ASSERT_NE (e.getAmpPanel(), nullptr);
    EXPECT_EQ (e.getAmpPanel()->getModelId(), cell->effect->id);
    EXPECT_EQ (e.getAmpTile().effect, cell->effect);

    // A knob of the new panel dragged: its value in the record and in the module.
    auto* knob = firstParameterKnob (*e.getAmpPanel());
    ASSERT_NE (knob, nullptr);
    const double before = knob->getValue();
    dragKnob (w.window, *knob, -40);
    pump (30);
    ASSERT_NE (knob->getValue(), before);
    const int p = knob->getParameterId();
    EXPECT_EQ (s.ampKnobs[p], (float) knob->getValue());
    EXPECT_EQ (w.processor.getAmpModule()->getParameter (p), (float) knob->getValue());

    // The panel's power switch turns the amplifier off, with the tile's switch following.
    auto* power = dynamic_cast<juce::Button*> (findById (*e.getAmpPanel(), ID_BTN_AMP_POWER));
    ASSERT_NE (power, nullptr);
    ASSERT_TRUE (power->getToggleState());
    w.mouse.click (*power);
    pump (30);
    EXPECT_TRUE (s.ampBypass.get());
    EXPECT_FALSE (e.getAmpTileSwitch().getToggleState());
    EXPECT_TRUE (w.presetLabel().endsWith (" *"));

    // And the tile's switch turns the panel's on again.
    w.mouse.click (e.getAmpTileSwitch());
    pump (30);
    EXPECT_FALSE (s.ampBypass.get());
    EXPECT_TRUE (power->getToggleState());
}
