// The built VST3 in the test's own host (OwnHost.h), with editors that come and go on one shared
// run loop, and state loads while an editor is open.
#include "OwnHost.h"

using namespace ownhost;

// Ardour hands every plug-in window one run loop. When one editor goes (its window closed, or its
// instance deleted from the mixer strip), every other editor must stay attached to that loop: it
// still repaints, and a click on it still reaches the plug-in.
TEST_F (OwnHost, AnEditorThatGoesLeavesTheOthersOnTheSharedRunLoop)
{
    for (const bool releaseTheInstance : { false, true })
    {
        SCOPED_TRACE (releaseTheInstance ? "the first instance released" : "the first editor closed");
        auto first = makeInstance();
        auto second = makeInstance();
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        ASSERT_TRUE (first->openEditor (frame, { 0, 0 }));
        ASSERT_TRUE (second->openEditor (frame, { 400, 380 }));
        ASSERT_TRUE (waitForEditor (*first));
        ASSERT_TRUE (waitForEditor (*second));
        EXPECT_GT (frame.registeredDescriptors(), 0);

        if (releaseTheInstance)
            first = nullptr;
        else
            first->closeEditor();
        EXPECT_GT (frame.registeredDescriptors(), 0) << "the other editor's event handlers were unregistered";

        // The delay's power switch in the second editor's bottom bar: the click changes the
        // plug-in's state and the switch is drawn anew.
        auto& screen = hostScreen().screen;
        screen.setWakeTarget (firstChildWindow (second->window));
        const juce::Rectangle<int> switchArea (339 - 24, 578 - 24, 48, 48);
        frame.runFor (300);
        const auto before = captureFirstChildWindow (second->window).getClippedImage (switchArea).createCopy();
        const bool delayWasOff = second->chainState()->delayBypass.get();

        clickEditor (*second, switchArea.getCentre());
        EXPECT_TRUE (frame.runUntil ([&] { return second->chainState()->delayBypass.get() != delayWasOff; }, 5000))
            << "the click did not reach the remaining editor";
        const auto redrawn = [&]
        {
            const auto now = captureFirstChildWindow (second->window);
            return now.isValid() && ! sameImages (now.getClippedImage (switchArea).createCopy(), before);
        };
        EXPECT_TRUE (frame.runUntil (redrawn, 5000)) << "the remaining editor did not repaint its switch";
        writePng (captureFirstChildWindow (second->window),
                  juce::File (QUARVO_SNAPSHOT_DIR).getChildFile ("vst3-shared-run-loop-editor.png"));

        screen.setWakeTarget (0);
        first = nullptr;
        second = nullptr;
    }
}

// A host loading a state calls setComponentState, maybe holding a lock that its answer to
// "parameter values changed" takes again (Ardour 7.3 loading a preset). The plug-in asks for that
// answer only when a value did change, and only once the call has returned: on the host's own
// thread, through its run loop, while the editor is open.
TEST_F (OwnHost, AStateLoadAsksTheHostToReadValuesOnlyWhenOneChangedAndAfterTheCall)
{
    auto instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->openEditor (frame, { 0, 0 }));
    ASSERT_TRUE (waitForEditor (*instance));

    Vst::ParamID bypass = Vst::kNoParamId;
    for (int32 i = 0; i < instance->controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (instance->controller->getParameterInfo (i, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
            bypass = info.id;
    }
    ASSERT_NE (bypass, Vst::kNoParamId);

    const auto loadState = [&]
    {
        handler.insideACall = true;
        instance->giveControllerTheState();
        handler.insideACall = false;
    };

    // The state the plug-in already has: nothing to tell.
    frame.runFor (300);
    handler.valuesChanged = 0;
    loadState();
    frame.runFor (500);
    EXPECT_EQ (handler.valuesChanged, 0);

    // While the host plays, its Bypass reached the controller but not yet the processor: the
    // state load puts the controller back to what plays, and the host hears of it afterwards.
    instance->process();
    instance->controller->setParamNormalized (bypass, 1.0);
    loadState();
    EXPECT_EQ (instance->controller->getParamNormalized (bypass), 0.0);
    EXPECT_TRUE (frame.runUntil ([&] { return handler.valuesChanged > 0; }, 5000));
    frame.runFor (300);
    EXPECT_EQ (handler.valuesChanged, 1);
    EXPECT_EQ (handler.valuesChangedDuringACall, 0);
    EXPECT_EQ (handler.valuesChangedOnAnotherThread, 0);
}
