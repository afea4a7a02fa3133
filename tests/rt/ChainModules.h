#pragma once

#include "dsp/IAudioProcessor.h"

#include <memory>
#include <string>
#include <vector>

struct NamedModule
{
    std::string name;
    std::unique_ptr<IAudioProcessor> module;
};

// Every module the chain can hold, as the chain holds it (amplifiers, gate and pedals in their
// two-instance holders): each amplifier with a model of its own plus the default one, the gate,
// the pedals, the equaliser, the tape delay and the reverb. Identifiers the factories do not
// build yet are left out.
std::vector<NamedModule> chainModules();

// Prepares a module at rate with every knob at 0.5, not bypassed.
void prepareAtHalf (IAudioProcessor& m, float rate);
