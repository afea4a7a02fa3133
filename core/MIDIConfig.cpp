/*
 * Keeps the process-wide MIDI map in two fixed static tables, program-change mappings and
 * controller actions, built on first access and afterwards only overwritten in place through
 * atomics. getInstance builds both tables and loads the stored settings before it publishes the
 * instance pointer. loadFromXml always resets to defaults before applying what it finds, and
 * createXml writes the same layout back for saveSettings.
 */
#include "MIDIConfig.h"
#include "Constants.h"
#include "Settings.h"
#include "UserNotices.h"

#include <mutex>

ControlChangeAction::ControlChangeAction (juce::String actionName, int actionId, bool isContinuous, float minValue, float maxValue)
    : name (std::move (actionName)), id (actionId), continuous (isContinuous)
{
    min.store (minValue);
    max.store (juce::jmax (minValue, maxValue));
}

void ControlChangeAction::setRange (float newMin, float newMax) noexcept
{
    // Non-finite input (NaN or infinity) becomes 0 and the rest is clamped to 0..1; newMax is then
    // raised to newMin, so setRange (0.8, 0.3) stores 0.8..0.8.
    auto limit = [] (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; };
    newMin = limit (newMin);
    newMax = juce::jmax (newMin, limit (newMax));
    // The two bounds are separate relaxed stores, not one atomic update of the pair.
    min.store (newMin, std::memory_order_relaxed);
    max.store (newMax, std::memory_order_relaxed);
}

namespace
{
// Written with release and read with acquire in getInstance; the mutex only serialises creation,
// not the later reads.
std::atomic<MIDIConfig*> instance { nullptr };
std::mutex instanceCreation;

// Two decimals, locale-free, as the settings document stores them.
juce::String twoDecimals (float v)
{
    // %.2f rounds to two places, so 0.456 is written "0.46" and 1.0 is written "1.00".
    char buf[32];
    std::snprintf (buf, sizeof (buf), "%.2f", static_cast<double> (v));
    return buf;
}
}

std::array<ProgramChangeMapping, MIDIConfig::numPrograms>& MIDIConfig::programChanges() noexcept
{
    static std::array<ProgramChangeMapping, numPrograms> table;
    // The static array starts with every program at 0; this one-time lambda then numbers the
    // entries 0..127 so each program matches its index, and C++ runs it only once even under
    // concurrent first calls.
    static const bool numbered = []
    {
        for (int i = 0; i < numPrograms; ++i) table[static_cast<std::size_t> (i)].program = i;
        return true;
    }();
    (void) numbered;
    return table;
}

std::array<ControlChangeAction, MIDIConfig::numActions>& MIDIConfig::controlChangeActions() noexcept
{
    // The entries follow the ActionId values 1..3, but findAction searches by id, so nothing
    // depends on this order.
    static std::array<ControlChangeAction, numActions> table {
        ControlChangeAction ("Previous Preset", previousPreset, false, 0.0f, 0.0f),
        ControlChangeAction ("Next Preset", nextPreset, false, 0.0f, 0.0f),
        ControlChangeAction ("Output Volume", outputVolume, true, 0.0f, 1.0f)
    };
    return table;
}

// Double-checked creation: the fast path is a single acquire load, and the second check under the
// lock stops two threads that both saw null from making two instances.
MIDIConfig* MIDIConfig::getInstance()
{
    if (auto* p = instance.load (std::memory_order_acquire))
        return p;
    const std::lock_guard<std::mutex> lock (instanceCreation);
    if (auto* p = instance.load (std::memory_order_acquire))
        return p;
    // The tables are built and filled from the settings before the release store, so any thread
    // that sees the instance also sees the loaded values.
    programChanges();
    controlChangeActions();
    loadSettings();
    auto* created = new MIDIConfig();
    instance.store (created, std::memory_order_release);
    return created;
}

MIDIConfig::~MIDIConfig()
{
    MIDIConfig* self = this;
    // The pointer is cleared only if it still points at this object; the tables are function
    // statics and keep their values, while a later getInstance makes a new instance and reloads
    // the settings.
    instance.compare_exchange_strong (self, nullptr);
}

// Every program maps to preset 0 (recalls nothing), every action loses its controller (-1), output
// volume gets the full 0..1 range and the two preset steps get 0..0.
void MIDIConfig::setDefaults()
{
    for (auto& pc : programChanges())
        pc.presetId.store (0, std::memory_order_relaxed);
    for (auto& a : controlChangeActions())
    {
        a.ccNumber.store (-1, std::memory_order_relaxed);
        if (a.id == outputVolume) a.setRange (0.0f, 1.0f);
        else                      a.setRange (0.0f, 0.0f);
    }
}

