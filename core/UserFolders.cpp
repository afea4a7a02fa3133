#include "UserFolders.h"

juce::String getUserDataFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    if (documents.getFullPathName().isEmpty())
        return {};
    return documents.getChildFile ("Zorvek").getChildFile ("QuarvoAmp").getFullPathName() + juce::File::getSeparatorString();
}

juce::String getImpulseResponsesFolder()
{
    const auto userData = getUserDataFolder();
    if (userData.isEmpty())
        return {};
    return juce::File (userData).getChildFile ("Impulse Responses").getFullPathName() + juce::File::getSeparatorString();
}
