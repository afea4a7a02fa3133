#include "ModuleFactories.h"

#include "../amps/Marshell800.h"

IAudioProcessor* createAmpModel (int id)
{
    switch (id)
    {
        default: return new Marshell800();
    }
}

bool ampHasOwnModel (int id)
{
    switch (id)
    {
        default: return false;
    }
}

IAudioProcessor* createProcessorById (int id)
{
    if (id > 900)
        return createAmpModel (id);
    return nullptr;
}

IAudioProcessor* createStompModel (int)
{
    return nullptr;
}

bool isKnownPedal (int id)
{
    return id == EffectID::green9 || id == EffectID::affinityBoost || id == EffectID::enhancer;
}

TapeDelay* createTapeDelay()
{
    return nullptr;
}