void MIDIConfig::loadSettings()
{
    auto settings = createSettingsFile();
    std::unique_ptr<juce::XmlElement> xml;
    // No user settings file, or no MIDISettings entry in it, resets the tables to defaults rather
    // than leaving the current values.
    if (auto* file = settings->getUserSettings())
        xml = file->getXmlValue ("MIDISettings");
    if (xml != nullptr)
        loadFromXml (*xml);
    else
        setDefaults();
}

bool MIDIConfig::saveSettings()
{
    // The same key is used for report and clear, so a successful save removes an earlier failure
    // notice.
    const juce::String noticeKey { "midi-settings-save" };
    if (writeSetting ("MIDISettings", *createXml()))
    {
        UserNotices::clear (noticeKey);
        return true;
    }
    const auto file = getSettingsFileOptions (QuarvoConstants::APP_ID).getDefaultFile();
    UserNotices::report (noticeKey, "The MIDI settings could not be saved to \"" + file.getFullPathName()
                                        + "\". They work until Quarvo Amp closes, but the next start "
                                          "will not have them.");
    return false;
}

std::unique_ptr<juce::XmlElement> MIDIConfig::createXml()
{
    auto root = std::make_unique<juce::XmlElement> ("MIDISettings");
    // One PC element is written per program, 128 in all, unmapped ones included.
    auto* pcs = root->createNewChildElement ("ProgramChangeSettings");
    for (const auto& pc : programChanges())
    {
        auto* e = pcs->createNewChildElement ("PC");
        e->setAttribute ("Number", pc.program);
        e->setAttribute ("Preset", pc.presetId.load (std::memory_order_relaxed));
    }
    // Made detached and then prepended to root, which takes ownership, so ControlChangeSettings is
    // written before ProgramChangeSettings.
    auto* ccs = new juce::XmlElement ("ControlChangeSettings");
    for (const auto& a : controlChangeActions())
    {
        auto* e = ccs->createNewChildElement ("CC");
        e->setAttribute ("ParamID", a.id);
        e->setAttribute ("Number", a.ccNumber.load (std::memory_order_relaxed));
        e->setAttribute ("Min", twoDecimals (a.min.load (std::memory_order_relaxed)));
        e->setAttribute ("Max", twoDecimals (a.max.load (std::memory_order_relaxed)));
    }
    root->prependChildElement (ccs);
    return root;
}

void MIDIConfig::loadFromXml (const juce::XmlElement& element)
{
    // Entries the element lacks keep their default values; those it has overwrite them.
    setDefaults();
    if (auto* pcs = element.getChildByName ("ProgramChangeSettings"))
        for (auto* e : pcs->getChildIterator())
        {
            const int number = e->getIntAttribute ("Number");
            // Program numbers outside 0..127 are skipped, and with a duplicate number the later
            // element wins.
            if (juce::isPositiveAndBelow (number, numPrograms))
                programChanges()[static_cast<std::size_t> (number)].presetId.store (e->getIntAttribute ("Preset"), std::memory_order_relaxed);
        }
    if (auto* ccs = element.getChildByName ("ControlChangeSettings"))
        for (auto* e : ccs->getChildIterator())
        {
            // Elements with an unknown ParamID are ignored.
            auto* action = findAction (e->getIntAttribute ("ParamID"));
            if (action == nullptr)
                continue;
            // The controller number is clamped, so 200 becomes 127 and -5 becomes -1 (unassigned).
            action->ccNumber.store (juce::jlimit (-1, 127, e->getIntAttribute ("Number")), std::memory_order_relaxed);
            // A missing Min or Max attribute reads as 0.
            float mn = static_cast<float> (e->getDoubleAttribute ("Min"));
            float mx = static_cast<float> (e->getDoubleAttribute ("Max"));
            // A later minimum above the maximum pulls the minimum down to it.
            if (mn > mx) mn = mx;
            // setRange clamps into 0..1 as well, so Min 1.5 and Max 2 end up as 1..1.
            action->setRange (mn, mx);
        }
}

ControlChangeAction* MIDIConfig::findAction (int actionId) noexcept
{
    // A linear search over the three actions; null when no action has this id.
    for (auto& a : controlChangeActions())
        if (a.id == actionId)
            return &a;
    return nullptr;
}

void MIDIConfig::clearProgramChange (int program) noexcept
{
    // Stores -1 rather than 0, marking the entry as cleared; handleMessage recalls only ids above
    // 0, so neither value triggers a recall.
    if (juce::isPositiveAndBelow (program, numPrograms))
        programChanges()[static_cast<std::size_t> (program)].presetId.store (-1, std::memory_order_relaxed);
}
