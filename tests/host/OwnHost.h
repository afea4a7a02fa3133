#pragma once

// The built VST3 in a host of the test's own, written against the VST3 SDK's interfaces alone: the
// module loaded by hand, each instance's editor embedded in an X window of the test's, and one
// host frame and Linux run loop for all of them, which the test's thread runs (as Ardour hands
// every plug-in window the same run loop and runs it on its GUI thread). The framework's editors
// do all their X and timer work through that run loop once it is attached.
#include "EmbeddedWindow.h"
#include "HostScreen.h"
#include "support/WindowCapture.h"

#include "core/ChainState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace ownhost
{
using namespace Steinberg;

// Host-side objects live in the test's own scope: a plug-in may take and drop references to them,
// but never deletes them.
template <typename First, typename... Others>
class HostObject : public First, public Others...
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return found (static_cast<First*> (this), obj);
        if (FUnknownPrivate::iidEqual (iid, First::iid))
            return found (static_cast<First*> (this), obj);
        if ((... || (FUnknownPrivate::iidEqual (iid, Others::iid) && found (static_cast<Others*> (this), obj) == kResultOk)))
            return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

private:
    template <typename Interface>
    tresult found (Interface* object, void** obj)
    {
        addRef();
        *obj = object;
        return kResultOk;
    }

    std::atomic<uint32> references { 1 };
};

class HostApplication : public HostObject<Vst::IHostApplication>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* const text = "Quarvo test host";
        for (std::size_t i = 0; i <= std::strlen (text); ++i)
            name[i] = static_cast<Vst::TChar> (text[i]);
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

// Counts the host's "parameter values changed" requests, and which of them came while the host
// was itself inside a call to the plug-in, or on another thread than the host's.
class ComponentHandler : public HostObject<Vst::IComponentHandler>
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
        {
            ++valuesChanged;
            valuesChangedDuringACall += insideACall ? 1 : 0;
            valuesChangedOnAnotherThread += std::this_thread::get_id() != hostThread ? 1 : 0;
        }
        return kResultOk;
    }

    std::thread::id hostThread = std::this_thread::get_id();
    std::atomic<bool> insideACall { false };
    std::atomic<int> valuesChanged { 0 }, valuesChangedDuringACall { 0 }, valuesChangedOnAnotherThread { 0 };
};

// The host's plug-in frame and its Linux run loop, one object for every editor. run() is the
// host's GUI loop: it waits on the registered descriptors and calls their handlers.
class HostFrame : public HostObject<IPlugFrame, Linux::IRunLoop>
{
public:
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        if (view == nullptr || size == nullptr || windows.count (view) == 0)
            return kInvalidArgument;
        resizeWindow (windows[view], size->getWidth(), size->getHeight());
        return view->onSize (size);
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& h) { return h.handler == handler; }),
                        handlers.end());
        return kResultTrue;
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers.push_back ({ handler, std::chrono::milliseconds (ms), Clock::now() + std::chrono::milliseconds (ms) });
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t.handler == handler; }),
                      timers.end());
        return kResultTrue;
    }

    int registeredDescriptors() const { return static_cast<int> (handlers.size()); }

    // Runs the loop until done() or the time is up; done() is asked between rounds.
    bool runUntil (const std::function<bool()>& done, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);
        while (! done())
        {
            if (Clock::now() >= end)
                return false;
            hostScreen().screen.sendWakeIfDue();
            runOnce();
        }
        return true;
    }
    void runFor (int ms) { runUntil ([] { return false; }, ms); }

    std::map<IPlugView*, unsigned long> windows;

private:
    using Clock = std::chrono::steady_clock;
    struct Handler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
        bool operator== (const Handler& o) const { return handler == o.handler && fd == o.fd; }
    };
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    void runOnce()
    {
        // Handlers may come and go inside a call: each is called only while still registered.
        const auto waiting = handlers;
        std::vector<pollfd> fds;
        for (const auto& h : waiting)
            fds.push_back ({ h.fd, POLLIN, 0 });
        poll (fds.data(), fds.size(), 5);
        for (std::size_t i = 0; i < fds.size(); ++i)
            if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0
                && std::find (handlers.begin(), handlers.end(), waiting[i]) != handlers.end())
                waiting[i].handler->onFDIsSet (waiting[i].fd);
        for (std::size_t i = 0; i < timers.size(); ++i)
            if (Clock::now() >= timers[i].due)
            {
                timers[i].due = Clock::now() + timers[i].interval;
                timers[i].handler->onTimer();
            }
    }

    std::vector<Handler> handlers;
    std::vector<Timer> timers;
};

// The plug-in's module, loaded as a host loads a VST3 on Linux.
class PluginModule
{
public:
    PluginModule()
    {
        const juce::File bundle (QUARVO_VST3_PATH);
        const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        const auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        const auto getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        if (entry == nullptr || getFactory == nullptr || exit == nullptr || ! entry (handle))
            return;
        factory = getFactory();
        for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (effectClass, info.cid, sizeof (TUID));
                hasEffect = true;
            }
        }
    }
    ~PluginModule()
    {
        if (factory != nullptr)
            factory->release();
        if (exit != nullptr)
            exit();
        if (handle != nullptr)
            dlclose (handle);
    }

    bool ready() const { return hasEffect; }

    template <typename Interface>
    Interface* create (const TUID cid)
    {
        void* object = nullptr;
        return factory->createInstance (cid, Interface::iid, &object) == kResultOk ? static_cast<Interface*> (object) : nullptr;
    }

    TUID effectClass {};

