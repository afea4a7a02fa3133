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

bool ensureFolderExists (const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    // A parent made by another thread between our check and our mkdir fails this attempt with
    // "exists" and leaves the child unmade; the next attempt finds the parent and goes on.
    for (int attempt = 0; attempt < 8 && ! folder.isDirectory(); ++attempt)
        folder.createDirectory();
    return folder.isDirectory();
}
