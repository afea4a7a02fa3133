/*
 * Thin wrappers over the framework's asynchronous alert windows: show returns at once, and
 * askOkCancel hands the answer to a callback instead of waiting for it.
 */
#include "MessageBoxes.h"

namespace MessageBoxes
{
void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showMessageBoxAsync (icon, title, text);
}

void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                  juce::Component& owner, std::function<void()> onOk)
{
    // This pointer turns null once owner is deleted, so an answer that comes after the editor
    // closed skips onOk.
    juce::Component::SafePointer<juce::Component> guard (&owner);
    auto answered = [guard, onOk = std::move (onOk)] (int result)
    {
        // OK is 1; closing the box any other way is Cancel.
        if (result == 1 && guard != nullptr)
            onOk();
    };
    juce::AlertWindow::showOkCancelBox (icon, title, text, {}, {}, nullptr,
                                        juce::ModalCallbackFunction::create (std::move (answered)));
}
}