private:
    void* handle = nullptr;
    bool (*exit)() = nullptr;
    IPluginFactory* factory = nullptr;
    bool hasEffect = false;
};

// One instance as a host sets it up: component and controller initialised and connected,
// the controller given the component's state, processing on at 48 kHz.
class Instance
{
public:
    Instance (PluginModule& module, HostApplication& host, ComponentHandler& handler)
    {
        component = module.create<Vst::IComponent> (module.effectClass);
        if (component == nullptr || component->initialize (&host) != kResultOk)
            return;
        TUID controllerClass {};
        if (component->getControllerClassId (controllerClass) != kResultOk)
            return;
        controller = module.create<Vst::IEditController> (controllerClass);
        if (controller == nullptr || controller->initialize (&host) != kResultOk)
            return;
        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
        if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
            return;
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
        controller->setComponentHandler (&handler);
        giveControllerTheState();

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 256, 48000.0 };
        processor->setupProcessing (setup);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        component->setActive (true);
        processor->setProcessing (true);
        ok = true;
    }

    ~Instance()
    {
        closeEditor();
        if (processor != nullptr)
        {
            processor->setProcessing (false);
            processor->release();
        }
        if (component != nullptr)
            component->setActive (false);
        if (controller != nullptr)
            controller->setComponentHandler (nullptr);
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        for (auto* point : { componentPoint, controllerPoint })
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    // The editor in a new top-level window at `position`, attached through the host's frame.
    bool openEditor (HostFrame& frame, juce::Point<int> position)
    {
        view = controller->createView (Vst::ViewType::kEditor);
        if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return false;
        ViewRect size;
        view->getSize (&size);
        window = createTopLevelWindow ({ position.x, position.y, size.getWidth(), size.getHeight() });
        frame.windows[view] = window;
        view->setFrame (&frame);
        return window != 0 && view->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) == kResultTrue;
    }

    // As a host closes a plug-in window: the editor removed and released, then its window (unless
    // the host destroyed that already).
    void closeEditor()
    {
        if (view == nullptr)
            return;
        view->removed();
        view->setFrame (nullptr);
        view->release();
        view = nullptr;
        if (window != 0)
            destroyWindow (window);
        window = 0;
    }

    // One block of silence while the host's transport plays.
    void process()
    {
        std::vector<float> left (256), right (256), outLeft (256), outRight (256);
        float* in[] = { left.data(), right.data() };
        float* out[] = { outLeft.data(), outRight.data() };
        Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = in;
        output.channelBuffers32 = out;
        Vst::ProcessContext context {};
        context.sampleRate = 48000.0;
        context.state = Vst::ProcessContext::kPlaying;
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.numSamples = 256;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.processContext = &context;
        processor->process (data);
    }

    juce::MemoryBlock componentState()
    {
        MemoryStream stream;
        component->getState (&stream);
        return { stream.getData(), static_cast<std::size_t> (stream.getSize()) };
    }

    // What a host does after it gave the component a state, and when it loads one.
    void giveControllerTheState()
    {
        auto state = componentState();
        MemoryStream stream (state.getData(), static_cast<TSize> (state.getSize()));
        controller->setComponentState (&stream);
    }

    std::unique_ptr<ChainState> chainState()
    {
        const auto state = componentState();
        const auto xml = chainText::readStateBlock (state.getData(), static_cast<int> (state.getSize()));
        return xml != nullptr ? ChainState::fromXml (*xml) : nullptr;
    }

    bool ok = false;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    IPlugView* view = nullptr;
    unsigned long window = 0;
};

class OwnHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (hostScreen().ready) << hostScreen().error;
        module = std::make_unique<PluginModule>();
        ASSERT_TRUE (module->ready()) << "cannot load " << QUARVO_VST3_PATH;
    }
    void TearDown() override
    {
        hostScreen().screen.setWakeTarget (0);
    }

    std::unique_ptr<Instance> makeInstance()
    {
        auto instance = std::make_unique<Instance> (*module, host, handler);
        return instance->ok ? std::move (instance) : nullptr;
    }

    // Runs the host's loop until the editor has drawn itself in its window.
    bool waitForEditor (Instance& instance)
    {
        return frame.runUntil ([&] { return countColours (captureFirstChildWindow (instance.window)) > 100; }, 10000);
    }

    // A click of the left button at a point of the instance's editor, the host's loop running
    // between the pointer's steps as a user's would.
    void clickEditor (Instance& instance, juce::Point<int> at)
    {
        auto& screen = hostScreen().screen;
        const auto origin = firstChildWindowScreenPosition (instance.window);
        screen.moveMouseTo (origin.x + at.x, origin.y + at.y);
        frame.runFor (30);
        screen.setLeftButton (true);
        frame.runFor (60);
        screen.setLeftButton (false);
    }

    HostApplication host;
    ComponentHandler handler;
    HostFrame frame;
    std::unique_ptr<PluginModule> module;
};
}
