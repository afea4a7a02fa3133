#pragma once

#include "../dsp/IAudioProcessor.h"

class TapeDelay;

// One integer space for every model of the chain.
namespace EffectID
{
    constexpr int noiseGate = -2;      // createProcessorById only
    constexpr int equaliser = -1;      // createProcessorById only
    constexpr int userImpulseResponse = -1; // as a cabinet identifier
    constexpr int defaultAmp = 901;
    constexpr int firstAmp = 901, lastAmp = 935;
    constexpr int firstCabinet = 801, lastCabinet = 821, defaultCabinet = 810;
    constexpr int green9 = 3, affinityBoost = 29, enhancer = 1002;
    constexpr int defaultPedal = enhancer;
}

// Each returns a new module that the caller owns, with its constructor values.
IAudioProcessor* createProcessorById (int id);   // -1 EQ, -2 noise gate, above 900 an amplifier, else null
IAudioProcessor* createAmpModel (int id);        // never null: unknown identifiers give Marshell800
IAudioProcessor* createStompModel (int id);      // 3, 29, 1002, else null
TapeDelay* createTapeDelay();

// True when createAmpModel builds a model of its own for id (not the default fallback).
bool ampHasOwnModel (int id);
// True for the pedal identifiers createStompModel knows.
bool isKnownPedal (int id);
