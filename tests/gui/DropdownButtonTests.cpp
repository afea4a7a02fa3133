// The dropdown button in a real window: its popup menus read from the real menu windows (items,
// order, ticks, submenus) for each list type over the generated catalogue and the factory
// presets, choices made with real clicks, dismissal, and its drawing.
#include "GuiHarness.h"
#include "MenuDriver.h"
#include "PanelSupport.h"

#include "core/EffectsManager.h"
#include "core/PresetsManager.h"
#include "core/ResLoader.h"
#include "gui/widgets/DropdownButton.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
using DropdownTest = GeneratedArtTest;

// Menu entries built by these helpers are always unticked, since none of the tests expects a tick.
MenuEntry item (const juce::String& text) { return { text, MenuEntry::item, false }; }
MenuEntry submenu (const juce::String& text) { return { text, MenuEntry::submenu, false }; }

// Turns a list of names into the plain, unticked items a submenu is expected to hold.
std::vector<MenuEntry> items (const juce::StringArray& texts)
{
    std::vector<MenuEntry> result;
    for (const auto& t : texts)
        result.push_back (item (t));
    return result;
}

juce::StringArray namesOf (const juce::OwnedArray<EffectInfo>& list)
{
    juce::StringArray names;
    for (const auto* info : list)
        names.add (info->name);
    return names;
}

// Renders entries with [sub] and [header] markers and ticks, for readable failure messages.
std::string describe (const std::vector<MenuEntry>& entries)
{
    juce::String s;
    for (const auto& e : entries)
        s << (e.kind == MenuEntry::submenu ? "[sub] " : e.kind == MenuEntry::header ? "[header] " : "")
          << e.text << (e.ticked ? " (ticked)" : "") << "; ";
    return s.toStdString();
}

// A dropdown of one list type in its own window, 180 x 24 as the top bar's.
struct DropdownWindow
{
    // Every window starts with the same caption. listType alone decides which menu a click builds.
    explicit DropdownWindow (int listType, const juce::String& name = "Country Clean")
    {
        button = new DropdownButton();
        button->listType = listType;
        button->setName (name);
        button->setBounds (20, 20, 180, 24);
        window.addAndMakeVisible (button);
    }

    // Clicks the button with the driver armed; the menu's modal loop runs inside the click.
    void open (MenuDriver& driver)
    {
        mouse.click (*button);
        // The driver acts on the menu windows; waiting for it to finish means the menu has closed
        // before the test reads its results.
        pumpUntil ([&driver] { return driver.finished(); });
    }

    TestWindow window { 400, 120 };
    DropdownButton* button = nullptr;
    Mouse mouse { window };
};
}

TEST_F (DropdownTest, EveryListShowsItsMenuUntickedAndInCatalogueOrder)
{
    auto* catalogue = EffectsManager::getInstance();
    // This guards against an empty generated catalogue, which would make every comparison below
    // trivially equal.
    ASSERT_GT (catalogue->getEffects (EffectInfo::amplifier)->size(), 0) << "no generated catalogue";

    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        // The catalogue is fetched again after useRealArt instead of reusing the pointer taken
        // before the loop.
        catalogue = EffectsManager::getInstance();
        SCOPED_TRACE (scale);

        {   // Amplifiers: a submenu per category in the fixed order, members by name.
            DropdownWindow w (DropdownButton::ampList);
            auto driver = MenuDriver::readAll (scaled ("menu-amplifiers", scale), scale);
            w.open (*driver);
            ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();

            std::vector<MenuEntry> expectedTop;
            int listed = 0;
            for (const auto& category : EffectsManager::getCategories())
            {
                expectedTop.push_back (submenu (category));
                // Every category must have a set; a null one fails here with the category named.
                auto* set = catalogue->ampsBySubType[category];
                ASSERT_NE (set, nullptr) << category << ": the generated catalogue has no amplifier of this kind";
                juce::StringArray names;
                for (const auto& info : *set)
                    names.add (info.name);
                EXPECT_EQ (driver->submenus[category], items (names)) << describe (driver->submenus[category]);
                // Strictly ascending names prove both sorting and that no name repeats.
                for (int i = 1; i < names.size(); ++i)
                    EXPECT_LT (names[i - 1].compare (names[i]), 0);
                listed += names.size();
            }
            EXPECT_EQ (driver->topLevel, expectedTop) << describe (driver->topLevel);
            // Every amplifier of the catalogue is reachable from the menu.
            EXPECT_EQ (listed, catalogue->getEffects (EffectInfo::amplifier)->size());
        }
        {   // Cabinets: one submenu in list order, then the impulse-response loader.
            DropdownWindow w (DropdownButton::cabinetList);
            auto driver = MenuDriver::readAll (scaled ("menu-cabinets", scale), scale);
            w.open (*driver);
            ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
            EXPECT_EQ (driver->topLevel, (std::vector<MenuEntry> { submenu ("Cabinets"), item ("IR Loader") }))
                << describe (driver->topLevel);
            EXPECT_EQ (driver->submenus["Cabinets"], items (namesOf (*catalogue->getEffects (EffectInfo::cabinet))));
            EXPECT_EQ (driver->submenus["Cabinets"].size(), 21u);
        }
        {   // Pedals: directly in the menu.
            DropdownWindow w (DropdownButton::pedalList);
            // An escape driver only reads the top level, which is enough because pedals have no
            // submenus.
            auto driver = MenuDriver::escape();
            w.open (*driver);
            ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
            EXPECT_EQ (driver->topLevel, items (namesOf (*catalogue->getEffects (EffectInfo::booster))));
            EXPECT_EQ (driver->topLevel.size(), 3u);
        }
    }
}

