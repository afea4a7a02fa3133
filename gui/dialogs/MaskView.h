#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Darkens the editor under a dialog and owns the dialog; clicks beside the dialog land here and
// do nothing.
class MaskView : public juce::Component
{
public:
    MaskView();
    ~MaskView() override;

    void paint (juce::Graphics&) override;
    // Hides the mask and deletes the dialogs it holds.
    void dismiss();

    // Closes a dialog shown in a mask: dismisses the mask that holds it, which deletes the
    // dialog (the caller must not touch it afterwards). False, and nothing done, when the
    // dialog's parent is no mask.
    static bool dismissHolderOf (juce::Component& dialog);

private:
    void deleteDialogs();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MaskView)
};
