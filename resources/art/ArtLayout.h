#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The one table that places every control of a model's face. The catalogue writer turns it into
// the panel elements and the face painter prints each control's label from the same entries, so
// a label always sits under the control the editor draws.
namespace art
{
// The look of a model: materials, plate, knob style and badge.
enum class Family
{
    tweed, blackface, silverface, chime, plexi, brit800, citrus, boutique, custom,
    usHighGain, deHighGain, bassHead, flipTop, solidState
};

enum class ControlKind
{
    knob,           // a filmstrip knob (amplifier or pedal parameter)
    paramSwitch,    // a two-way toggle setting a parameter to 1 or 0
    powerSwitch,    // the panel's power switch
    channelButton,  // one of a radio group of channel buttons
    channelLamp,    // the lamp above a channel button
    powerLamp       // a pedal's status lamp (mirrors its footswitch)
};

struct Control
{
    ControlKind kind;
    int param = -1;                 // parameter index (knobs, parameter switches)
    int channel = -1;               // channel buttons and lamps
    juce::String label;             // printed under the control (empty: none)
    juce::Rectangle<int> bounds;    // in face pixels at scale 1
    juce::String image;             // knob filmstrip
    juce::String onImage, offImage; // switches
};

// One model as the catalogue lists it and the generator paints it.
struct ModelLayout
{
    int id = 0;
    int type = 0;                   // 1 amplifier, 2 cabinet, 3 pedal
    juce::String name;              // display name
    juce::String subType;           // amplifiers: Clean, Crunch, Hi-Gain, Bass
    Family family = Family::blackface;
    int width = 0, height = 0;      // face size at scale 1
    juce::String background, backgroundOn, thumbnail;
    std::vector<Control> controls;

    // Cabinets
    juce::String speakers;          // "4x12" and the like, from the cabinet's impulse response
    int grille = 0;                 // grille cloth and tolex variant
    bool darkCaptions = false;      // the cabinet panel draws black captions on this face

    // Pedals: top of the printed name
    int nameTop = 0;

    // Knob group captions (split-channel amplifiers): row caption and its y
    std::vector<std::pair<juce::String, int>> rowCaptions;
};

struct KnobStyle
{
    juce::String image;   // filmstrip name
    int size;             // pixels at scale 1
};

// Every model the factories know, in catalogue order: amplifiers, cabinets, pedals. Built from
// the models themselves (knob counts, names, channels) and the design table.
std::vector<ModelLayout> buildModelLayouts();

// Face and thumbnail sizes
constexpr int ampWidth = 800, ampHeight = 345;
constexpr int cabWidth = 800, cabHeight = 345;
constexpr int pedalWidth = 230, pedalHeight = 340;
constexpr int thumbHeight = 53;     // tiles and grid cells are 53 pixels high

// Filmstrip frames of every knob
constexpr int knobFrames = 101;

// The knob label text for a parameter name ("Master Volume" -> "MASTER").
juce::String knobLabel (const juce::String& parameterName, Family family);
}
