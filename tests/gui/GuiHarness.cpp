/*
 * Implements the shared GUI-test helpers: message-loop pumping, a desktop window and its
 * snapshots, keyboard and mouse input delivered through the window's peer, component searches,
 * pixel probes and the fixture art. Mouse keeps the last position, the button state and its own
 * event clock, and every event it makes goes through send, which sets the shared modifier state
 * before handing the event to the peer. Probes turn window coordinates into snapshot pixels by the
 * snapshot's scale. fixture::use writes the art once per process, sets ResLoader's override
 * variable to that folder and replaces the loader; FixtureTest calls it before and after each
 * test.
 */
#include "GuiHarness.h"
#include "support/WindowCapture.h"
#include "MenuDriver.h"

#include "core/Constants.h"
#include "core/ResLoader.h"
#include "core/Settings.h"

#include <cstdlib>

namespace guitest
{
// Checks done() between 5 ms slices of the dispatch loop, so it returns within about one slice of
// the condition holding; done() is asked once more at the end, so a condition met in the last
// slice still counts.
bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return done();
}

void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

//==============================================================================
TestWindow::TestWindow (int width, int height)
{
    setOpaque (true);
    setBounds (40, 40, width, height);
    addToDesktop (0);
    setVisible (true);
    toFront (false);
    // Waits (5 s by default) until the peer exists and the window shows, so peer(), events and
    // snapshots work straight after construction.
    pumpUntil ([this] { return getPeer() != nullptr && isShowing(); });
}

TestWindow::~TestWindow()
{
    // The window deletes every component added to it, which is how the tests' raw new tiles and
    // meters are freed.
    deleteAllChildren();
    removeFromDesktop();
}

juce::ComponentPeer& TestWindow::peer() const
{
    auto* p = getPeer();
    jassert (p != nullptr);
    return *p;
}

void TestWindow::paint (juce::Graphics& g)
{
    // The same colour the tests compare against as the empty window background.
    g.fillAll (juce::Colour (0xff16181c));
}

juce::Image TestWindow::snapshot (float scale, const juce::String& name)
{
    // The snapshot has the window's size times the scale: a 720 x 200 window at scale 2 gives a
    // 1440 x 400 image.
    auto image = createComponentSnapshot (getLocalBounds(), true, scale);
    if (name.isNotEmpty())
        saveSnapshot (image, name);
    return image;
}

void focusWindow (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    peer->grabFocus();
    // Waits up to 2 s for the focus and goes on either way.
    pumpUntil ([peer] { return peer->isFocused(); }, 2000);
    // The focus event itself may wait unread in the client library's queue, and the framework
    // answers it by taking the keyboard focus to the window: have it read now, not at the next
    // click.
    sendWakeMessage (reinterpret_cast<unsigned long> (peer->getNativeHandle()));
    pump (50);
}

void warpPointer (TestWindow& window, juce::Point<int> position)
{
    juce::Desktop::setMousePosition (window.localPointToGlobal (position));
}

void parkPointer()
{
    // The bottom-right pixel of all displays together, whole areas rather than user areas.
    const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    juce::Desktop::setMousePosition ({ area.getRight() - 1, area.getBottom() - 1 });
}

juce::Component* topModalComponent()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    // Index 0 is the modal component entered most recently.
    return modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
}

juce::Component* openPopup (const std::function<void()>& open)
{
    // Up to five tries: each waits up to 3 s for a modal component, then 250 ms more to see that
    // it stays; a popup that closes in that pause means open() runs again, and null comes back
    // after the fifth failure.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        open();
        if (! pumpUntil ([] { return topModalComponent() != nullptr; }, 3000))
            continue;
        pump (250);
        if (auto* popup = topModalComponent())
            return popup;
    }
    return nullptr;
}

void typeText (TestWindow& window, const juce::String& text)
{
    typeCharacters (window, text);
    // Return is sent after all the characters, through the same peer.
    window.peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pump (50);
}

