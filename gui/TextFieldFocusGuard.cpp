#include "TextFieldFocusGuard.h"

TextFieldFocusGuard::TextFieldFocusGuard (juce::Component& r) : root (r)
{
    // Nested: the clicks of every child, after the clicked component took the focus.
    root.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

TextFieldFocusGuard::~TextFieldFocusGuard()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    root.removeMouseListener (this);
    forgetField();
}

void TextFieldFocusGuard::noteFocusedField()
{
    auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    if (focused == nullptr || focused == field.getComponent() || ! root.isParentOf (focused))
        return;
    forgetField();
    field = focused;
    focused->addListener (this);
}

void TextFieldFocusGuard::forgetField()
{
    if (auto* f = field.getComponent())
        f->removeListener (this);
    field = nullptr;
}

void TextFieldFocusGuard::globalFocusChanged (juce::Component* focused)
{
    auto* f = field.getComponent();
    if (f == nullptr || focused == f || f->hasKeyboardFocus (false))
        return;
    // The field was never told it lost the focus, and another component of this window has it:
    // the framework's restore after the window manager's round trip. Anything else (the window
    // lost the focus, the field went away) lets the field go.
    if (focused != nullptr && root.isParentOf (focused) && f->isShowing() && f->getWantsKeyboardFocus())
        f->grabKeyboardFocus();
    else
        forgetField();
}
