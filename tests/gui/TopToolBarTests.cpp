// The top bar in a real window at the editor's size: where every control lands, what a click on
// each reports and to whom, the preset name it shows, and the arrows' faces.
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/Constants.h"
#include "gui/panels/TopToolBar.h"

#include <gtest/gtest.h>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using TopBarTest = GeneratedArtTest;

struct TopBarWindow
{
    TopBarWindow()
    {
        bar = new TopToolBar (&dropdowns, &editor, "Country Clean");
        bar->setBounds (0, 0, 1200, 44);
        window.addAndMakeVisible (bar);
    }

    juce::Component& byId (const juce::String& id)
    {
        auto* c = findById (*bar, id);
        EXPECT_NE (c, nullptr) << id;
        return c != nullptr ? *c : *bar;
    }

    DropdownRecorder dropdowns;
    StandInEditor editor;
    TestWindow window { 1200, 60 };
    TopToolBar* bar = nullptr;
    Mouse mouse { window };
};

const juce::Colour arrowNormal { 0xffd3d3d3 }, arrowOver { 0xffdfdfdf }, arrowPressed { 0xffe19f11 };
}

TEST_F (TopBarTest, ControlsLandWhereTheEditorExpectsThem)
{
    TopBarWindow w;
    EXPECT_EQ (w.bar->presetButton.getBounds(), juce::Rectangle<int> (72, 10, 180, 24));
    EXPECT_EQ (w.bar->presetButton.listType, DropdownButton::presetList);
    EXPECT_EQ (w.bar->presetButton.getName(), "Country Clean");

    struct Place { const juce::String& id; juce::Rectangle<int> bounds; const char* caption; };
    const Place places[] = {
        { ID_BTN_PRESET_PREVIOUS, { 257, 12, 15, 8 }, "" },
        { ID_BTN_PRESET_NEXT, { 257, 24, 15, 8 }, "" },
        { ID_BTN_PRESET_SAVE, { 277, 10, 80, 24 }, "SAVE" },
        { ID_BTN_PRESET_SAVE_AS, { 357, 10, 80, 24 }, "SAVE AS" },
        { ID_BTN_PRESET_DELETE, { 437, 10, 80, 24 }, "DELETE" },
        { ID_BTN_MIDI_SETTINGS, { 1060, 9, 60, 25 }, "MIDI" },
        { ID_BTN_INFO, { 1120, 9, 60, 25 }, "INFO" },
    };
    for (const auto& p : places)
    {
        auto& c = w.byId (p.id);
        EXPECT_EQ (c.getBounds(), p.bounds) << p.id;
        EXPECT_TRUE (c.isVisible()) << p.id;
        if (auto* text = dynamic_cast<juce::TextButton*> (&c))
        {
            EXPECT_EQ (text->getButtonText(), p.caption);
            EXPECT_EQ (text->getName(), "");
        }
        else
            EXPECT_NE (dynamic_cast<juce::DrawableButton*> (&c), nullptr) << p.id;
    }

    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        w.bar->repaint();
        const auto shot = w.window.snapshot (scale, scaled ("top-bar", scale));
        // The bar's own image lies under the controls; the window's colour shows below the bar.
        EXPECT_NE (probe (shot, scale, { 600, 22 }), juce::Colour (0xff16181c));
        EXPECT_EQ (probe (shot, scale, { 600, 52 }), juce::Colour (0xff16181c));
    }

    // Without its image the bar leaves the window's colour showing; the buttons still draw.
    fixture::use();
    w.bar->repaint();
    const auto shot = w.window.snapshot (1.0f);
    EXPECT_EQ (probe (shot, 1.0f, { 600, 22 }), juce::Colour (0xff16181c));
}

