#pragma once

// Turns a factory preset row into a chain record: the amplifier voicing lands on the model's own
// knob names, so each knob map holds exactly the model's knobs.

#include "FactoryPresetTable.h"

#include "core/ChainState.h"
#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "dsp/TapeDelay.h"

#include <memory>

namespace factorypresets
{
// The voicing value a knob of this name takes; `matched` is false for a knob no role covers.
inline float voicingFor (const AmpVoicing& v, juce::String name, bool& matched)
{
    name = name.toLowerCase().trim();
    matched = true;
    float value = -1.0f;
    if (name.startsWith ("preamp") || name.contains ("gain") || name == "drive")
        value = v.gain;
    else if (name.contains ("master") || name == "volume")
        value = v.master;
    else if (name.startsWith ("bass"))
        value = v.bass;
    else if (name.startsWith ("mid"))
        value = v.middle;
    else if (name.startsWith ("treble"))
        value = v.treble;
    else if (name.startsWith ("presence"))
        value = v.presence;
    else if (name.startsWith ("tone"))
        value = v.tone;
    else
        matched = false;
    return value < 0.0f ? 0.5f : value;
}

inline juce::String parameterName (const IAudioProcessor& m, int index)
{
    char text[kMaxParameterNameLength + 1] = {};
    m.getParameterName (index, text);
    return juce::String (text);
}

// Fills state from row; the names of amplifier knobs no role covers (kept at their defaults)
// go to unmatched when given.
inline void fillState (const Row& row, ChainState& state, juce::StringArray* unmatched = nullptr)
{
    state.ampId = row.ampId;
    state.ampChannel = row.ampChannel;
    state.cabId = row.cabId;
    state.pedalId = row.pedalId;
    state.ampBypass = false;
    state.cabBypass = false;
    state.pedalBypass = row.pedalBypass != 0;
    state.delayBypass = row.delayBypass != 0;
    state.reverbBypass = row.reverbBypass != 0;
    state.reverbMix = row.reverbMix;
    state.midiChannel = -1;

    const std::unique_ptr<IAudioProcessor> amp (createAmpModel (row.ampId));
    state.ampKnobs.clear();
    for (int i = 0; i < amp->getNumParameters(); ++i)
    {
        bool matched = false;
        const float v = voicingFor (row.amp, parameterName (*amp, i), matched);
        state.ampKnobs.set (i, matched ? v : amp->getDefaultParameter (i));
        if (! matched && unmatched != nullptr)
            unmatched->add (juce::String (row.ampId) + ": " + parameterName (*amp, i));
    }

    const std::unique_ptr<IAudioProcessor> pedal (createStompModel (row.pedalId));
    const float pedalValues[] = { row.pedal.a, row.pedal.b, row.pedal.c, row.pedal.d };
    state.pedalKnobs.clear();
    for (int i = 0; pedal != nullptr && i < pedal->getNumParameters(); ++i)
    {
        const float v = i < 4 ? pedalValues[i] : -1.0f;
        state.pedalKnobs.set (i, v < 0.0f ? pedal->getDefaultParameter (i) : v);
    }

    state.cabKnobs.clear();
    state.cabKnobs.set (0, row.cabPresenceDb);
    state.cabKnobs.set (1, row.cabLowPassHz);
    state.cabKnobs.set (2, row.cabHighPassHz);

    state.delayKnobs.clear();
    state.delayKnobs.set (0, row.delayTime);
    state.delayKnobs.set (1, row.delayFeedback);
    state.delayKnobs.set (2, row.delayMix);
}
}
