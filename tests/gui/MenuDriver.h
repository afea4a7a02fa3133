#pragma once

// Drives the framework's popup menus as a user does. A menu shown with PopupMenu::showMenu runs
// a modal loop inside the click that opened it, and each menu level is a window of its own on
// the desktop; the driver therefore works from a timer inside that loop: it finds the menu
// windows among the desktop's components, reads their items through the items' accessibility
// handlers (text, tick, submenu, section header) and moves, presses and releases the mouse
// through each menu window's own peer.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace guitest
{
struct MenuEntry
{
    enum Kind { item, submenu, header };

    juce::String text;
    Kind kind = item;
    bool ticked = false;
    bool enabled = true;   // a disabled entry (an empty submenu) can be neither opened nor chosen

    bool operator== (const MenuEntry& o) const
    {
        return text == o.text && kind == o.kind && ticked == o.ticked && enabled == o.enabled;
    }
};

// A mouse event through the peer of a top-level component (a menu window, a test window), with
// the modifier state kept as the platform's handler keeps it, and the system pointer moved there;
// position in the component's own coordinates.
// Event times advance by timeStepMs: presses a second apart never read as a double click.
void sendMouse (juce::Component& topLevel, juce::Point<int> position, bool buttonDown, int timeStepMs = 10);

// The visible popup-menu windows, the top level first.
std::vector<juce::Component*> openMenuWindows();
// The entries of one menu window in their order (separators left out).
std::vector<MenuEntry> readMenu (juce::Component& menuWindow);

class MenuDriver : private juce::Timer
{
public:
    // Once the next menu opens: read it; open each submenu named in path in turn (by hovering,
    // as a user does) and read it; then click the last name.
    static std::unique_ptr<MenuDriver> choose (const juce::StringArray& path, const juce::String& snapshotName = {}, float scale = 1.0f);
    // Reads the top level and every submenu (hovering each in turn), then presses Escape.
    static std::unique_ptr<MenuDriver> readAll (const juce::String& snapshotName = {}, float scale = 1.0f);
    // Reads the top level, then dismisses the menu with a click on this window, outside the menu.
    static std::unique_ptr<MenuDriver> clickOutside (juce::Component& window, juce::Point<int> position);
    // Reads the top level, then presses Escape.
    static std::unique_ptr<MenuDriver> escape();

    ~MenuDriver() override;

    bool finished() const { return done; }
    const juce::String& error() const { return failure; }

    std::vector<MenuEntry> topLevel;
    std::map<juce::String, std::vector<MenuEntry>> submenus;   // by the submenu item's text

private:
    MenuDriver();
    using Step = std::function<bool()>;   // polled until it returns true

    void add (Step step) { steps.push_back (std::move (step)); }
    void timerCallback() override;
    void keepFocusInTheApplication();
    void fail (const juce::String& why);

    // Steps shared by the scripts.
    void waitForTopLevel (const juce::String& snapshotName);
    void hoverAndRead (const juce::String& submenuItem, const juce::String& snapshotName);
    void clickItem (int level, const juce::String& text);
    void pressEscape();

    std::vector<Step> steps;
    size_t current = 0;
    juce::uint32 stepStart = 0;
    bool done = false;
    juce::String failure;
    std::vector<juce::Component::SafePointer<juce::Component>> levels;
    float snapshotScale = 1.0f;
    juce::Point<int> parkedPointer;
};

// Saves the menu windows now open as <snapshot folder>/<name>.png, side by side.
void snapshotMenus (const juce::String& name, float scale);
}
