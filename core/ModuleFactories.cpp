#include "ModuleFactories.h"

#include "../amps/Marshell800.h"
#include "../dsp/TapeDelay.h"

// Model headers, one block per family.
// -- passive tone-stack family

// -- bass, linear and two-path models

// -- multi-channel amplifiers

// -- custom and loaded tone stacks

// -- effect modules and pedals
#include "../dsp/AffinityBoost.h"
#include "../dsp/DER_Oruvuvedo.h"
#include "../dsp/EQ.h"
#include "../dsp/Enhancer.h"
#include "../dsp/Green9.h"

namespace
{
template <class T>
IAudioProcessor* make() { return new T(); }

struct AmpEntry
{
    int id;
    IAudioProcessor* (*create)();
};

// Every amplifier identifier with a model of its own; all others give Marshell800.
const AmpEntry kAmpModels[] = {
    // -- passive tone-stack family

    // -- bass, linear and two-path models

    // -- multi-channel amplifiers

    // -- custom and loaded tone stacks

    { 0, nullptr }
};

const AmpEntry* findAmp (int id)
{
    for (const AmpEntry* e = kAmpModels; e->create != nullptr; ++e)
        if (e->id == id)
            return e;
    return nullptr;
}
}

IAudioProcessor* createAmpModel (int id)
{
    if (const auto* e = findAmp (id))
        return e->create();
    return new Marshell800();
}

bool ampHasOwnModel (int id)
{
    return findAmp (id) != nullptr;
}

IAudioProcessor* createProcessorById (int id)
{
    if (id > 900)
        return createAmpModel (id);
    // -- effect modules: -1 equaliser, -2 noise gate
    if (id == EffectID::equaliser)
        return new EQ();
    if (id == EffectID::noiseGate)
        return new DER_Oruvuvedo();
    return nullptr;
}

IAudioProcessor* createStompModel (int id)
{
    switch (id)
    {
        // -- pedals: 3, 29, 1002
        case EffectID::green9: return new Green9();
        case EffectID::affinityBoost: return new AffinityBoost();
        case EffectID::enhancer: return new Enhancer();
        default: return nullptr;
    }
}

bool isKnownPedal (int id)
{
    return id == EffectID::green9 || id == EffectID::affinityBoost || id == EffectID::enhancer;
}

TapeDelay* createTapeDelay()
{
    // -- tape delay
    return new TapeDelay();
}
