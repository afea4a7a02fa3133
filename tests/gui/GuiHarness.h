#pragma once

// What the GUI tests share: a real window on the desktop, mouse events delivered through the
// window's peer as the X event handler delivers them, lookup of controls by component ID and
// PARAM_ID, snapshots saved as PNG under the build folder, and fixture images whose pixels say
// which frame and which image set they are.

#include "gui/ZorvekLookAndFeel.h"
#include "gui/widgets/ZVLevelMeter.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace guitest
{
class Mouse;

//==============================================================================
// Runs the message loop until done() holds or the timeout passes; returns done().
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the message loop for a while (lets timers and repaints happen; asserts nothing).
void pump (int ms);

//==============================================================================
// A top-level window: a component on the desktop with a plain dark background, holding the
// shared look and feel as the editor does.
class TestWindow : public juce::Component
{
public:
    TestWindow (int width, int height);
    ~TestWindow() override;

    juce::ComponentPeer& peer() const;
    void paint (juce::Graphics&) override;

    // The window drawn at a scale; also saved as <snapshot folder>/<name>.png when a name is given.
    juce::Image snapshot (float scale, const juce::String& name = {});

private:
    juce::SharedResourcePointer<SharedLookAndFeel> lookAndFeel;
};

// A plain component that deletes the children it was given, as the editor's panels do.
struct Panel : juce::Component
{
    ~Panel() override { deleteAllChildren(); }
};

// Gives the window the X input focus, as the window manager would on a click: the framework
// closes popup menus at once in a process none of whose windows has the focus.
void focusWindow (juce::Component& window);
// Puts the display's real pointer at a window position (components that ask where the pointer
// is, rather than follow the events, see it there), and back into the far corner.
void warpPointer (TestWindow& window, juce::Point<int> position);
void parkPointer();
// The modal component shown last (an open popup menu, submenu or combo-box list), or null.
juce::Component* topModalComponent();
// Opens a popup menu or list with the given action and returns it once it stays open. The
// framework closes a fresh menu when, while the X focus moves over to it, no window of the
// process is focused for a moment; the action is then tried again (a few times at most).
juce::Component* openPopup (const std::function<void()>& open);
// A key press delivered through the peer of the component's window (none once it is gone).
void pressKey (juce::Component& target, int keyCode, int times = 1);
// Types the text through the window's peer, then return.
void typeText (TestWindow& window, const juce::String& text);

// Answers the next message box once it shows (also one that runs its own modal loop), with the
// button of that name; keeps what the box said, "<title>. <message>".
struct MessageBoxAnswer : juce::Timer
{
    explicit MessageBoxAnswer (juce::String buttonName) : button (std::move (buttonName)) { startTimer (20); }
    void timerCallback() override;
    bool answered() const { return said.isNotEmpty(); }

    juce::String button, title, said;
};

// Typed characters without return, each a key press delivered through the peer of the
// component's window (the one holding the keyboard focus receives them).
void typeCharacters (juce::Component& target, const juce::String& text);

// The message box that is showing (an alert window on the desktop), waited for; null when none
// shows within the timeout.
juce::AlertWindow* waitForAlert (int timeoutMs = 5000);
// Clicks the box's button of this text with the mouse, then waits until the box is gone;
// false when the box has no such button or stays.
bool clickAlertButton (juce::AlertWindow& alert, const juce::String& buttonText);

// The first component below root (root included) with this component ID.
juce::Component* findById (juce::Component& root, const juce::String& id);
// The first component below root of type T whose PARAM_ID property is id.
juce::Component* findByParamId (juce::Component& root, int id);
template <typename T>
T* findByParamId (juce::Component& root, int id)
{
    return dynamic_cast<T*> (findByParamId (root, id));
}
// The first shown text button below root (root included) that reads text; null when none.
juce::Button* buttonNamed (juce::Component& root, const juce::String& text);
// Clicks that button with the mouse and lets the click take effect; a fatal failure when there is
// none (a caller that must stop then wraps the call in ASSERT_NO_FATAL_FAILURE).
void clickButtonNamed (Mouse& mouse, juce::Component& root, const juce::String& text);

//==============================================================================
// The left mouse button and the wheel, delivered through the window's peer with the modifier
// state kept as the platform's event handler keeps it. Positions are in window coordinates.
class Mouse
{
public:
    explicit Mouse (TestWindow& window) : window (window) {}
    ~Mouse();

    static juce::Point<int> centreOf (const juce::Component& c, const TestWindow& window);

    void moveTo (juce::Point<int> position);
    void press (juce::Point<int> position);
    // Moves with the button down in steps of at most 4 pixels.
    void dragTo (juce::Point<int> position);
    void release();
    void click (juce::Point<int> position);
    void click (const juce::Component& c) { click (centreOf (c, window)); }
    // Two clicks 50 ms apart at one place.
    void doubleClick (juce::Point<int> position);
    void wheel (juce::Point<int> position, float deltaY);

private:
    void send (juce::Point<int> position, bool buttonDown);

    TestWindow& window;
    juce::Point<int> last;
    bool down = false;
    // Event times a second apart, so that no two clicks read as a double click.
    juce::int64 time = juce::Time::currentTimeMillis();
};

//==============================================================================
// Fixture images, written once a process into a folder that ResLoader is then pointed at (its
// override variable), in both sets: "Images@1x/" at 1x and "Images/" at twice the pixels.
namespace fixture
{
    // Filmstrip of 101 square frames; frame i has red = 2 i.
    inline const juce::String filmstrip { "Knob/Test/strip.png" };
    // Dial (opaque grey) and pointer (white bar from the centre up, transparent elsewhere).
    inline const juce::String dial { "Knob/Test/dial.png" };
    inline const juce::String pointer { "Knob/Test/pointer.png" };
    // Switch faces: on blue (0, set, 120), off red (200, set, 0); 40 x 20 at 1x.
    inline const juce::String switchOn { "Switch/test-on.png" };
    inline const juce::String switchOff { "Switch/test-off.png" };
    inline const juce::String switchSquare { "Switch/test-square.png" }; // 20 x 20, on face colour
    // The meter strip under its fixed name: 23 frames, frame i has red = 10 i; 102 wide at 1x.
    inline const juce::String meter { "Meter/level.png" };
    // An empty file, and an image 5 x 3 (too small for a single frame of any strip).
    inline const juce::String emptyFile { "Bad/empty.png" };
    inline const juce::String sliver { "Bad/sliver.png" };

    constexpr int knobSize = 40;   // filmstrip frame width at 1x
    constexpr int dialSize = 60;

    // Green of every fixture pixel tells the set: 60 at 1x, 160 at 2x.
    constexpr juce::uint8 greenOfSet1x = 60, greenOfSet2x = 160;

    // Points ResLoader at the fixture folder (writing it first when needed), scale 1.
    void use();
    juce::File folder();

    // Decoding probes: the frame a pixel shows, -1 when it is no fixture frame.
    int filmstripFrameOf (juce::Colour);
    int meterFrameOf (juce::Colour);
}

// Tests drawing from the fixture images; each leaves the image set of scale 1 selected.
class FixtureTest : public ::testing::Test
{
protected:
    void SetUp() override { fixture::use(); }
    void TearDown() override;
};

// A meter of the bottom bar's size (102 x 17) at (20, 20) in a window, reading level.
ZVLevelMeter& addMeter (juce::Component& window, const std::atomic<float>& level);

// A snapshot's pixel at window coordinates (scaled by the snapshot's scale).
juce::Colour probe (const juce::Image& snapshot, float scale, juce::Point<int> windowPosition);
// How many pixels of an image, within area (in the image's pixels), are not of that colour.
int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour);

// The plain fills of the front and the other tabs, as ZorvekLookAndFeel::drawTabButton has them.
// Stated, not read from a drawn tab, so that the tab tests still catch a tab filled wrongly.
inline const juce::Colour frontTabFill { 0xff0b0b0c }, backTabFill { 0xff222222 };
// How many pixels of a snapshot, within `clear` pixels of either end of a tab drawn in it, are not
// the tab's plain fill (its leftmost column aside, which the fill leaves out): text that comes
// that close to the tab's ends.
int pixelsMarkedAtTabEnds (const juce::Image& snapshot, float scale, const juce::Component& window,
                           juce::TabBarButton& tab, int clear);

juce::File snapshotFolder();

// Writes <snapshot folder>/<name>.png.
void saveSnapshot (const juce::Image&, const juce::String& name);
}
