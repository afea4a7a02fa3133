#include "EffectUnit.h"

#include "core/EffectsManager.h"
#include "core/ResLoader.h"

EffectUnit::EffectUnit()
{
    // Clicks on the picture are clicks on the tile.
    thumbnail.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (thumbnail);
    addAndMakeVisible (dropdown);
}

EffectUnit::~EffectUnit() = default;

void EffectUnit::showThumbnail (const juce::Image& image)
{
    // Fitted with its aspect kept and centred; no hover or pressed change.
    thumbnail.setImages (false, true, true,
                         image, 1.0f, juce::Colours::transparentBlack,
                         image, 1.0f, juce::Colours::transparentBlack,
                         image, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

void EffectUnit::setEffect (const EffectInfo* info)
{
    if (info == nullptr)
        return;
    effect = info;
    showThumbnail (ResLoader::getInstance()->getImage (info->thumbnail));
    dropdown.setName (info->name);
    repaint();
}

void EffectUnit::paint (juce::Graphics& g)
{
    // The loader hands out another image when the display scale changes: take it up.
    if (effect != nullptr)
        if (const auto image = ResLoader::getInstance()->getImage (effect->thumbnail); image != thumbnail.getNormalImage())
            showThumbnail (image);

    if (getToggleState())
    {
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
    }
}

void EffectUnit::resized()
{
    thumbnail.setBounds (0, 0, getWidth(), getHeight() - 24);
    dropdown.setBounds (0, getHeight() - 24, getWidth(), 24);
}
