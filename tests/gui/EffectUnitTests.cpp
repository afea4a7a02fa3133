// The effect tiles in a real window, configured as the editor configures them: the model each
// shows, the selection fill moving between the amplifier and cabinet tiles, the pedal tile that
// never stays on, where clicks go (picture: the tile; name strip: its menu), and the picture
// fitted and centred over the tile's own paint.
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/EffectsManager.h"
#include "core/ResLoader.h"
#include "gui/panels/EffectUnit.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
using EffectTileTest = GeneratedArtTest;

const juce::Colour selected { 0xffe19f11 }, windowColour { 0xff16181c };

// The three tiles where the editor puts them, with a stand-in for the editor's listeners.
struct TileWindow
{
    TileWindow()
    {
        auto* catalogue = EffectsManager::getInstance();
        auto make = [this] (int x, int listType, const EffectInfo* info)
        {
            auto* tile = new EffectUnit();
            tile->setEffect (info);
            tile->setBounds (x, 64, 130, 77);
            tile->dropdown.listType = listType;
            tile->dropdown.addListener (&menus);
            tile->addListener (&editor);
            window.addAndMakeVisible (tile);
            return tile;
        };
        pedal = make (70, DropdownButton::pedalList, catalogue->getEffect (1002));
        pedal->setClickingTogglesState (false);
        amp = make (270, DropdownButton::ampList, catalogue->getEffect (901));
        amp->setRadioGroupId (4660);
        cab = make (520, DropdownButton::cabinetList, catalogue->getEffect (810));
        cab->setRadioGroupId (4660);
        amp->setToggleState (true, juce::dontSendNotification);
    }

    // Inside the name strip, below its text: the tile's own paint shows there.
    static juce::Point<int> stripEdge (const EffectUnit& tile) { return { tile.getX() + 65, tile.getBottom() - 2 }; }

    StandInEditor editor;
    DropdownRecorder menus;
    TestWindow window { 720, 200 };
    EffectUnit* pedal = nullptr;
    EffectUnit* amp = nullptr;
    EffectUnit* cab = nullptr;
    Mouse mouse { window };
};
}

TEST_F (EffectTileTest, TilesShowTheirModelsAndTheSelectionFillMoves)
{
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TileWindow w;
        for (auto* tile : { w.pedal, w.amp, w.cab })
        {
            ASSERT_NE (tile->effect, nullptr);
            EXPECT_EQ (tile->dropdown.getName(), tile->effect->name);
            EXPECT_EQ (tile->dropdown.getBounds(), juce::Rectangle<int> (0, 53, 130, 24));
        }

        auto shot = w.window.snapshot (scale, scaled ("tiles", scale));
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.amp)), selected);
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.cab)), windowColour);
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.pedal)), windowColour);
        // The picture is drawn (the thumbnail is no flat colour).
        EXPECT_NE (probe (shot, scale, w.amp->getBounds().getCentre().withY (90)), windowColour);

        // A click on the cabinet's picture turns it on and the amplifier off; the editor hears
        // of both, the tile that went off first.
        w.mouse.click (w.window.getLocalPoint (w.cab, juce::Point<int> (65, 26)));
        EXPECT_TRUE (w.cab->getToggleState());
        EXPECT_FALSE (w.amp->getToggleState());
        EXPECT_EQ (w.editor.clicked(), (std::vector<juce::Button*> { w.amp, w.cab }));
        shot = w.window.snapshot (scale, scaled ("tiles-cabinet-selected", scale));
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.cab)), selected);
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.amp)), windowColour);

        // Clicking the tile that is on leaves it on and reaches the editor once.
        w.editor.clear();
        w.mouse.click (w.window.getLocalPoint (w.cab, juce::Point<int> (65, 26)));
        EXPECT_TRUE (w.cab->getToggleState());
        EXPECT_EQ (w.editor.clicked(), (std::vector<juce::Button*> { w.cab }));

        // The pedal tile reports its click but never stays on.
        w.editor.clear();
        w.mouse.click (w.window.getLocalPoint (w.pedal, juce::Point<int> (65, 26)));
        EXPECT_EQ (w.editor.clicked(), (std::vector<juce::Button*> { w.pedal }));
        EXPECT_FALSE (w.pedal->getToggleState());
        shot = w.window.snapshot (scale);
        EXPECT_EQ (probe (shot, scale, TileWindow::stripEdge (*w.pedal)), windowColour);
        w.mouse.moveTo ({ 710, 190 });
    }
}

