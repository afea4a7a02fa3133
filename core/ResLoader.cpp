/*
 * Works out the resource folder once, when the loader is built, and builds image paths from it.
 * The search order is an absolute override path, then the installed location if it holds the
 * catalogue, then a Resources folder next to the running binary, and finally the installed
 * location even without a catalogue. Every folder it returns ends in exactly one separator, so
 * relative names can be appended directly.
 */
#include "ResLoader.h"

namespace
{
    const char* const catalogueFileName = "QuarvoAmp.xml";

    // Trailing separators are trimmed and one is added back, so "/a/b" and "/a/b/" both become
    // "/a/b/".
    juce::String withSeparator (const juce::File& f)
    {
        return f.getFullPathName().trimCharactersAtEnd (juce::File::getSeparatorString())
               + juce::File::getSeparatorString();
    }
}

ResLoader::ResLoader() : folder (locateResourceFolder()) {}

juce::String ResLoader::getResourceFolder() const
{
    return folder;
}

juce::Image ResLoader::getImage (const juce::String& name) const
{
    const juce::String set = scale < 2.0f ? "Images@1x/" : "Images/";
    return juce::ImageCache::getFromFile (juce::File (folder + set + name));
}

juce::String ResLoader::installedResourceFolder()
{
    return withSeparator (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                              .getChildFile ("Zorvek").getChildFile ("QuarvoAmp"));
}

juce::String ResLoader::locateResourceFolder()
{
    const auto overridden = juce::SystemStats::getEnvironmentVariable (overrideVariable, {});
    // An empty or relative value falls through to the installed-location check.
    if (overridden.isNotEmpty() && juce::File::isAbsolutePath (overridden))
        return withSeparator (juce::File (overridden));

    const auto installed = installedResourceFolder();
    if (juce::File (installed + catalogueFileName).existsAsFile())
        return installed;

    // In a plug-in this is the shared library inside the bundle, in the Standalone the program.
    const auto binaryFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                  .getParentDirectory();
    // The sibling is tried before the child; the first folder that holds the catalogue wins.
    for (const auto& candidate : { binaryFolder.getSiblingFile ("Resources"),
                                   binaryFolder.getChildFile ("Resources") })
        if (candidate.getChildFile (catalogueFileName).existsAsFile())
            return withSeparator (candidate);

    // Nothing held a catalogue, so getImage returns null images until one is installed.
    return installed;
}
