#include "MenuDriver.h"

#include "GuiHarness.h"

namespace guitest
{
namespace
{
    // Generous: a loaded machine delays the menus' own timers, and a step only waits for what must come.
    constexpr juce::uint32 stepTimeoutMs = 15000;

    bool isMenuWindow (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
    }

    // Far ahead of the harness's own mouse, whose presses count on from the wall clock a second
    // apart: clicks of the two never combine into a double click.
    juce::int64 eventTime = juce::Time::currentTimeMillis() + 100000000;
}

void sendMouse (juce::Component& topLevel, juce::Point<int> position, bool buttonDown, int timeStepMs)
{
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return;
    eventTime += timeStepMs;
    // The menus follow the system pointer from their timers, not only the events: move it too.
    juce::Desktop::setMousePosition (topLevel.localPointToGlobal (position));
    auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    if (buttonDown)
        mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    juce::ModifierKeys::currentModifiers = mods;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            eventTime);
}

namespace
{
    // The item component of a menu window that shows this text.
    juce::Component* itemWithText (juce::Component& menuWindow, const juce::String& text)
    {
        for (auto* child : menuWindow.getChildren())
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && handler->getTitle() == text)
                return child;
        return nullptr;
    }

    juce::Point<int> centreIn (juce::Component& menuWindow, juce::Component& item)
    {
        return menuWindow.getLocalPoint (&item, item.getLocalBounds().getCentre());
    }
}

std::vector<juce::Component*> openMenuWindows()
{
    std::vector<juce::Component*> result;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && isMenuWindow (*c))
            result.push_back (c);
    return result;
}

std::vector<MenuEntry> readMenu (juce::Component& menuWindow)
{
    std::vector<MenuEntry> entries;
    for (auto* child : menuWindow.getChildren())
    {
        auto* handler = child->getAccessibilityHandler();
        if (handler == nullptr)
            continue;
        MenuEntry e;
        e.text = handler->getTitle();
        // The framework hides a disabled item from accessibility (it still shows its text);
        // separators and scroll arrows have no text.
        if (handler->getRole() != juce::AccessibilityRole::menuItem)
        {
            if (e.text.isNotEmpty())
            {
                e.enabled = false;
                entries.push_back (e);
            }
            continue;
        }
        const auto state = handler->getCurrentState();
        e.ticked = state.isCheckable() && state.isChecked();
        if (state.isExpandable())
            e.kind = MenuEntry::submenu;
        else if (! handler->getActions().contains (juce::AccessibilityActionType::press))
            e.kind = MenuEntry::header;
        entries.push_back (e);
    }
    return entries;
}

void snapshotMenus (const juce::String& name, float scale)
{
    const auto windows = openMenuWindows();
    if (windows.empty())
        return;
    auto area = windows.front()->getScreenBounds();
    for (auto* w : windows)
        area = area.getUnion (w->getScreenBounds());
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                       juce::roundToInt ((float) area.getHeight() * scale), true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff16181c));
        for (auto* w : windows)
        {
            juce::Graphics::ScopedSaveState state (g);
            const auto at = w->getScreenPosition() - area.getPosition();
            g.setOrigin (at);
            g.reduceClipRegion (w->getLocalBounds());   // a menu window fills its whole clip first
            w->paintEntireComponent (g, true);
        }
    }
    saveSnapshot (image, name);
}

//==============================================================================
MenuDriver::MenuDriver() : parkedPointer (juce::Desktop::getMousePosition()) {}

MenuDriver::~MenuDriver()
{
    stopTimer();
    // Later windows must not open under a pointer left in the middle of the screen.
    juce::Desktop::setMousePosition (parkedPointer);
    // A script that failed half-way leaves no menu behind for the next test.
    if (! openMenuWindows().empty())
        juce::PopupMenu::dismissAllActiveMenus();
}

void MenuDriver::fail (const juce::String& why)
{
    failure = why;
    done = true;
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
}

void MenuDriver::keepFocusInTheApplication()
{
    // A menu closes itself once the application has lost the keyboard focus. Without a window
    // manager the X focus falls back to the root window whenever the menu window that a click
    // or a highlight made active goes away, which a desktop never does to the application: a
    // window of ours takes the focus back, as a window manager would give it.
    const auto menus = openMenuWindows();
    if (menus.empty())
        return;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (juce::ComponentPeer::getPeer (i)->isFocused())
            return;
    if (auto* peer = menus.back()->getPeer())
        peer->grabFocus();
}

void MenuDriver::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    if (stepStart == 0)
        stepStart = now;

    keepFocusInTheApplication();

    // A step may queue further steps: it runs from a copy, so the list can grow under it.
    while (current < steps.size() && ! done)
    {
        auto step = steps[current];
        if (! step())
            break;
        ++current;
        stepStart = now;
    }
    if (done)
        return;
    if (current >= steps.size())
    {
        done = true;
        stopTimer();
    }
    else if (now - stepStart > stepTimeoutMs)
        fail ("menu step " + juce::String ((int) current) + " timed out");
}

void MenuDriver::waitForTopLevel (const juce::String& snapshotName)
{
    add ([this, snapshotName]
    {
        const auto windows = openMenuWindows();
        if (windows.size() != 1 || windows.front()->getNumChildComponents() == 0)
            return false;
        levels = { windows.front() };
        topLevel = readMenu (*windows.front());
        if (snapshotName.isNotEmpty())
            snapshotMenus (snapshotName, snapshotScale);
        return true;
    });
}

