/*
 * Shows the catalogue's amplifier and cabinet models as two tabbed, scrolling grids and reports
 * which model the user clicks. Each EffectSelectArea asks EffectsManager for one list, makes a
 * cell button per entry, lays the cells out with a wrapping FlexBox and listens to them itself. A
 * click goes from the cell to its area and on to every EffectSelectListener registered there. The
 * side panel owns the two viewports, gives each area to one of them, and sizes everything once, on
 * the first resize that has a real size.
 */
#include "EffectSelectSidePanel.h"

#include "core/ResLoader.h"

#include <cmath>

namespace
{
constexpr int cellWidth = 112, cellHeight = 69, cellMargin = 8, nameHeight = 16;
constexpr float nameFontHeight = 13.0f;
// A row's full height is the cell plus its top and bottom margins: 69 + 16 = 85.
constexpr int rowPitch = cellHeight + 2 * cellMargin;
}

//==============================================================================
EffectSelectCell::EffectSelectCell (const EffectInfo* info) : juce::Button ({}), effect (info) {}

void EffectSelectCell::paintButton (juce::Graphics& g, bool isMouseOver, bool)
{
    const int w = getWidth(), h = getHeight();
    // Hover counts only on an enabled cell, so a disabled cell never lights up.
    const bool hovered = isEnabled() && isMouseOver;
    if (hovered)
        g.fillAll (juce::Colour (0xff000000));

    // The picture takes the opacity of the current colour: dim when disabled, a little translucent
    // at rest, full under the mouse.
    g.setColour (! isEnabled() ? juce::Colour (0x44ffffff) : hovered ? juce::Colour (0xffe19f11) : juce::Colour (0xddffffff));
    g.drawImageWithin (ResLoader::getInstance()->getImage (effect->thumbnail), 0, 0, w, h - nameHeight,
                       juce::RectanglePlacement::onlyReduceInSize, false);

    // Long names are narrowed a little before they are cut short.
    g.setFont (juce::Font (nameFontHeight));
    g.drawFittedText (effect->name, 2, h - nameHeight, w - 4, nameHeight, juce::Justification::centred, 1, 0.75f);

    // The frame last, so the picture does not cover its sides.
    if (hovered)
        g.drawRect (0, 0, w, h, 1);
}

//==============================================================================
EffectSelectArea::EffectSelectArea (int typeToShow) : type (typeToShow)
{
    // Rows wrap and are packed to the top, with free width spread between the cells. With two
    // 128-pixel cells per row (112 plus margins), the cells sit against both edges.
    flexBox.flexDirection = juce::FlexBox::Direction::row;
    flexBox.flexWrap = juce::FlexBox::Wrap::wrap;
    flexBox.alignContent = juce::FlexBox::AlignContent::flexStart;
    flexBox.alignItems = juce::FlexBox::AlignItems::stretch;
    flexBox.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    buildCells();
}

EffectSelectArea::~EffectSelectArea()
{
    // Drops the items' pointers to the cells before the cells themselves are deleted.
    flexBox.items.clear();
}

void EffectSelectArea::buildCells()
{
    auto* effects = EffectsManager::getInstance()->getEffects (type);
    // If there is no list for this type, the grid stays empty.
    if (effects == nullptr)
        return;

    for (auto* info : *effects)
    {
        juce::FlexItem item;
        item.width = item.minWidth = (float) cellWidth;
        item.height = item.minHeight = (float) cellHeight;
        item.margin = juce::FlexItem::Margin ((float) cellMargin);
        // Cells never grow past 112 by 69, but may shrink when the row is narrower.
        item.flexGrow = 0.0f;
        item.flexShrink = 1.0f;
        item.flexBasis = 0.0f;
        item.alignSelf = juce::FlexItem::AlignSelf::stretch;

        auto* cell = new EffectSelectCell (info);
        cell->setEnabled (true);
        item.associatedComponent = cell;
        flexBox.items.add (item);

        cell->addListener (this);
        cells.add (cell);
        addAndMakeVisible (cell);
    }
}

void EffectSelectArea::addListener (EffectSelectListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

int EffectSelectArea::getRequiredHeight() const
{
    auto* effects = EffectsManager::getInstance()->getEffects (type);
    const int n = effects != nullptr ? effects->size() : 0;
    // Half a row per model, plus one, rounded up: 5 models give ceil(3.5) = 4 rows, or 340 pixels;
    // 4 models give 3 rows, or 255; no models still give one row of 85.
    return juce::roundToInt (std::ceil ((float) n * 0.5f + 1.0f) * (float) rowPitch);
}

void EffectSelectArea::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        flexBox.performLayout (getLocalBounds());
}

void EffectSelectArea::buttonClicked (juce::Button* button)
{
    auto* cell = dynamic_cast<EffectSelectCell*> (button);
    // Ignores any button that is not one of this area's own cells.
    if (cell == nullptr || ! cells.contains (cell))
        return;

    // A listener may delete the panel (a model change can rebuild the editor's view).
    const juce::Component::BailOutChecker checker (this);
    const auto& info = *cell->effect;
    for (int i = listeners.size(); --i >= 0;)
    {
        listeners.getUnchecked (i)->effectSelected (info);
        if (checker.shouldBailOut())
            return;
        // Walking from the last listener down, and clamping to the current size, keeps the index
        // valid when a listener removes itself or others.
        i = juce::jmin (i, listeners.size());
    }
}

//==============================================================================
EffectSelectSidePanel::EffectSelectSidePanel (EffectSelectListener* listener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), ampViewport (juce::String()), cabViewport (juce::String())
{
    ampArea = new EffectSelectArea (EffectInfo::amplifier);
    cabArea = new EffectSelectArea (EffectInfo::cabinet);
    // Passing true gives ownership of each area to its viewport, which deletes it.
    ampViewport.setViewedComponent (ampArea, true);
    cabViewport.setViewedComponent (cabArea, true);

    // Passing false means the tabs do not delete the viewports, which are members of the panel.
    addTab ("Amplifiers", juce::Colour (0x00000000), &ampViewport, false);
    addTab ("Cabinets", juce::Colour (0x00000000), &cabViewport, false);

    if (listener != nullptr)
    {
        ampArea->addListener (listener);
        cabArea->addListener (listener);
    }
    ampViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    cabViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

EffectSelectSidePanel::~EffectSelectSidePanel()
{
    // Takes the member viewports out of the tabs before they are destroyed.
    clearTabs();
}

void EffectSelectSidePanel::paint (juce::Graphics& g)
{
    juce::TabbedComponent::paint (g);
    // The black fill covers whatever the base class painted; the grey line then marks the panel's
    // left edge.
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xff666667));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) getHeight(), 1.0f);
}

void EffectSelectSidePanel::resized()
{
    if (laidOut)
        return;

    juce::TabbedComponent::resized();
    // Adding the tabs lays the panel out before it has a size: the one layout waits for one.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const int t = getTabbedButtonBar().getHeight();
    const int w = getWidth(), h = getHeight();
    for (auto [area, viewport] : { std::pair { ampArea, &ampViewport }, { cabArea, &cabViewport } })
    {
        // The area is narrower than the panel by the scroll bar's thickness so the bar does not
        // lie over the grid; its height is what every row needs.
        area->setBounds (0, t, w - viewport->getScrollBarThickness(), area->getRequiredHeight());
        // As tall as the whole panel: its last t pixels lie below the panel's edge.
        viewport->setBounds (0, t, w, h);
    }
    laidOut = true;
}
