#pragma once

#include "EffectSelectListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One model of a grid: its thumbnail with its name under it.
class EffectSelectCell : public juce::Button
{
public:
    // The entry belongs to the catalogue, which outlives every editor.
    explicit EffectSelectCell (const EffectInfo* info);

    const EffectInfo* effect;

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
};

// The models of one catalogue list (1 amplifiers, 2 cabinets, 3 boosters) as a grid of cells,
// two to a row at the side panel's width; a click on a cell reports its entry.
class EffectSelectArea : public juce::Component, private juce::Button::Listener
{
public:
    explicit EffectSelectArea (int type);
    ~EffectSelectArea() override;

    void addListener (EffectSelectListener*);
    // Room for every row of cells and one more.
    int getRequiredHeight() const;

    const juce::OwnedArray<EffectSelectCell>& getCells() const noexcept { return cells; }

    void resized() override;

private:
    void buildCells();
    void buttonClicked (juce::Button*) override;

    juce::OwnedArray<EffectSelectCell> cells;
    int type;
    juce::FlexBox flexBox;
    juce::Array<EffectSelectListener*> listeners;
};

// The editor's right-hand column: tabs "Amplifiers" (0) and "Cabinets" (1), each a scrolling
// grid of the catalogue's models. Laid out once; later resizes change nothing.
class EffectSelectSidePanel : public juce::TabbedComponent
{
public:
    explicit EffectSelectSidePanel (EffectSelectListener* listener);
    ~EffectSelectSidePanel() override;

    EffectSelectArea& getAmpArea() noexcept { return *ampArea; }
    EffectSelectArea& getCabArea() noexcept { return *cabArea; }
    juce::Viewport& getAmpViewport() noexcept { return ampViewport; }
    juce::Viewport& getCabViewport() noexcept { return cabViewport; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Viewport ampViewport, cabViewport;
    EffectSelectArea* ampArea = nullptr;   // owned by ampViewport
    EffectSelectArea* cabArea = nullptr;   // owned by cabViewport
    bool laidOut = false;
};