void MenuDriver::hoverAndRead (const juce::String& text, const juce::String& snapshotName)
{
    auto previous = std::make_shared<juce::Component::SafePointer<juce::Component>>();
    add ([this, text, previous]
    {
        auto* top = levels.front().getComponent();
        auto* item = top != nullptr ? itemWithText (*top, text) : nullptr;
        if (item == nullptr)
        {
            fail ("no menu item \"" + text + "\"");
            return false;
        }
        if (levels.size() > 1)
            *previous = levels[1];
        levels.resize (1);
        sendMouse (*top, centreIn (*top, *item), false);
        return true;
    });
    // The framework opens a submenu once the pointer has rested on its item for a moment.
    add ([this, text, previous, snapshotName]
    {
        if (*previous != nullptr)
            return false;
        for (auto* w : openMenuWindows())
            if (w != levels.front().getComponent() && w->getNumChildComponents() > 0)
            {
                levels.push_back (w);
                submenus[text] = readMenu (*w);
                if (snapshotName.isNotEmpty())
                    snapshotMenus (snapshotName, snapshotScale);
                return true;
            }
        return false;
    });
}

void MenuDriver::clickItem (int level, const juce::String& text)
{
    // A release within a menu's first quarter second is not taken as a choice, and the menu's
    // timer reads the system's real button state between events: the press waits until the
    // menu has stood for a while, and the release follows it at once.
    auto seenAt = std::make_shared<juce::uint32> (0);
    add ([this, level, text, seenAt]
    {
        auto* window = (int) levels.size() > level ? levels[(size_t) level].getComponent() : nullptr;
        auto* item = window != nullptr ? itemWithText (*window, text) : nullptr;
        if (item == nullptr)
        {
            fail ("no menu item \"" + text + "\" to click");
            return false;
        }
        const auto now = juce::Time::getMillisecondCounter();
        if (*seenAt == 0)
        {
            *seenAt = now;
            sendMouse (*window, centreIn (*window, *item), false);
        }
        if (now < *seenAt + 300)
            return false;
        const auto at = centreIn (*window, *item);
        sendMouse (*window, at, false);
        sendMouse (*window, at, true, 1000);
        sendMouse (*window, at, false);
        return true;
    });
    add ([] { return openMenuWindows().empty(); });
}

void MenuDriver::pressEscape()
{
    add ([this]
    {
        if (auto* top = levels.front().getComponent())
            if (auto* peer = top->getPeer())
                peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        return true;
    });
    add ([] { return openMenuWindows().empty(); });
}

std::unique_ptr<MenuDriver> MenuDriver::choose (const juce::StringArray& path, const juce::String& snapshotName, float scale)
{
    std::unique_ptr<MenuDriver> d (new MenuDriver());
    d->snapshotScale = scale;
    d->waitForTopLevel (snapshotName);
    for (int i = 0; i < path.size() - 1; ++i)
        d->hoverAndRead (path[i], i == path.size() - 2 ? snapshotName : juce::String());
    if (! path.isEmpty())
        d->clickItem (path.size() - 1, path[path.size() - 1]);
    d->startTimer (10);
    return d;
}

std::unique_ptr<MenuDriver> MenuDriver::readAll (const juce::String& snapshotName, float scale)
{
    std::unique_ptr<MenuDriver> d (new MenuDriver());
    d->snapshotScale = scale;
    d->waitForTopLevel (snapshotName);
    auto* self = d.get();
    // The submenus are known once the top level is read: queue a hover for each before the rest.
    d->add ([self, snapshotName]
    {
        const auto next = self->steps.begin() + (std::ptrdiff_t) self->current + 1;
        std::vector<Step> rest (next, self->steps.end());
        self->steps.erase (next, self->steps.end());
        bool first = true;
        for (const auto& e : self->topLevel)
            if (e.kind == MenuEntry::submenu)
            {
                self->hoverAndRead (e.text, first && snapshotName.isNotEmpty() ? snapshotName + "-sub" : juce::String());
                first = false;
            }
        self->steps.insert (self->steps.end(), rest.begin(), rest.end());
        return true;
    });
    d->pressEscape();
    d->startTimer (10);
    return d;
}

std::unique_ptr<MenuDriver> MenuDriver::escape()
{
    std::unique_ptr<MenuDriver> d (new MenuDriver());
    d->waitForTopLevel ({});
    d->pressEscape();
    d->startTimer (10);
    return d;
}

std::unique_ptr<MenuDriver> MenuDriver::clickOutside (juce::Component& window, juce::Point<int> position)
{
    std::unique_ptr<MenuDriver> d (new MenuDriver());
    d->waitForTopLevel ({});
    juce::Component::SafePointer<juce::Component> target (&window);
    d->add ([target, position]
    {
        if (target != nullptr)
        {
            sendMouse (*target, position, false);
            sendMouse (*target, position, true, 1000);
            sendMouse (*target, position, false);
        }
        return true;
    });
    d->add ([] { return openMenuWindows().empty(); });
    d->startTimer (10);
    return d;
}
}
