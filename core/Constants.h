#pragma once

#include <juce_core/juce_core.h>

// Named values shared by the processor, the editor, the preset store, the settings file and
// the update check. A control built in one file is recognised in another by one string.
namespace QuarvoConstants
{
inline const juce::String APP_ID { "QuarvoAmp" };
inline const juce::String ALLOWED_NAME_CHARACTERS { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz _-1234567890" };
constexpr int MAX_NAME_LENGTH = 128;
inline const juce::String SAVE_PRESET_COMBOBOX_NAME { "save_preset_combobox_name" };
inline const juce::Identifier PARAM_ID { "PARAM_ID" };
inline const juce::String CHECK_UPDATE_TIME_KEY { "CheckUpdateTime" };

inline const juce::String PRESETS_DB_FILE_NAME { "Presets.db" };
inline const juce::String DB_INFO_TABLE { "db_info" };
inline const juce::String PRESETS_TABLE { "presets" };

// The update service's address: the base below unless the settings file names another under
// UPDATE_SERVICE_KEY (an empty value turns the check off). The default lies in a reserved
// domain, so an unconfigured build asks nobody.
inline const juce::String WEB_SERVICE_BASE_URL { "https://updates.zorvek.example/" };
inline const juce::String CHECK_UPDATE_PATH { "Api/check_update" };
inline const juce::String CHECK_UPDATE_URL { WEB_SERVICE_BASE_URL + CHECK_UPDATE_PATH };
inline const juce::String UPDATE_SERVICE_KEY { "UpdateServiceAddress" };
// Replies longer than this are refused: the service answers with a few hundred bytes.
constexpr int MAX_UPDATE_REPLY_BYTES = 8192;
// The maker's web pages: the site (also the download page when a reply names none) and help.
inline const juce::String WEB_SITE_URL { "https://www.zorvek.example/" };
inline const juce::String HELP_CENTER_URL { WEB_SITE_URL + "SupportList.php?c_id=21" };
inline const juce::String PRODUCT_ID { "1" };
inline const juce::String VERSION_CODE { "65792" };
inline const juce::String PLATFORM_CODE { "2" };
inline const juce::Identifier JSON_KEY_CODE { "code" };
inline const juce::Identifier JSON_KEY_MSG { "msg" };
inline const juce::Identifier JSON_KEY_DATA { "data" };

// Component identifiers: each value is its own name.
#define QUARVO_COMPONENT_ID(name) inline const juce::String name { #name }
QUARVO_COMPONENT_ID (ID_BTN_PRESET_SAVE);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS_OK);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_SAVE_AS_CANCEL);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_DELETE);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_PREVIOUS);
QUARVO_COMPONENT_ID (ID_BTN_PRESET_NEXT);
QUARVO_COMPONENT_ID (ID_BTN_LOAD_IR);
QUARVO_COMPONENT_ID (ID_BTN_AMP_POWER);
QUARVO_COMPONENT_ID (ID_BTN_IRLOADER_POWER);
QUARVO_COMPONENT_ID (ID_BTN_STOMP_POWER);
QUARVO_COMPONENT_ID (ID_BTN_DELAY_POWER);
QUARVO_COMPONENT_ID (ID_BTN_REVERB_POWER);
QUARVO_COMPONENT_ID (ID_BTN_NOISE_GATE_SWITCH);
QUARVO_COMPONENT_ID (ID_BTN_INFO);
QUARVO_COMPONENT_ID (ID_BTN_MIDI_SETTINGS);
QUARVO_COMPONENT_ID (ID_BAR_BTN_MIDI_PC);
QUARVO_COMPONENT_ID (ID_BAR_BTN_MIDI_CC);
QUARVO_COMPONENT_ID (SLIDER_ID_MIDI_SETTINGS);
#undef QUARVO_COMPONENT_ID
}
