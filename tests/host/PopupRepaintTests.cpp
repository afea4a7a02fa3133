// A pop-up of the plug-in's own (a menu, a question box) closed from the keyboard uncovers part of
// the editor, and the X server asks the editor to draw that part again. Hosts such as Ardour call
// the plug-in only when its X connection has news: if the framework read that request into the
// client library's queue and left it there, the pop-up's picture would stay on the editor until
// the user moved the pointer.
#include "OwnHost.h"

using namespace ownhost;

namespace
{
// Pixels inside area (editor coordinates) but outside skipped where the two pictures differ by
// more than the last bit or two of rounding that drawing part of a picture again may bring.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, juce::Rectangle<int> skipped)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    const auto apart = [] (juce::uint8 p, juce::uint8 q) { return std::abs (p - q) > 8; };
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            if (! skipped.contains (x, y)
                && (apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) || apart (p.getBlue(), q.getBlue())))
                ++count;
        }
    return count;
}
}

TEST_F (OwnHost, APopUpClosedFromTheKeyboardLeavesNothingOnTheEditor)
{
    ASSERT_TRUE (desktopinput::available());

    struct Case
    {
        const char* name;
        std::vector<juce::Point<int>> clicks; // the last one opens the pop-up
        std::vector<const char*> keys;        // close it
        juce::Rectangle<int> changes;         // may change as it closes: not compared
    };
    // "SAVE" on the factory preset asks before it overwrites, answered with Return (the preset's
    // name may be drawn anew); "SAVE AS", then the save box's category list, a category chosen
    // with Down and Return (the category box shows it).
    const Case cases[] = {
        { "the overwrite question", { { 316, 22 } }, { "Return" }, { 60, 0, 200, 44 } },
        { "the save box's category menu", { { 396, 22 }, { 730, 327 } }, { "Down", "Return" }, { 540, 310, 200, 34 } },
    };

    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->openEditor (frame, { 0, 0 }));
    ASSERT_TRUE (waitForEditor (*instance));
    auto& screen = hostScreen().screen;
    const auto origin = firstChildWindowScreenPosition (instance->window);
    const auto click = [&] (juce::Point<int> at)
    {
        clickEditor (*instance, at);
        frame.runFor (300);
    };
    // The host's window, then a pop-up over it.
    const auto topmostWindowBounds = [&]
    {
        const auto shown = screen.shownWindows();
        return shown.empty() ? juce::Rectangle<int>() : screen.getWindowBounds (shown.back());
    };

    // The editor as it stays once nothing moves (the amplifier face fades in after it opens, as
    // slowly as a busy machine runs the fade's timer).
    const auto settledEditor = [&]
    {
        auto last = captureFirstChildWindow (instance->window);
        for (int round = 0; round < 50; ++round)
        {
            frame.runFor (200);
            const auto now = captureFirstChildWindow (instance->window);
            if (sameImages (now, last))
                break;
            last = now;
        }
        return last;
    };

    const auto hostWindow = topmostWindowBounds();
    const auto editorBounds = juce::Rectangle<int> (1200, 620) + origin;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i)
            click (c.clicks[i]);
        const auto before = settledEditor();
        ASSERT_TRUE (before.isValid());

        click (c.clicks.back());
        const auto popUp = topmostWindowBounds();
        ASSERT_TRUE (popUp != hostWindow && popUp.intersects (editorBounds)) << "no pop-up over the editor";
        const auto covered = popUp.getIntersection (editorBounds) - origin;

        // The pointer stays where it is: nothing but the closing makes the editor draw again.
        for (const auto* key : c.keys)
        {
            desktopinput::pressKey (key);
            frame.runFor (100);
        }
        ASSERT_TRUE (frame.runUntil ([&] { return topmostWindowBounds() != popUp; }, 3000)) << "the pop-up did not close";
        frame.runFor (1000);

        const auto after = captureFirstChildWindow (instance->window);
        const auto stale = differingPixels (before, after, covered, c.changes);
        EXPECT_EQ (stale, 0) << "pixels of the pop-up left in " << covered.toString().toStdString();
        if (stale != 0)
            writePng (after, juce::File (QUARVO_SNAPSHOT_DIR).getChildFile ("vst3-stale-pop-up.png"));
    }
}
