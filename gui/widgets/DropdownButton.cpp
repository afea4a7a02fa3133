/*
 * A text button that builds one of four popup menus at each click, from the effects catalogue or
 * the preset store. It shows the menu modally and reports the chosen item id to its own listeners.
 * listType picks the menu. paintButton draws the name with a small down arrow: filled for the
 * preset list, outlined on hover otherwise.
 */
#include "DropdownButton.h"

#include "core/EffectsManager.h"
#include "core/PresetsManager.h"
#include "gui/ZorvekLookAndFeel.h"

namespace
{
    // A null list adds nothing, so callers need no check.
    void addModels (juce::PopupMenu& menu, const juce::OwnedArray<EffectInfo>* models)
    {
        if (models != nullptr)
            for (const auto* info : *models)
                menu.addItem (info->id, info->name, true, false);
    }
}

DropdownButton::DropdownButton() : DropdownButton (juce::String()) {}

DropdownButton::DropdownButton (const juce::String& name) : juce::TextButton (name)
{
    // The button never latches; it only opens the menu.
    setClickingTogglesState (false);
    // Listening to itself as a juce::Button is what makes a click open the menu; the destructor
    // removes that listener.
    juce::Button::addListener (this);
}

DropdownButton::~DropdownButton()
{
    juce::Button::removeListener (this);
}

void DropdownButton::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);   // the list ignores one already present
}

void DropdownButton::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

juce::PopupMenu DropdownButton::createMenu() const
{
    juce::PopupMenu menu;
    switch (listType)
    {
        case ampList:
        {
            auto* catalogue = EffectsManager::getInstance();
            for (const auto& category : EffectsManager::getCategories())
            {
                // A category without amplifiers is left out rather than shown as an empty submenu.
                auto* members = catalogue->ampsBySubType[category];
                if (members == nullptr || members->isEmpty())
                    continue;
                juce::PopupMenu submenu;
                for (const auto& info : *members)
                    submenu.addItem (info.id, info.name, true, false);
                menu.addSubMenu (category, submenu);
            }
            break;
        }
        case cabinetList:
        {
            juce::PopupMenu submenu;
            addModels (submenu, EffectsManager::getInstance()->getEffects (EffectInfo::cabinet));
            menu.addSubMenu ("Cabinets", submenu);
            // The IR loader entry sits beside the submenu under its own id, which listeners must
            // tell apart from cabinet model ids.
            menu.addItem (IR_LOADER_MENU_ITEM_ID, "IR Loader", true, false);
            break;
        }
        case presetList:
        {
            // Asked afresh at every click, so a preset saved or deleted a moment ago shows at once.
            auto* store = PresetsManager::getInstance();
            for (const auto& catalog : store->getCatalogs())
            {
                juce::PopupMenu submenu;
                for (const auto& entry : store->getPresetsInCatalog (catalog))
                    submenu.addItem (entry.id, entry.name, true, false);
                menu.addSubMenu (catalog, submenu);
            }
            break;
        }
        case pedalList:
            addModels (menu, EffectsManager::getInstance()->getEffects (EffectInfo::booster));
            break;
        // Any other listType yields an empty menu, which is not shown and reports nothing.
        default:
            break;
    }
    return menu;
}

void DropdownButton::buttonClicked (juce::Button*)
{
    auto menu = createMenu();
    // A menu without items is not shown: the framework returns 0 at once.
    const int chosen = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (this).withMaximumNumColumns (1));

    // A listener may delete this button. The checker stops the remaining calls and lets the method
    // return without touching members of a deleted button.
    juce::Component::BailOutChecker checker (this);
    if (chosen != 0)
        listeners.callChecked (checker, [this, chosen] (Listener& l) { l.dropdownItemSelected (this, chosen); });
    if (checker.shouldBailOut())
        return;

    // The modal menu took the mouse away: read its position again to clear a stale hover or
    // pressed look.
    focusLost (juce::Component::focusChangedByMouseClick);
}

void DropdownButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // c, a quarter of the height, sizes both the arrow and the room kept for it.
    const float c = h * 0.25f;
    const bool preset = listType == presetList;

    if (preset)
    {
        auto& lf = getLookAndFeel();
        auto bg = lf.isColourSpecified (ZorvekLookAndFeel::presetDropdownColourId)
                      ? lf.findColour (ZorvekLookAndFeel::presetDropdownColourId)
                      : juce::Colours::black;
        if (isMouseOver || isButtonDown)
            bg = bg.brighter (0.4f);
        g.setColour (bg);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);
        g.setColour (juce::Colours::black);
    }
    else
    {
        g.setColour (juce::Colour (0xaaffffff));
        if (isMouseOver)
        {
            juce::Path outline;
            outline.addRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 4.0f);
            g.strokePath (outline, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            g.setColour (juce::Colours::white);
        }
    }

    auto font = getLookAndFeel().getTextButtonFont (*this, getHeight());
    // A name wider than the button is narrowed to fit (down to 60 %) instead of losing its
    // first and last letters at both edges.
    const float room = w - c - 14.0f, nameWidth = font.getStringWidthFloat (getName());
    // Worked example: with room 100 and a name 125 wide, the scale is 0.8. A name 200 wide would
    // want 0.5, but it is held at 0.6 and still overflows.
    if (nameWidth > room && room > 0.0f)
        font.setHorizontalScale (juce::jmax (0.6f, room / nameWidth));
    g.setFont (font);
    const int yIndent = juce::jmin (4, juce::roundToInt (h * 0.3f));
    // The name, the arrow room and 10 pixels are centred as one block, so the arrow follows the
    // end of the text rather than the button's edge.
    const int contentWidth = juce::roundToInt (c) + font.getStringWidth (getName()) + 10;
    const float left = ((float) getWidth() - (float) contentWidth) * 0.5f;
    const int x = preset ? juce::roundToInt (left) : (int) left;
    g.drawText (getName(), x, yIndent, contentWidth, getHeight() - 2 * yIndent, juce::Justification::left, true);

    // The arrow is centred half of c inside the block's right end and points down, spanning 36 %
    // to 63 % of the height.
    const float u = (float) (x + contentWidth) - c * 0.5f;
    juce::Path arrow;
    arrow.addTriangle (u - c, h * 0.36f, u + c, h * 0.36f, u, h * 0.63f);
    g.setColour (juce::Colour (0x7fffffff));
    g.fillPath (arrow);
}
