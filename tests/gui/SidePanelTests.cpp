// The model selection side panel from the generated catalogue in a real window: two tabs of
// model grids laid out once, cells chosen by real clicks, the hover look, and dragging to scroll.
#include "PanelSupport.h"

#include "gui/panels/EffectSelectSidePanel.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
// The panel where the editor puts it, in a window of the editor's height.
struct SideWindow
{
    explicit SideWindow (StandInEditor& editor, float scale = 1.0f)
    {
        useRealArt (scale);
        window = std::make_unique<TestWindow> (316, 620);
        panel = new EffectSelectSidePanel (&editor);
        panel->setBounds (20, 44, 276, 576);
        window->addAndMakeVisible (panel);
    }

    std::unique_ptr<TestWindow> window;
    EffectSelectSidePanel* panel = nullptr;   // the window deletes it
};

juce::Point<int> windowPointOf (const juce::Component& c, const TestWindow& window, juce::Point<int> local)
{
    return window.getLocalPoint (&c, local);
}
}

TEST (SidePanel, TabsAndGridsAreLaidOutOnce)
{
    StandInEditor editor;
    SideWindow w (editor);
    auto& p = *w.panel;
    ASSERT_EQ (p.getNumTabs(), 2);
    EXPECT_EQ (p.getTabNames(), juce::StringArray ({ "Amplifiers", "Cabinets" }));
    EXPECT_EQ (p.getCurrentTabIndex(), 0);
    EXPECT_EQ (p.getTabbedButtonBar().getHeight(), 30);

    auto* amps = EffectsManager::getInstance()->getEffects (EffectInfo::amplifier);
    auto* cabs = EffectsManager::getInstance()->getEffects (EffectInfo::cabinet);
    ASSERT_EQ (amps->size(), 26);
    ASSERT_EQ (cabs->size(), 21);
    // One row more than the cells need: 13 rows of amplifiers plus one, 11 of cabinets plus one.
    EXPECT_EQ (p.getAmpArea().getRequiredHeight(), 14 * 85);
    EXPECT_EQ (p.getCabArea().getRequiredHeight(), 12 * 85);

    const int bar = p.getAmpViewport().getScrollBarThickness();
    // Each grid starts at the top of its viewport, which runs from under the tab bar to past the
    // panel's bottom edge by the bar's height.
    EXPECT_EQ (p.getAmpArea().getBounds(), juce::Rectangle<int> (0, 0, 276 - bar, 14 * 85));
    EXPECT_EQ (p.getAmpViewport().getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
    EXPECT_EQ (p.getCabArea().getBounds(), juce::Rectangle<int> (0, 0, 276 - bar, 12 * 85));

    // Cells in catalogue order, two to a row pushed to the edges, rows 85 apart.
    const auto& cells = p.getAmpArea().getCells();
    ASSERT_EQ (cells.size(), amps->size());
    const int gridWidth = 276 - bar;
    for (int i = 0; i < cells.size(); ++i)
    {
        EXPECT_EQ (cells[i]->effect, (*amps)[i]);
        const int x = i % 2 == 0 ? 8 : gridWidth - 8 - 112;
        EXPECT_EQ (cells[i]->getBounds(), juce::Rectangle<int> (x, 8 + (i / 2) * 85, 112, 69)) << i;
    }

    // Later resizes change nothing.
    const auto before = p.getAmpArea().getBounds();
    p.setSize (400, 300);
    EXPECT_EQ (p.getAmpArea().getBounds(), before);
    EXPECT_EQ (p.getAmpViewport().getBounds(), juce::Rectangle<int> (0, 30, 276, 576));
    EXPECT_EQ (p.getTabbedButtonBar().getBounds().getWidth(), 276);
}

TEST (SidePanel, ClickedCellsReportTheirModelEveryTime)
{
    StandInEditor editor;
    SideWindow w (editor);
    auto& p = *w.panel;
    Mouse mouse (*w.window);

    const auto& ampCells = p.getAmpArea().getCells();
    mouse.click (*ampCells[3]);
    mouse.click (*ampCells[3]);
    mouse.click (*ampCells[0]);
    EXPECT_EQ (editor.chosen, (std::vector<int> { ampCells[3]->effect->id, ampCells[3]->effect->id, ampCells[0]->effect->id }));

    // The second tab by a click on its button, then a cabinet.
    mouse.click (*p.getTabbedButtonBar().getTabButton (1));
    ASSERT_EQ (p.getCurrentTabIndex(), 1);
    editor.clear();
    const auto& cabCells = p.getCabArea().getCells();
    mouse.click (*cabCells[5]);
    ASSERT_EQ (editor.chosen.size(), 1u);
    EXPECT_EQ (editor.chosen[0], cabCells[5]->effect->id);
    EXPECT_EQ (cabCells[5]->effect->type, EffectInfo::cabinet);
}

TEST (SidePanel, HoveredCellIsFramedAndDraggingScrolls)
{
    for (float scale : { 1.0f, 2.0f })
    {
        StandInEditor editor;
        SideWindow w (editor, scale);
        auto& p = *w.panel;
        Mouse mouse (*w.window);
        const auto& cells = p.getAmpArea().getCells();

        // Hover: black cell with a whole amber frame, its sides not covered by the picture.
        auto* cell = cells[1];
        mouse.moveTo (Mouse::centreOf (*cell, *w.window));
        ASSERT_TRUE (pumpUntil ([&] { return cell->isOver(); }));
        const auto shot = w.window->snapshot (scale, "side-panel-hover@" + juce::String ((int) scale) + "x");
        EXPECT_EQ (probe (shot, scale, windowPointOf (*cell, *w.window, { 0, 30 })), juce::Colour (0xffe19f11));
        EXPECT_EQ (probe (shot, scale, windowPointOf (*cell, *w.window, { 1, 60 })), juce::Colour (0xff000000));
        // Not hovered: no frame; leaving the cell takes its frame away.
        EXPECT_NE (probe (shot, scale, windowPointOf (*cells[0], *w.window, { 0, 30 })), juce::Colour (0xffe19f11));
        mouse.moveTo (Mouse::centreOf (*cells[0], *w.window));
        ASSERT_TRUE (pumpUntil ([&] { return ! cell->isOver(); }));
        const auto left = w.window->snapshot (scale);
        EXPECT_NE (probe (left, scale, windowPointOf (*cell, *w.window, { 0, 30 })), juce::Colour (0xffe19f11));
        EXPECT_NE (probe (left, scale, windowPointOf (*cell, *w.window, { 1, 60 })), juce::Colour (0xff000000));

        // Dragging inside the grid scrolls it, like the scroll bar.
        const auto start = Mouse::centreOf (*cells[6], *w.window);
        mouse.press (start);
        mouse.dragTo (start.translated (0, -200));
        mouse.release();
        EXPECT_GT (p.getAmpViewport().getViewPositionY(), 100);
        // The last row can be brought into view.
        p.getAmpViewport().setViewPosition (0, 100000);
        const auto lastInPanel = p.getLocalArea (cells.getLast(), cells.getLast()->getLocalBounds());
        EXPECT_LE (lastInPanel.getBottom(), p.getHeight()) << lastInPanel.toString();
        w.window->snapshot (scale, "side-panel-scrolled@" + juce::String ((int) scale) + "x");
    }
}
