#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the keyboard focus on the text field the user clicked.
//
// In a plug-in window on X11, a click-to-focus window manager gives the X focus to the host's
// top-level window at every click; the framework's window loses it, then takes it back while it
// handles the click. On getting it back, the framework silently hands the keyboard focus to the
// component that held it before the click (ComponentPeer::handleFocusGain), without telling the
// text field the click had just focused: the field shows no caret and the typed keys go to a
// button. This notes the text field each click inside root leaves focused, and gives the focus
// back to it when it was taken away that way (a field that loses the focus as usual is told so
// first and is let go).
class TextFieldFocusGuard : private juce::MouseListener,
                            private juce::FocusChangeListener,
                            private juce::TextEditor::Listener
{
public:
    explicit TextFieldFocusGuard (juce::Component& root);
    ~TextFieldFocusGuard() override;

private:
    void mouseDown (const juce::MouseEvent&) override { noteFocusedField(); }
    void mouseUp (const juce::MouseEvent&) override { noteFocusedField(); }
    void globalFocusChanged (juce::Component* focused) override;
    void textEditorFocusLost (juce::TextEditor&) override { forgetField(); }

    void noteFocusedField();
    void forgetField();

    juce::Component& root;
    juce::Component::SafePointer<juce::TextEditor> field;

    JUCE_DECLARE_NON_COPYABLE (TextFieldFocusGuard)
};
