#include "MaskView.h"

MaskView::MaskView() { setAlwaysOnTop (true); }

MaskView::~MaskView() { deleteDialogs(); }

void MaskView::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0x88000000)); }

void MaskView::dismiss()
{
    setVisible (false);
    deleteDialogs();
}

bool MaskView::dismissHolderOf (juce::Component& dialog)
{
    auto* mask = dynamic_cast<MaskView*> (dialog.getParentComponent());
    if (mask == nullptr)
        return false;
    mask->dismiss();
    return true;
}

void MaskView::deleteDialogs()
{
    // Each deletion takes the child out of the list: work from a copy.
    const auto dialogs = getChildren();
    for (auto* dialog : dialogs)
        delete dialog;
}
