#pragma once

// A stand-in for the desktop's browser launcher: a script that appends to a file what a shell
// command of its own prints (when given one), then its argument count and arguments; installed
// through the launcher's test seam for the life of the object. For test executables that link
// the editor library.

#include "gui/WebLinks.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <thread>

struct FakeBrowser
{
    explicit FakeBrowser (const juce::String& alsoRecord = {})
    {
        script.replaceWithText ("#!/bin/sh\n"
                                + (alsoRecord.isNotEmpty() ? alsoRecord + " > '" + extra.getFullPathName() + "'\n" : juce::String())
                                + "{ cat '" + extra.getFullPathName() + "' 2>/dev/null; printf '%s\\n' \"$#\" \"$@\"; } >> '"
                                + record.getFullPathName() + "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        WebLinks::setBrowserProgramForTesting (script.getFullPathName());
    }
    ~FakeBrowser()
    {
        WebLinks::setBrowserProgramForTesting ({});
        folder.deleteRecursively();
    }

    // What the stand-in recorded once it holds `expected` (waits for the start, which is not
    // waited for by the launcher).
    juce::String recordedOnceItHolds (const juce::String& expected) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! record.loadFileAsString().contains (expected) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        return record.loadFileAsString();
    }

    // Made with a name no other stand-in, in this process or another, can take between the
    // choice and the making.
    static juce::File makeFolder()
    {
        auto name = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("browser-XXXXXX").getFullPathName().toStdString();
        if (mkdtemp (name.data()) == nullptr)
            throw std::runtime_error ("no folder for the stand-in browser: " + name);
        return juce::File (name);
    }

    juce::File folder { makeFolder() };
    juce::File script { folder.getChildFile ("fake-browser") };
    juce::File record { folder.getChildFile ("started.txt") };
    juce::File extra { folder.getChildFile ("extra.txt") };
    juce::File trap { folder.getChildFile ("pwned") };
};
