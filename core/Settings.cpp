#include "Settings.h"
#include "CompleteFiles.h"
#include "Constants.h"
#include "UserFolders.h"
#include "UserNotices.h"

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

namespace
{
// Orders the plug-in settings file's users in this process: a check for damage and its rename
// against each other, and each write's reload-change-save against the others.
std::recursive_mutex settingsFileLock;
}

juce::File keepAsideIfDamaged (juce::PropertiesFile& settings)
{
    const auto file = settings.getFile();
    // An empty file holds nothing to lose; the next save simply fills it.
    if (settings.isValidFile() || ! file.existsAsFile() || file.getSize() == 0)
        return {};

    const auto kept = CompleteFiles::moveAside (file);
    if (kept == juce::File())
    {
        // Another program moved or replaced it in between: read what is there now.
        if (! file.existsAsFile())
            settings.reload();
        else
            UserNotices::report ("damaged-settings:" + file.getFullPathName(),
                                 "The settings file \"" + file.getFullPathName()
                                     + "\" could not be read, and it could not be moved aside either. "
                                       "Quarvo Amp uses its default settings for now.");
        return {};
    }

    settings.reload(); // no file now: an empty, valid set
    UserNotices::report ("damaged-settings:" + file.getFullPathName(),
                         "The settings file \"" + file.getFullPathName()
                             + "\" could not be read (it may have been edited by hand), so Quarvo Amp "
                               "starts with fresh settings. The old file was kept as \""
                             + kept.getFullPathName() + "\".");
    return kept;
}

std::unique_ptr<juce::ApplicationProperties> createSettingsFile()
{
    auto props = std::make_unique<juce::ApplicationProperties>();
    props->setStorageParameters (getSettingsFileOptions (QuarvoConstants::APP_ID));
    const std::lock_guard<std::recursive_mutex> lock (settingsFileLock);
    if (auto* file = props->getUserSettings())
        keepAsideIfDamaged (*file);
    return props;
}

namespace
{
template <typename Setter>
bool writeOneSetting (Setter&& set)
{
    const std::lock_guard<std::recursive_mutex> lock (settingsFileLock);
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