TEST_F (DropdownTest, PresetMenuGroupsTheStoreByCategoryAndFollowsItsChanges)
{
    DropdownWindow w (DropdownButton::presetList);
    {
        auto driver = MenuDriver::readAll ("menu-presets@1x");
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        // The category submenus come in a fixed order. Clean 9, Crunch 4 and Bass 5 of the 28
        // presets leave 10 under HiGain.
        EXPECT_EQ (driver->topLevel, (std::vector<MenuEntry> { submenu ("Clean"), submenu ("Crunch"), submenu ("HiGain"), submenu ("Bass") }))
            << describe (driver->topLevel);
        EXPECT_EQ (driver->submenus["Crunch"], items ({ "Brit 45", "Brit 800", "Brit SLP", "Juicy Drive" }));
        EXPECT_EQ (driver->submenus["Bass"], items ({ "Classic Rock Bass", "Rock Fusion Bass", "Dirty Rock Bass", "60s Bass", "UK Retro Bass" }));
        ASSERT_EQ (driver->submenus["Clean"].size(), 9u);
        EXPECT_EQ (driver->submenus["Clean"].front(), item ("Country Clean"));
        size_t total = 0;
        for (auto& [name, entries] : driver->submenus)
            total += entries.size();
        EXPECT_EQ (total, 28u);
    }

    // A preset saved under a new category is there at the next click, and gone once deleted.
    auto* store = PresetsManager::getInstance();
    // A new preset under an unused category. The menu is rebuilt on each click, so it should show
    // up without any refresh.
    ASSERT_TRUE (store->insertPreset ("Late Night", "Live", store->getPresetContent (1)));
    const int added = store->getLastInsertedId();
    DropdownRecorder recorder;
    w.button->addListener (&recorder);
    {
        auto driver = MenuDriver::choose ({ "Live", "Late Night" });
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        EXPECT_EQ (driver->topLevel.back(), submenu ("Live"));
        EXPECT_EQ (driver->submenus["Live"], items ({ "Late Night" }));
        ASSERT_EQ (recorder.chosen.size(), 1u);
        // The listener receives the button and the store's ID of the inserted preset.
        EXPECT_EQ (recorder.chosen[0], std::make_pair (w.button, added));
    }
    ASSERT_TRUE (store->deletePreset (added));
    {
        auto driver = MenuDriver::escape();
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        // After the delete, the empty "Live" category is gone and the top level is back to four
        // submenus.
        EXPECT_EQ (driver->topLevel.size(), 4u);
    }
    // Escape chose nothing, so the single earlier report is still the only one.
    EXPECT_EQ (recorder.chosen.size(), 1u);
    w.button->removeListener (&recorder);
}

TEST_F (DropdownTest, AClickedItemReachesEveryListenerLastAddedFirst)
{
    auto* catalogue = EffectsManager::getInstance();
    const auto* firstCrunch = &catalogue->ampsBySubType["Crunch"]->getReference (0);
    const auto* lastCabinet = catalogue->getEffects (EffectInfo::cabinet)->getLast();
    const auto* pedal = catalogue->getEffects (EffectInfo::booster)->getFirst();
    ASSERT_TRUE (lastCabinet != nullptr && pedal != nullptr);

    struct Case { int listType; juce::StringArray path; int expected; };
    // Each case is a click path through the menus and the ID it should report. The loader entry
    // reports its own constant instead of a catalogue ID.
    const Case cases[] = {
        { DropdownButton::ampList, { "Crunch", firstCrunch->name }, firstCrunch->id },
        { DropdownButton::cabinetList, { "Cabinets", lastCabinet->name }, lastCabinet->id },
        { DropdownButton::cabinetList, { "IR Loader" }, DropdownButton::IR_LOADER_MENU_ITEM_ID },
        { DropdownButton::presetList, { "HiGain", "Rector Power" }, 34 },
        { DropdownButton::pedalList, { pedal->name }, pedal->id },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path.joinIntoString (" > ").toStdString());
        DropdownWindow w (c.listType);
        std::vector<std::pair<DropdownRecorder*, int>> log;
        DropdownRecorder first (&log), second (&log);
        w.button->addListener (&first);
        w.button->addListener (&second);
        // Adding a listener again and adding null both leave the list unchanged; the log below
        // shows exactly one call each.
        w.button->addListener (&first);   // already there: not added twice
        w.button->addListener (nullptr);

        auto driver = MenuDriver::choose (c.path);
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        // Each listener is called once, in reverse order of adding: second, then first.
        EXPECT_EQ (log, (std::vector<std::pair<DropdownRecorder*, int>> { { &second, c.expected }, { &first, c.expected } }));
        EXPECT_EQ (first.chosen.front().first, w.button);
        // Nothing in any menu is ticked.
        for (const auto& e : driver->topLevel)
            EXPECT_FALSE (e.ticked) << e.text;
        for (const auto& [name, entries] : driver->submenus)
            for (const auto& e : entries)
                EXPECT_FALSE (e.ticked) << e.text;
        w.button->removeListener (&first);
        w.button->removeListener (&second);
    }
}