TEST_F (EffectTileTest, TheNameStripOpensTheMenuAndIsNoClickOnTheTile)
{
    TileWindow w;
    const auto* cabinet = EffectsManager::getInstance()->getEffects (EffectInfo::cabinet)->getFirst();
    auto driver = MenuDriver::choose ({ "Cabinets", cabinet->name }, "tile-cabinet-menu@1x");
    w.mouse.click (w.cab->dropdown);
    pumpUntil ([&] { return driver->finished(); });
    ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
    EXPECT_TRUE (w.editor.quiet());
    EXPECT_FALSE (w.cab->getToggleState());
    ASSERT_EQ (w.menus.chosen.size(), 1u);
    EXPECT_EQ (w.menus.chosen[0], std::make_pair (&w.cab->dropdown, cabinet->id));

    // The tile shows what its owner gives it next; a null entry changes nothing.
    w.cab->setEffect (cabinet);
    EXPECT_EQ (w.cab->dropdown.getName(), cabinet->name);
    w.cab->setEffect (nullptr);
    EXPECT_EQ (w.cab->effect, cabinet);
    EXPECT_EQ (w.cab->dropdown.getName(), cabinet->name);
}

TEST_F (EffectTileTest, ANarrowPictureIsCentredOverTheTilesOwnPaint)
{
    // A pedal's thumbnail is far narrower than the tile's picture area.
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TileWindow w;
        const auto picture = ResLoader::getInstance()->getImage (w.pedal->effect->thumbnail);
        ASSERT_TRUE (picture.isValid());
        const float drawnWidth = (float) picture.getWidth() / (float) picture.getHeight() * 53.0f;
        ASSERT_LT (drawnWidth, 100.0f);
        const int margin = juce::roundToInt ((130.0f - drawnWidth) / 2.0f);

        const auto centre = w.pedal->getBounds().getCentre().withY (64 + 26);
        const juce::Point<int> side { w.pedal->getX() + margin / 2, 64 + 26 };
        auto shot = w.window.snapshot (scale);
        EXPECT_NE (probe (shot, scale, centre), windowColour);
        EXPECT_EQ (probe (shot, scale, side), windowColour);

        // Once on, the tile's fill shows at the picture's sides.
        w.pedal->setToggleState (true, juce::dontSendNotification);
        shot = w.window.snapshot (scale, scaled ("tile-pedal-on", scale));
        EXPECT_EQ (probe (shot, scale, side), selected);
        EXPECT_EQ (probe (shot, scale, { w.pedal->getRight() - margin / 2, 64 + 26 }), selected);
        EXPECT_NE (probe (shot, scale, centre), selected);
    }

    // A thumbnail that is missing leaves the picture empty; the tile still works.
    TileWindow w;
    const EffectInfo missing (999, EffectInfo::amplifier, "Nowhere", "Amp-Thumb/none.png");
    w.amp->setEffect (&missing);
    const auto shot = w.window.snapshot (1.0f);
    EXPECT_EQ (probe (shot, 1.0f, w.amp->getBounds().getCentre().withY (90)), selected);
    EXPECT_EQ (w.amp->dropdown.getName(), "Nowhere");
    w.mouse.click (w.window.getLocalPoint (w.cab, juce::Point<int> (65, 26)));
    EXPECT_TRUE (w.cab->getToggleState());
}
