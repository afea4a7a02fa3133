#pragma once

// The whole editor over a real processor in a real window, built as a host builds it; shared by
// the editor's tests and those of the dialogs it opens.

#include "GuiHarness.h"

#include "core/ChainState.h"
#include "core/PluginProcessor.h"
#include "gui/ZorvekAmpPluginAudioProcessorEditor.h"
#include "gui/widgets/ZVKnob.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace guitest
{
// The first knob among a panel's children that drives a parameter; null when none does.
inline ZVKnob* firstParameterKnob (juce::Component& panel)
{
    for (auto* c : panel.getChildren())
        if (auto* k = dynamic_cast<ZVKnob*> (c); k != nullptr && k->getParameterId() >= 0)
            return k;
    return nullptr;
}

// The processor with its editor switched on, so that the editor is made and registered as the
// processor's active editor the way a host does it (the processor posts its commands there).
struct EditingProcessor : ZorvekAmpPluginAudioProcessor
{
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return new ZorvekAmpPluginAudioProcessorEditor (*this); }
};

// The editor as a window's only content, built as a host builds it: for a prepared processor.
struct EditorWindow
{
    EditorWindow()
    {
        processor.prepareToPlay (48000.0, 256);
        editor.reset (dynamic_cast<ZorvekAmpPluginAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        if (editor == nullptr)
            throw std::runtime_error ("no editor");
        window.addAndMakeVisible (*editor);
        pump (50);
    }
    ~EditorWindow() { window.removeChildComponent (editor.get()); }

    ChainState& state() { return *processor.getState(); }
    juce::Point<int> centreOf (const juce::Component& c) { return Mouse::centreOf (c, window); }
    // Posts a command as the processor does and lets the message loop deliver it.
    void command (int id)
    {
        editor->postCommandMessage (id);
        pump (30);
    }
    juce::String presetLabel() { return editor->getTopBar().presetButton.getName(); }
    // Clicks the top bar's button of that ID; the dialog of that type it put in the mask, or null.
    template <typename Dialog>
    Dialog* openDialog (const juce::String& buttonId)
    {
        if (auto* button = findById (*editor, buttonId))
            mouse.click (*button);
        pump (50);
        for (auto* child : editor->getMask().getChildren())
            if (auto* dialog = dynamic_cast<Dialog*> (child))
                return dialog;
        return nullptr;
    }
    ZVKnob& bottomKnob (int textMode, int paramId)
    {
        for (auto* c : editor->getBottomBar().getChildren())
            if (auto* k = dynamic_cast<ZVKnob*> (c); k != nullptr && k->textMode == textMode && k->getParameterId() == paramId)
                return *k;
        ADD_FAILURE() << "no knob " << textMode << "/" << paramId;
        throw std::runtime_error ("missing knob");
    }

    EditingProcessor processor;
    TestWindow window { ZorvekAmpPluginAudioProcessorEditor::editorWidth, ZorvekAmpPluginAudioProcessorEditor::editorHeight };
    std::unique_ptr<ZorvekAmpPluginAudioProcessorEditor> editor;
    Mouse mouse { window };
};
}