void MessageBoxAnswer::timerCallback()
{
    // Polled every 20 ms; the timer stops before the click, so one answer is given per
    // MessageBoxAnswer.
    if (auto* box = dynamic_cast<juce::AlertWindow*> (topModalComponent()))
    {
        stopTimer();
        title = box->getName();
        said = box->getDescription();
        box->triggerButtonClick (button);
    }
}

void pressKey (juce::Component& target, int keyCode, int times)
{
    // A key may delete the target (closing its window); the SafePointer then ends the loop instead
    // of reaching a freed component.
    juce::Component::SafePointer<juce::Component> safe (&target);
    for (int i = 0; i < times && safe != nullptr; ++i)
    {
        if (auto* peer = safe->getPeer())
            peer->handleKeyPress (juce::KeyPress (keyCode));
        // Each key gets 20 ms of message loop, so its effect lands before the next key.
        pump (20);
    }
}

void typeCharacters (juce::Component& target, const juce::String& text)
{
    juce::Component::SafePointer<juce::Component> safe (&target);
    for (auto c : text)
        if (auto* peer = safe != nullptr ? safe->getPeer() : nullptr)
            peer->handleKeyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    pump (20);
}

namespace
{
juce::AlertWindow* alertOnDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    // Takes the first showing alert window among the desktop's top-level components.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); alert != nullptr && alert->isShowing())
            return alert;
    return nullptr;
}
}

juce::AlertWindow* waitForAlert (int timeoutMs)
{
    // The wait's result is not used; the second lookup decides what is returned.
    pumpUntil ([] { return alertOnDesktop() != nullptr; }, timeoutMs);
    return alertOnDesktop();
}

bool clickAlertButton (juce::AlertWindow& alert, const juce::String& buttonText)
{
    // Clicking the button may delete the box, so it is watched through a SafePointer.
    juce::Component::SafePointer<juce::Component> box (&alert);
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == buttonText)
        {
            const auto centre = button->getBounds().getCentre();
            sendMouse (alert, centre, false);
            sendMouse (alert, centre, true);
            sendMouse (alert, centre, false);
            // True when the box is deleted or hidden within the default 5 s.
            return pumpUntil ([&box] { return box == nullptr || ! box->isShowing(); });
        }
    return false;
}

juce::Component* findById (juce::Component& root, const juce::String& id)
{
    // A depth-first search: root first, then each child's whole subtree in child order.
    if (root.getComponentID() == id)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findById (*child, id))
            return found;
    return nullptr;
}

juce::Component* findByParamId (juce::Component& root, int id)
{
    // Components without the property are passed over; the property's value is compared as an int.
    if (const auto* value = root.getProperties().getVarPointer (QuarvoConstants::PARAM_ID); value != nullptr && (int) *value == id)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByParamId (*child, id))
            return found;
    return nullptr;
}

juce::Button* buttonNamed (juce::Component& root, const juce::String& text)
{
    // A hidden button is skipped, but the search still goes on into its children.
    if (auto* b = dynamic_cast<juce::TextButton*> (&root); b != nullptr && b->getButtonText() == text && b->isShowing())
        return b;
    for (auto* child : root.getChildren())
        if (auto* found = buttonNamed (*child, text))
            return found;
    return nullptr;
}

void clickButtonNamed (Mouse& mouse, juce::Component& root, const juce::String& text)
{
    auto* b = buttonNamed (root, text);
    ASSERT_NE (b, nullptr) << text;
    mouse.click (*b);
    pump (50);
}

void FixtureTest::TearDown()
{
    // Runs use() again so the next test finds the fixture folder and a fresh loader at scale 1.
    fixture::use();
}

ZVLevelMeter& addMeter (juce::Component& window, const std::atomic<float>& level)
{
    // The window's destructor deletes the meter.
    auto* meter = new ZVLevelMeter (&level);
    meter->setBounds (20, 20, 102, 17);
    window.addAndMakeVisible (meter);
    return *meter;
}