TEST_F (DropdownTest, DismissingCallsNoListenerAndClearsTheHoverLook)
{
    for (int way = 0; way < 2; ++way)
    {
        DropdownWindow w (DropdownButton::pedalList);
        DropdownRecorder recorder;
        w.button->addListener (&recorder);
        // Way 0 dismisses with Escape. Way 1 clicks at (380, 100), inside the window but clear of
        // the button, which spans x 20..200.
        auto driver = way == 0 ? MenuDriver::escape() : MenuDriver::clickOutside (w.window, { 380, 100 });
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << way << " " << driver->error();
        EXPECT_TRUE (recorder.chosen.empty()) << way;
        // No menu window is left open after either way of dismissing.
        EXPECT_TRUE (openMenuWindows().empty());
        if (way == 1)   // the pointer rests outside the button now
            EXPECT_EQ (w.button->getState(), juce::Button::buttonNormal);
        w.button->removeListener (&recorder);
    }

    // A list type without a menu, or an empty list, shows nothing and tells nobody.
    DropdownWindow w (0);
    DropdownRecorder recorder;
    w.button->addListener (&recorder);
    w.mouse.click (*w.button);
    EXPECT_TRUE (openMenuWindows().empty());
    EXPECT_TRUE (recorder.chosen.empty());
    w.button->removeListener (&recorder);
}

TEST_F (DropdownTest, PresetStripIsGoldWithBlackTextAndTileStripOutlinedOnlyWhenHovered)
{
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TestWindow window (420, 80);
        auto* preset = new DropdownButton ("Country Clean");
        preset->listType = DropdownButton::presetList;
        preset->setBounds (20, 20, 180, 24);
        auto* tile = new DropdownButton ("Marshell 800");
        tile->listType = DropdownButton::ampList;
        tile->setBounds (240, 20, 130, 24);
        window.addAndMakeVisible (preset);
        window.addAndMakeVisible (tile);
        Mouse mouse (window);

        auto shot = window.snapshot (scale, scaled ("dropdowns", scale));
        // Gold at the preset strip's left end, the window's own dark at the tile strip's.
        EXPECT_EQ (probe (shot, scale, { 24, 32 }), juce::Colour (0xff956d18));
        EXPECT_EQ (probe (shot, scale, { 243, 32 }), juce::Colour (0xff16181c));
        // The name is drawn in black inside the gold and in light grey on the tile.
        auto brightnessRange = [&] (juce::Rectangle<int> area)
        {
            juce::Range<float> range (1.0f, 0.0f);
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const float b = probe (shot, scale, { x, y }).getBrightness();
                    range = { juce::jmin (range.getStart(), b), juce::jmax (range.getEnd(), b) };
                }
            return range;
        };
        // Some pixel in the preset's text area is nearly black, and some pixel in the tile's text
        // area is above half brightness.
        EXPECT_LT (brightnessRange ({ 60, 26, 100, 12 }).getStart(), 0.1f);
        EXPECT_GT (brightnessRange ({ 260, 26, 90, 12 }).getEnd(), 0.5f);

        // Name and arrow are centred together: as much gold left of the text as right of the arrow.
        auto firstNonGold = [&] (int from, int step)
        {
            // Scans row 32 and the rows 2 px above and below from one end inward, stopping inside
            // the strip's x range of 20..200. It returns -1 if all three rows stay gold.
            for (int x = from; x > 20 && x < 200; x += step)
                if (probe (shot, scale, { x, 30 }) != juce::Colour (0xff956d18)
                    || probe (shot, scale, { x, 32 }) != juce::Colour (0xff956d18)
                    || probe (shot, scale, { x, 34 }) != juce::Colour (0xff956d18))
                    return x;
            return -1;
        };
        // left is the gold margin before the text and right is the gold margin after the arrow. A
        // 6 px tolerance is allowed.
        const int left = firstNonGold (22, 1) - 20, right = 200 - firstNonGold (198, -1);
        EXPECT_NEAR (left, right, 6) << "text starts " << left << " in, arrow ends " << right << " before the end";

        // Hovered: the preset strip brightens, the tile strip gains an outline.
        mouse.moveTo ({ 24, 32 });
        shot = window.snapshot (scale);
        // Hovering the preset strip brightens its gold by 0.4.
        EXPECT_EQ (probe (shot, scale, { 24, 32 }), juce::Colour (0xff956d18).brighter (0.4f));
        mouse.moveTo ({ 300, 25 });
        shot = window.snapshot (scale, scaled ("dropdowns-tile-hover", scale));
        EXPECT_EQ (probe (shot, scale, { 24, 32 }), juce::Colour (0xff956d18));
        // With the pointer over the tile strip, x = 241 lies just inside its left edge at 240 and
        // is now lit by the outline. The preset strip has gone back to its plain gold.
        EXPECT_GT (probe (shot, scale, { 241, 32 }).getBrightness(), 0.3f);
        // Moves the pointer off both buttons before the next scale.
        mouse.moveTo ({ 410, 70 });
    }
}

