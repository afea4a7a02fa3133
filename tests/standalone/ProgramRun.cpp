/*
 * Drives the standalone application inside the test process. ProgramRun creates and initialises
 * the application as its main function would. Every interaction then pumps the JUCE message loop
 * in 5 ms slices, while a VirtualScreen supplies the mouse input and close requests. runningScreen
 * is shared with pumpOnce so that each slice also lets the screen send any wake-up due to the
 * window. click and drag step the pointer with pauses between moves, and openAudioSettingsFromMenu
 * chains clicks and waits to reach the settings dialog. finish undoes construction; it runs from
 * the destructor and after a failed start.
 */
#include "ProgramRun.h"

namespace standalonetest
{
namespace
{
// Set only in the constructor, once the window has a peer, and cleared by finish. pumpOnce reads
// it on every slice.
VirtualScreen* runningScreen = nullptr;

void pumpOnce()
{
    if (runningScreen != nullptr)
        runningScreen->sendWakeIfDue();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! done() && juce::Time::getMillisecondCounter() < end)
        pumpOnce();
    // done is tested once more after the loop, so a condition met during the last slice still
    // counts as success.
    return done();
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
    while (juce::Time::getMillisecondCounter() < end)
        pumpOnce();
}

ProgramRun::ProgramRun (VirtualScreen& s) : screen (s)
{
    // As the program's main function: the framework knows it runs a standalone application.
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    juce::initialiseJuce_GUI();
    // createInstance is set before initialiseJuce_GUI. app takes over the object
    // juce_CreateApplication returns.
    app.reset (static_cast<StandaloneFilterApp*> (juce_CreateApplication()));
    // A failed initialiseApp tears everything down at once, so the window lookups below never run
    // on a half-started application.
    if (! static_cast<juce::JUCEApplicationBase&> (*app).initialiseApp())
    {
        finish();
        return;
    }
    if (auto* peer = window()->getPeer())
    {
        // Without a peer no wake target is set and runningScreen stays null, so pumpOnce sends no
        // wake-ups.
        screen.setWakeTarget (reinterpret_cast<unsigned long> (peer->getNativeHandle()));
        runningScreen = &screen;
    }
    // Waits up to 5 s for the window to show. The result is not checked, so the constructor
    // returns either way.
    pumpUntil ([this] { return window()->isShowing(); }, 5000);
}

ProgramRun::~ProgramRun()
{
    finish();
}

void ProgramRun::finish()
{
    // The screen is detached first, so pumpOnce no longer wakes a window that is going away.
    // shutdownJuce_GUI runs only while an application exists, so calling finish again only resets
    // createInstance.
    runningScreen = nullptr;
    screen.setWakeTarget (0);
    if (app != nullptr)
    {
        static_cast<juce::JUCEApplicationBase&> (*app).shutdownApp();
        app = nullptr;
        juce::shutdownJuce_GUI();
    }
    juce::JUCEApplicationBase::createInstance = nullptr;
}

ZVStandaloneFilterWindow::MainContentComponent& ProgramRun::content() const
{
    return *dynamic_cast<ZVStandaloneFilterWindow::MainContentComponent*> (window()->getContentComponent());
}

ZorvekAmpPluginAudioProcessor& ProgramRun::processor() const
{
    return *dynamic_cast<ZorvekAmpPluginAudioProcessor*> (holder().processor.get());
}

void ProgramRun::click (juce::Point<int> p)
{
    screen.moveMouseTo (p.x, p.y);
    // Each pause lets the message loop deliver the move or button change before the next one, 240
    // ms per click in all.
    pumpFor (120);
    screen.setLeftButton (true);
    pumpFor (60);
    screen.setLeftButton (false);
    pumpFor (60);
}

void ProgramRun::clickCentreOf (juce::Component& component)
{
    click (component.getScreenBounds().getCentre());
}

void ProgramRun::drag (juce::Point<int> from, juce::Point<int> to)
{
    screen.moveMouseTo (from.x, from.y);
    pumpFor (120);
    screen.setLeftButton (true);
    pumpFor (60);
    // There is one move per 4 pixels of distance, at least one: a 100-pixel drag makes 25 moves,
    // each followed by 10 ms of pumping. The multiply comes before the integer divide, so the last
    // move lands exactly on to.
    const int steps = juce::jmax (1, (int) from.getDistanceFrom (to) / 4);
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = from + (to - from) * i / steps;
        screen.moveMouseTo (p.x, p.y);
        pumpFor (10);
    }
    pumpFor (60);
    screen.setLeftButton (false);
    pumpFor (60);
}

