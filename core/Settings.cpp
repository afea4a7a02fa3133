#include "Settings.h"
#include "Constants.h"
#include "UserFolders.h"

std::unique_ptr<juce::ApplicationProperties> createSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = QuarvoConstants::APP_ID;
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    auto props = std::make_unique<juce::ApplicationProperties>();
    props->setStorageParameters (options);
    return props;
}

juce::String getPresetsFolder()
{
    const auto userData = getUserDataFolder();
    if (userData.isEmpty())
        return {};
    const auto folder = juce::File (userData).getChildFile ("Presets");
    ensureFolderExists (folder);
    return folder.getFullPathName() + juce::File::getSeparatorString();
}
