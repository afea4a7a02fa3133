#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's message boxes: the framework's alert windows, asynchronous, drawn by the look and
// feel. Nothing here waits for an answer, so no modal loop runs inside a click or a host call.
namespace MessageBoxes
{
// A message that needs no answer; an empty title leaves the box without one.
void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text);

// An OK / Cancel question. onOk runs after OK, and only while owner still exists: a question
// left open while its editor closes answers nobody.
void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                  juce::Component& owner, std::function<void()> onOk);
}