TEST (DropdownCatalogue, CategoriesWithoutAmplifiersAndEmptyListsShowNothing)
{
    // A catalogue with clean and bass amplifiers only, one of an unknown kind, and no pedals.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("small-catalogue");
    folder.createDirectory();
    // Only Clean and Bass have amplifiers, "Jazz" is an unknown kind, and the Cabinet and Booster
    // groups are empty. "beta" is lowercase so that the sort order is tested.
    folder.getChildFile ("QuarvoAmp.xml").replaceWithText (R"(<Catalogue><Effects>
        <Group Name="Amplifier">
          <Amp ID="902" Name="beta" SubType="Clean"/>
          <Amp ID="901" Name="Zeta" SubType="Clean"/>
          <Amp ID="926" Name="Low" SubType="Bass"/>
          <Amp ID="930" Name="Odd" SubType="Jazz"/>
        </Group>
        <Group Name="Cabinet"/>
        <Group Name="Booster"/>
      </Effects></Catalogue>)");
    // The loader is pointed at this folder, and both singletons are dropped so they reload from
    // it.
    setenv (ResLoader::overrideVariable, folder.getFullPathName().toRawUTF8(), 1);
    ResLoader::deleteInstance();
    EffectsManager::deleteInstance();

    {
        DropdownWindow w (DropdownButton::ampList);
        auto driver = MenuDriver::readAll();
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        // Categories without amplifiers, and the unknown kind, get no submenu.
        EXPECT_EQ (driver->topLevel, (std::vector<MenuEntry> { submenu ("Clean"), submenu ("Bass") })) << describe (driver->topLevel);
        // The sort is by character code, so the uppercase "Zeta" comes before the lowercase
        // "beta".
        EXPECT_EQ (driver->submenus["Clean"], items ({ "Zeta", "beta" }));   // by character code
    }
    {
        // No cabinets: the empty submenu and the loader item are still there.
        DropdownWindow w (DropdownButton::cabinetList);
        DropdownRecorder recorder;
        w.button->addListener (&recorder);
        auto driver = MenuDriver::choose ({ "IR Loader" });
        w.open (*driver);
        ASSERT_TRUE (driver->finished() && driver->error().isEmpty()) << driver->error();
        // An empty cabinet list is read as a plain "Cabinets" item, not a submenu. The loader item
        // can still be chosen.
        MenuEntry emptyCabinets { "Cabinets", MenuEntry::item, false, false };
        EXPECT_EQ (driver->topLevel, (std::vector<MenuEntry> { emptyCabinets, item ("IR Loader") })) << describe (driver->topLevel);
        EXPECT_EQ (recorder.chosen, (std::vector<std::pair<DropdownButton*, int>> { { w.button, DropdownButton::IR_LOADER_MENU_ITEM_ID } }));
        w.button->removeListener (&recorder);
    }
    {
        DropdownWindow w (DropdownButton::pedalList);
        DropdownRecorder recorder;
        w.button->addListener (&recorder);
        // An empty pedal list opens no menu and tells no listener.
        w.mouse.click (*w.button);
        EXPECT_TRUE (openMenuWindows().empty());
        EXPECT_TRUE (recorder.chosen.empty());
        w.button->removeListener (&recorder);
    }
    // The fixture is restored and the small catalogue's singleton dropped, so a later getInstance
    // builds it afresh.
    fixture::use();
    EffectsManager::deleteInstance();
}
