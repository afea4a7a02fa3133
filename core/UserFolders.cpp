#include "UserFolders.h"

juce::String getUserDataFolder()
{
    const auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    return docs.getChildFile ("Zorvek").getChildFile ("QuarvoAmp").getFullPathName() + "/";
}

juce::String getImpulseResponsesFolder()
{
    return getUserDataFolder() + "Impulse Responses/";
}