juce::Colour probe (const juce::Image& snapshot, float scale, juce::Point<int> p)
{
    // Example: window point (65, 115) at scale 2 reads snapshot pixel (130, 230).
    return snapshot.getPixelAt (juce::roundToInt ((float) p.x * scale), juce::roundToInt ((float) p.y * scale));
}

int pixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                ++count;
    return count;
}

int pixelsMarkedAtTabEnds (const juce::Image& snapshot, float scale, const juce::Component& window,
                           juce::TabBarButton& tab, int clear)
{
    // The expected fill follows the tab's front state at the time of the call.
    const auto fill = tab.isFrontTab() ? frontTabFill : backTabFill;
    const auto area = window.getLocalArea (&tab, tab.getLocalBounds().withTrimmedLeft (1));
    int marked = 0;
    // Two strips of width clear, one at each end: for an area from x 10 to 110 and clear 6,
    // columns 10 to 15 and 104 to 109.
    for (const auto& end : { area.withWidth (clear), area.withLeft (area.getRight() - clear) })
        marked += pixelsUnlike (snapshot, (end.toFloat() * scale).toNearestInt(), fill);
    return marked;
}

juce::File snapshotFolder()
{
    auto folder = juce::File (QUARVO_SNAPSHOT_DIR);
    folder.createDirectory();
    return folder;
}

void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    writePng (image, snapshotFolder().getChildFile (name + ".png"));
}

//==============================================================================
Mouse::~Mouse()
{
    // A Mouse destroyed with the button down releases it, so the window is not left mid-press.
    if (down)
        release();
}

juce::Point<int> Mouse::centreOf (const juce::Component& c, const TestWindow& window)
{
    return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
}

void Mouse::send (juce::Point<int> position, bool buttonDown)
{
    // As the platform's handler does: the shared modifier state first, then the event.
    auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    if (buttonDown)
        mods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    juce::ModifierKeys::currentModifiers = mods;
    last = position;
    window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
}

void Mouse::moveTo (juce::Point<int> position)
{
    send (position, down);
}

void Mouse::press (juce::Point<int> position)
{
    time += 1000;
    // A move to the new spot comes first, so the component there sees the pointer arrive before
    // the press.
    if (position != last)
        send (position, false);
    down = true;
    send (position, true);
}

void Mouse::dragTo (juce::Point<int> position)
{
    // Each step moves at most 4 pixels per axis, 10 ms apart: from (0, 0) to (10, 3) the events
    // land at (4, 3), (8, 3) and (10, 3).
    while (last != position)
    {
        const auto step = position - last;
        const auto next = last + juce::Point<int> (juce::jlimit (-4, 4, step.x), juce::jlimit (-4, 4, step.y));
        time += 10;
        send (next, true);
    }
}

void Mouse::release()
{
    time += 10;
    down = false;
    send (last, false);
}

void Mouse::click (juce::Point<int> position)
{
    press (position);
    release();
}

void Mouse::doubleClick (juce::Point<int> position)
{
    click (position);
    time += 40;
    // Setting down directly skips press()'s one-second advance: the second press comes 50 ms after
    // the first (10 for the release, 40 here).
    down = true;
    send (position, true);
    release();
}

void Mouse::wheel (juce::Point<int> position, float deltaY)
{
    // Moves first when needed; the wheel event itself carries a time 100 ms later.
    if (position != last)
        send (position, down);
    time += 100;
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    window.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), time, details);
}

//==============================================================================
namespace fixture
{
namespace
{
    juce::uint8 greenFor (int scale) { return scale == 1 ? greenOfSet1x : greenOfSet2x; }

