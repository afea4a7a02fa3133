#include "Settings.h"
#include "Constants.h"
#include "UserFolders.h"

#include <mutex>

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

namespace
{
std::mutex settingsWriteLock;

template <typename Setter>
bool writeOneSetting (Setter&& set)
{
    const std::lock_guard<std::mutex> lock (settingsWriteLock);
    auto settings = createSettingsFile(); // read afresh: the file as the last writer left it
    auto* file = settings->getUserSettings();
    if (file == nullptr)
        return false;
    set (*file);
    return file->saveIfNeeded();
}
}

bool writeSetting (const juce::String& key, const juce::var& value)
{
    return writeOneSetting ([&] (juce::PropertiesFile& file) { file.setValue (key, value); });
}

bool writeSetting (const juce::String& key, const juce::XmlElement& value)
{
    return writeOneSetting ([&] (juce::PropertiesFile& file) { file.setValue (key, &value); });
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