juce::DialogWindow* ProgramRun::findAudioSettingsDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            if (dialog->getName() == "Audio Settings" && dialog->isShowing())
                return dialog;
    return nullptr;
}

juce::DialogWindow* ProgramRun::openAudioSettingsFromMenu (const std::function<void (juce::Component&)>& whileOpen)
{
    auto& bar = content().getMenuBar();
    // "Settings" is the bar's first and only menu, at its left end.
    click (bar.getScreenPosition() + juce::Point<int> (20, bar.getHeight() / 2));

    juce::Component* menu = nullptr;
    pumpUntil ([&]
    {
        // The front modal component, once it has children, is taken as the open menu.
        auto* top = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        menu = top != nullptr && top->getNumChildComponents() > 0 ? top : nullptr;
        return menu != nullptr && menu->isShowing();
    }, 5000);
    if (menu == nullptr)
        return nullptr;

    // The menu ignores a release in its first quarter second; a user is never that quick either.
    pumpFor (300);
    if (whileOpen)
        whileOpen (*menu);
    clickCentreOf (*menu->getChildComponent (0)); // "Audio Settings"

    juce::DialogWindow* dialog = nullptr;
    // The lambda stores each lookup in dialog, so the pointer found is the one returned, or null
    // after 5 s.
    pumpUntil ([&] { return (dialog = findAudioSettingsDialog()) != nullptr; }, 5000);
    return dialog;
}

void ProgramRun::requestClose()
{
    screen.requestClose (reinterpret_cast<unsigned long> (window()->getPeer()->getNativeHandle()));
}

bool ProgramRun::waitForQuit (int timeoutMs)
{
    return pumpUntil ([] { return juce::MessageManager::getInstance()->hasStopMessageBeenSent(); }, timeoutMs);
}

std::string describeDesktop()
{
    juce::String text;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        text << "window '" << c->getName() << "' " << typeid (*c).name() << (c->isShowing() ? " showing" : " hidden")
             << (c->isCurrentlyModal (false) ? " modal" : "") << "; ";
    }
    auto* modal = juce::ModalComponentManager::getInstance();
    text << modal->getNumModalComponents() << " modal";
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
        text << " " << typeid (*modal->getModalComponent (i)).name();
    return text.toStdString();
}

//==============================================================================
juce::Component* findComponent (juce::Component& root, const std::function<bool (juce::Component&)>& matches)
{
    // Depth-first and pre-order: root itself is tested before its children, children go in order,
    // and the first match is returned.
    if (matches (root))
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findComponent (*child, matches))
            return found;
    return nullptr;
}

juce::Component* findLabelledComponent (juce::Component& root, const juce::String& labelText)
{
    // The label must be showing and match the text exactly. The result is null when no such label
    // exists or nothing is attached to it.
    auto* label = dynamic_cast<juce::Label*> (findComponent (root, [&] (juce::Component& c)
    {
        auto* l = dynamic_cast<juce::Label*> (&c);
        return l != nullptr && l->getText() == labelText && l->isShowing();
    }));
    return label != nullptr ? label->getAttachedComponent() : nullptr;
}

juce::File settingsFile()
{
    return StandaloneFilterApp::getSettingsFileOptions().getDefaultFile();
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    // Both functions use the same options, so the opened file is the one settingsFile names.
    return std::make_unique<juce::PropertiesFile> (StandaloneFilterApp::getSettingsFileOptions());
}
}
