#include "Settings.h"
#include "Constants.h"
#include "UserFolders.h"

juce::PropertiesFile::Options getSettingsFileOptions (const juce::String& applicationName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

std::unique_ptr<juce::ApplicationProperties> createSettingsFile()
{
    auto props = std::make_unique<juce::ApplicationProperties>();
    props->setStorageParameters (getSettingsFileOptions (QuarvoConstants::APP_ID));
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
