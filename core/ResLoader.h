#pragma once

#include "LazyInstance.h"

#include <juce_graphics/juce_graphics.h>

// Finds the editor's installed data (model catalogue and images) and hands out images by relative
// name, from "Images@1x/" below display scale 2 and from "Images/" at scale 2 and above.
// Message thread only.
class ResLoader : public LazyInstance<ResLoader>
{
public:

    // The resource folder, ending in the separator (see locateResourceFolder).
    juce::String getResourceFolder() const;

    // A null image when the file is missing or unreadable; decoded images are shared through
    // juce::ImageCache, so repeated requests cost a lookup, not a file read.
    juce::Image getImage (const juce::String& name) const;

    void setScale (float newScale) { scale = newScale; }
    float getScale() const { return scale; }

    // The environment variable that points the editor at another resource folder (tests).
    static constexpr const char* overrideVariable = "QUARVO_RESOURCE_DIR";

    // Where the data is: the override variable when set; otherwise the installed location
    // "<common application data>/Zorvek/QuarvoAmp/" when it holds a catalogue; otherwise the
    // copy the build places in the VST3 bundle ("Contents/Resources") or beside the Standalone
    // program ("Resources"), so a fresh build runs without an install step; otherwise the
    // installed location, empty as it is.
    static juce::String locateResourceFolder();
    static juce::String installedResourceFolder();

private:
    friend class LazyInstance<ResLoader>;
    ResLoader();

    float scale = 1.0f;
    juce::String folder;
};
