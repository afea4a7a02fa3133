#pragma once

// The plug-in's one window content: a fixed 1200 x 620 view over the processor's chain record.
// It keeps no copy of the setting: it reads the processor's current record and changes it
// through the processor's setters; the processor tells it of changes it did not make by command
// messages (handleCommandMessage).
#include "core/PluginProcessor.h"
#include "gui/CheckUpdateThread.h"
#include "gui/ZorvekLookAndFeel.h"
#include "core/UserNotices.h"
#include "gui/dialogs/MaskView.h"
#include "gui/TextFieldFocusGuard.h"
#include "gui/panels/BottomBar.h"
#include "gui/panels/EffectSelectListener.h"
#include "gui/panels/EffectSelectSidePanel.h"
#include "gui/panels/EffectUnit.h"
#include "gui/panels/TopToolBar.h"
#include "gui/panels/ZVAmplifier.h"
#include "gui/panels/ZVCabinet.h"
#include "gui/panels/ZVIRLoader.h"
#include "gui/widgets/DropdownButton.h"
#include "gui/widgets/ZVSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

class ZorvekAmpPluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                           public juce::Button::Listener,
                                           public juce::Slider::Listener,
                                           public EffectSelectListener,
                                           public DropdownButton::Listener,
                                           public ImpulseResponseDisplay,
                                           public CheckUpdateThread::Listener,
                                           private UserNotices::Listener
{
public:
    static constexpr int editorWidth = 1200, editorHeight = 620;
    static constexpr int tileRadioGroup = 4660;

    explicit ZorvekAmpPluginAudioProcessorEditor (ZorvekAmpPluginAudioProcessor&);
    ~ZorvekAmpPluginAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override {}   // the layout is fixed at construction
    void handleCommandMessage (int commandId) override;

    // Rebuilds the view from the processor's current record; never calls a setter.
    void updateFromState (ChainState& state);
    // Shows a dialog inside the mask, which owns it from now on.
    void showOverlay (juce::Component* dialog);

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void effectSelected (const EffectInfo&) override;
    void dropdownItemSelected (DropdownButton* menu, int itemId) override;
    void showEffectPanel (const EffectInfo&);

    bool isShowingImpulseResponsePanel() const override;

    // Update thread: keeps the data of an available update and asks the message thread to show
    // the question (command 6); every other result is silent.
    void checkUpdateFinished (int result, juce::var data) override;
    // The automatic check is due when the last successful one (milliseconds since 1970, as the
    // settings file keeps it) lies more than a week before now.
    static bool isUpdateCheckDue (const juce::String& lastCheckTime, juce::int64 nowMs);

    // Preset file actions (message thread).
    // Opens the save box over the whole editor; it hands its name and category to saveNewPreset.
    void showPresetSavingWindow();
    // Stores the current state as a new preset; an empty name or category is refused with a
    // message. The new preset becomes the current one, unedited.
    void saveNewPreset (const juce::String& name, const juce::String& category);
    // Stores a preset text into an existing preset; false when that preset is gone or the write
    // failed. The label and the edited mark follow only while that preset is still current.
    bool overwritePreset (int presetId, const juce::String& presetText);

    // What the impulse-response chooser is asked to show.
    struct FileRequest
    {
        juce::String title;
        juce::File initialLocation;   // none: the chooser's own default
        juce::String patterns;
    };
    // Shows a chooser for the request and later hands its answer to chosen (a default File
    // when cancelled). The editor uses the framework's asynchronous chooser; tests put their
    // own answer here.
    using FileChooserLauncher = std::function<void (const FileRequest&, std::function<void (const juce::File&)> chosen)>;
    void setFileChooserLauncher (FileChooserLauncher launcher) { fileChooserLauncher = std::move (launcher); }
    // Loads a chosen impulse-response file, or says why not.
    void loadImpulseResponseFile (const juce::File& file);

    // Read by the tests as a user reads the screen.
    TopToolBar& getTopBar() noexcept { return *topBar; }
    BottomBar& getBottomBar() noexcept { return *bottomBar; }
    EffectUnit& getPedalTile() noexcept { return *pedalTile; }
    EffectUnit& getAmpTile() noexcept { return *ampTile; }
    EffectUnit& getCabTile() noexcept { return *cabTile; }
    ZVSwitch& getPedalTileSwitch() noexcept { return *pedalTileSwitch; }
    ZVSwitch& getAmpTileSwitch() noexcept { return *ampTileSwitch; }
    ZVSwitch& getCabTileSwitch() noexcept { return *cabTileSwitch; }
    MaskView& getMask() noexcept { return mask; }
    EffectSelectSidePanel& getSidePanel() noexcept { return *sidePanel; }
    ZVAmplifier* getAmpPanel() noexcept { return ampPanel.get(); }
    ZVCabinet* getCabinetPanel() noexcept { return cabinetPanel.get(); }
    ZVIRLoader* getIRLoaderPanel() noexcept { return irLoaderPanel.get(); }
    CheckUpdateThread& getUpdateThread() noexcept { return updateThread; }

private:
    // Shows, once each, the problems with the user's data reported since the last look.
    void userNoticesPending() override;
    juce::String presetLabel (const ChainState& state) const;
    void setPresetLabel (const juce::String& text);
    void markPresetEdited();
    void loadPreset (int presetId);
    void useImpulseResponseAsCabinet();
    void showAmpSlot();
    void showCabinetSlot();
    void showPedalChooser();
    void handleSwitch (ZVSwitch&);
    std::unique_ptr<ZVSwitch> makeTileSwitch (const EffectUnit& tile);
    void setUpTile (EffectUnit& tile, int listType, juce::Rectangle<int> bounds);
    void hideCabinetSlot();
    void showImpulseResponsePanel (const ChainState& state, bool visible);
    void showCabinetPanel (int cabId, bool visible);
    void placeCentred (juce::Component& panel);
    void startWeeklyUpdateCheck();
    bool showDialogFor (const juce::Button&);
    void savePreset();
    void deletePreset();
    void chooseImpulseResponseFile();
    void launchFileChooser (const FileRequest&, std::function<void (const juce::File&)> chosen);

    std::unique_ptr<TopToolBar> topBar;
    std::unique_ptr<BottomBar> bottomBar;
    std::unique_ptr<EffectUnit> ampTile;
    std::unique_ptr<EffectUnit> cabTile;
    std::unique_ptr<EffectSelectSidePanel> sidePanel;
    std::unique_ptr<EffectInfo> irLoaderEntry;
    std::unique_ptr<ZVAmplifier> ampPanel;
    std::unique_ptr<ZVIRLoader> irLoaderPanel;
    std::unique_ptr<ZVCabinet> cabinetPanel;
    std::unique_ptr<EffectUnit> pedalTile;
    std::unique_ptr<ZVSwitch> pedalTileSwitch;
    ZorvekAmpPluginAudioProcessor& processor;
    std::unique_ptr<ZVSwitch> ampTileSwitch;
    std::unique_ptr<ZVSwitch> cabTileSwitch;
    MaskView mask;
    // The save box deletes itself when answered; one still open goes with the editor.
    juce::Component::SafePointer<juce::Component> presetSavingWindow;
    juce::CriticalSection stateLock;
    // The automatic check; the destructor stops it before anything it writes goes.
    CheckUpdateThread updateThread { this };
    juce::var updateData;   // written by the update thread before it posts command 6
    FileChooserLauncher fileChooserLauncher;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::SharedResourcePointer<SharedLookAndFeel> lookAndFeel;
    // Typing reaches the clicked text field in a host window under a click-to-focus window manager.
    TextFieldFocusGuard textFieldFocusGuard { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorvekAmpPluginAudioProcessorEditor)
};