TEST_F (TopBarTest, ButtonsReportToTheButtonListenerAndTheDropdownOnlyToItsOwn)
{
    TopBarWindow w;
    for (const auto& id : { ID_BTN_PRESET_PREVIOUS, ID_BTN_PRESET_NEXT, ID_BTN_PRESET_SAVE, ID_BTN_PRESET_SAVE_AS,
                            ID_BTN_PRESET_DELETE, ID_BTN_MIDI_SETTINGS, ID_BTN_INFO })
    {
        w.editor.clear();
        w.mouse.click (w.byId (id));
        ASSERT_EQ (w.editor.buttons.size(), 1u) << id;
        EXPECT_EQ (w.editor.buttons[0].id, id);
    }
    w.editor.clear();

    // The dropdown opens the preset menu; a choice goes to the dropdown listener alone.
    auto driver = MenuDriver::choose ({ "Crunch", "Brit SLP" });
    w.mouse.click (w.bar->presetButton);
    pumpUntil ([&] { return driver->finished(); });
    ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    EXPECT_TRUE (w.editor.quiet());
    ASSERT_EQ (w.dropdowns.chosen.size(), 1u);
    EXPECT_EQ (w.dropdowns.chosen[0], std::make_pair (&w.bar->presetButton, 12));

    // Null listeners are simply not registered.
    TestWindow other (1200, 44);
    auto* quiet = new TopToolBar (nullptr, nullptr, "Default");
    quiet->setBounds (0, 0, 1200, 44);
    other.addAndMakeVisible (quiet);
    Mouse mouse (other);
    mouse.click (*findById (*quiet, ID_BTN_PRESET_SAVE));
}

TEST_F (TopBarTest, PresetNameShownIsTheDropdownsName)
{
    TopBarWindow w;
    const auto strip = juce::Rectangle<int> (72, 10, 180, 24);
    auto stripPixels = [&] (const juce::Image& shot)
    {
        juce::Array<juce::uint32> pixels;
        for (int y = strip.getY(); y < strip.getBottom(); ++y)
            for (int x = strip.getX(); x < strip.getRight(); ++x)
                pixels.add (probe (shot, 1.0f, { x, y }).getARGB());
        return pixels;
    };
    const auto plain = stripPixels (w.window.snapshot (1.0f));

    // The editor appends the edited mark to the name; the bar shows it at the next paint.
    w.bar->presetButton.setName (w.bar->presetButton.getName() + " *");
    const auto marked = stripPixels (w.window.snapshot (1.0f, "top-bar-edited@1x"));
    EXPECT_NE (plain, marked);

    w.bar->presetButton.setName ("Country Clean");
    EXPECT_EQ (stripPixels (w.window.snapshot (1.0f)), plain);
}

TEST_F (TopBarTest, ArrowsShowTheirNormalHoverAndPressedFaces)
{
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TopBarWindow w;
        for (const auto& id : { ID_BTN_PRESET_PREVIOUS, ID_BTN_PRESET_NEXT })
        {
            auto& arrow = w.byId (id);
            const auto centre = Mouse::centreOf (arrow, w.window);
            SCOPED_TRACE (id + " @" + juce::String (scale));

            EXPECT_EQ (probe (w.window.snapshot (scale), scale, centre), arrowNormal);
            w.mouse.moveTo (centre);
            EXPECT_EQ (probe (w.window.snapshot (scale), scale, centre), arrowOver);
            w.mouse.press (centre);
            EXPECT_EQ (probe (w.window.snapshot (scale, id == ID_BTN_PRESET_NEXT ? scaled ("top-bar-next-pressed", scale) : juce::String()), scale, centre), arrowPressed);
            w.mouse.release();
            w.mouse.moveTo ({ 700, 55 });

            // The up arrow has its point at the top, the down arrow at the bottom: two pixels
            // right of the middle, only the wide end is lit.
            const auto shot = w.window.snapshot (scale);
            const int x = arrow.getBounds().getCentreX() + 2;
            const auto top = probe (shot, scale, { x, arrow.getY() + 1 });
            const auto bottom = probe (shot, scale, { x, arrow.getBottom() - 2 });
            const bool upward = id == ID_BTN_PRESET_PREVIOUS;
            EXPECT_EQ (top.getBrightness() < bottom.getBrightness(), upward) << top.toString() << " " << bottom.toString();
        }
    }
}