    void write (const juce::File& root, int scale, const juce::String& name, const juce::Image& image)
    {
        auto file = root.getChildFile (scale == 1 ? "Images@1x" : "Images").getChildFile (name);
        file.getParentDirectory().createDirectory();
        // A FileOutputStream on an existing file writes at its end, so the old file is removed for
        // the PNG to replace it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    juce::Image strip (int width, int frameHeight, int frames, const std::function<juce::Colour (int)>& colour)
    {
        // Frames are stacked top to bottom: frame i fills rows i times frameHeight onward.
        juce::Image image (juce::Image::ARGB, width, frameHeight * frames, true);
        juce::Graphics g (image);
        for (int i = 0; i < frames; ++i)
        {
            g.setColour (colour (i));
            g.fillRect (0, i * frameHeight, width, frameHeight);
        }
        return image;
    }

    juce::Image solid (int w, int h, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    void writeAll (const juce::File& root)
    {
        for (int s : { 1, 2 })
        {
            const auto green = greenFor (s);
            const int k = fixture::knobSize * s;
            // Frame i has red 2 i, so the 101 frames span red 0 to 200 with blue 30, the values
            // filmstripFrameOf reads back.
            write (root, s, filmstrip, strip (k, k, 101, [green] (int i) { return juce::Colour ((juce::uint8) (2 * i), green, 30); }));

            const int d = dialSize * s;
            write (root, s, dial, solid (d, d, juce::Colour ((juce::uint8) 64, green, 64)));
            juce::Image pointerImage (juce::Image::ARGB, d, d, true);
            {
                juce::Graphics g (pointerImage);
                g.setColour (juce::Colours::white);
                g.fillRect ((float) d / 2.0f - 3.0f * (float) s, 2.0f * (float) s, 6.0f * (float) s, (float) d / 2.0f - 2.0f * (float) s);
            }
            write (root, s, pointer, pointerImage);

            write (root, s, switchOn, solid (40 * s, 20 * s, juce::Colour ((juce::uint8) 0, green, 120)));
            write (root, s, switchOff, solid (40 * s, 20 * s, juce::Colour ((juce::uint8) 200, green, 0)));
            write (root, s, switchSquare, solid (20 * s, 20 * s, juce::Colour ((juce::uint8) 0, green, 120)));

            // One sixth of the width: frames 17 pixels high at 1x and 34 at 2x; red runs from 0 to
            // 220.
            const int mw = 102 * s, mh = mw / 6;
            write (root, s, meter, strip (mw, mh, 23, [green] (int i) { return juce::Colour ((juce::uint8) (10 * i), green, 200); }));

            auto empty = root.getChildFile (s == 1 ? "Images@1x" : "Images").getChildFile (emptyFile);
            empty.getParentDirectory().createDirectory();
            // A zero-length file in each set.
            empty.replaceWithData (nullptr, 0);
            // The sliver is 5 x 3 in both sets, not scaled.
            write (root, s, sliver, solid (5, 3, juce::Colours::orange));
        }
    }
}

juce::File folder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fixture-art");
}

void use()
{
    // A function-local static, so the art is written only on the first call in a process.
    static const bool written = [] { writeAll (folder()); return true; }();
    juce::ignoreUnused (written);
    setenv (ResLoader::overrideVariable, folder().getFullPathName().toRawUTF8(), 1);
    // After the variable is set, the old loader is deleted so the next getInstance builds a new
    // one.
    ResLoader::deleteInstance();
    ResLoader::getInstance()->setScale (1.0f);
}

int filmstripFrameOf (juce::Colour c)
{
    // Rejects any pixel that is not opaque, has another blue, a green of neither set, or odd red;
    // red 84 gives frame 42.
    if (c.getAlpha() != 255 || c.getBlue() != 30 || (c.getGreen() != greenOfSet1x && c.getGreen() != greenOfSet2x)
        || c.getRed() % 2 != 0)
        return -1;
    return c.getRed() / 2;
}

int meterFrameOf (juce::Colour c)
{
    // The same test for the meter strip: red 130 with blue 200 gives frame 13.
    if (c.getAlpha() != 255 || c.getBlue() != 200 || (c.getGreen() != greenOfSet1x && c.getGreen() != greenOfSet2x)
        || c.getRed() % 10 != 0)
        return -1;
    return c.getRed() / 10;
}
}

}
