#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's two-state control: a toggle button that shows one image when on and another
// when off, fitted to its height or width and kept at its left edge. Its parameter index is the
// component property PARAM_ID; its role on a panel is `kind`.
class ZVSwitch : public juce::ToggleButton
{
public:
    // Roles (the values `kind` holds); a scope of its own keeps `Kind::channel` apart from the
    // member `channel`.
    struct Kind
    {
        enum
        {
            none = 0,
            power = 1,             // power switch of a panel
            ampParam = 2,          // sets an amplifier parameter to onValue / offValue
            channel = 3,           // selects onChannel / offChannel
            channelIndicator = 4,  // lamp of a channel; clicks do not toggle it
            powerIndicator = 5,    // lamp mirroring a pedal's power; clicks do not toggle it
            pedalParam = 6,        // sets a pedal parameter to onValue / offValue
        };
    };

    // From a catalogue element "Switch" (attributes On, Off, PosX, PosY, SizeW, SizeH, OnValue,
    // OffValue, OnChannel, OffChannel, Channel, ID); starts on.
    explicit ZVSwitch (const juce::XmlElement& element);
    // From two image names; starts off, without a parameter index.
    ZVSwitch (const juce::String& onImageName, const juce::String& offImageName);

    // PARAM_ID as an int; -1 when the property is absent.
    int getParameterId() const;

    int kind = Kind::none;
    float onValue = 0.0f;
    float offValue = 0.0f;
    int onChannel = 0;
    int offChannel = -1;
    int channel = 0;

    void paint (juce::Graphics&) override;

private:
    juce::String onImageName, offImageName;
    juce::Image onImage, offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVSwitch)
};
