/*
 * Maps numeric identifiers to newly allocated DSP processors: amplifier ids through a table ended
 * by a null entry, effect modules and pedals through direct comparisons, and the tape delay with
 * no id at all. Each object comes from new and is handed back as a raw pointer; nothing here keeps
 * or deletes it.
 */
#include "ModuleFactories.h"

#include "../amps/Marshell800.h"
#include "../dsp/TapeDelay.h"

// Model headers, one block per family.
// -- passive tone-stack family
#include "../amps/Tweed5E3.h"
#include "../amps/JTM45.h"
#include "../amps/Bassman.h"
#include "../amps/MatchlessCheiftainReverb.h"
#include "../amps/Soldano.h"
#include "../amps/FenderBlackface.h"
#include "../amps/JCM900.h"

// -- bass, linear and two-path models
#include "../amps/AmpegSVT.h"
#include "../amps/AmpageFlip.h"
#include "../amps/RolandJC120.h"
#include "../amps/SuperbDual.h"
#include "../amps/VoxAC30.h"
#include "../amps/VoxyBass.h"

// -- multi-channel amplifiers
#include "../amps/CarvinLegacy.h"
#include "../amps/EnglPowerball.h"
#include "../amps/EnglSavage120.h"
#include "../amps/MesaF100.h"

// -- custom and loaded tone stacks
#include "../amps/OrangeAD30.h"
#include "../amps/DR103.h"
#include "../amps/MarshallSLP.h"
#include "../amps/Torrid51.h"
#include "../amps/Friedman100HBE.h"
#include "../amps/BogerShiva.h"
#include "../amps/DiezelVH4.h"
#include "../amps/Rectifier.h"

// -- effect modules and pedals
#include "../dsp/AffinityBoost.h"
#include "../dsp/DER_Oruvuvedo.h"
#include "../dsp/EQ.h"
#include "../dsp/Enhancer.h"
#include "../dsp/Green9.h"

namespace
{
// Each instantiation is a plain function the table can hold as a pointer.
template <class T>
IAudioProcessor* make() { return new T(); }

// A null create marks the end of the table.
struct AmpEntry
{
    int id;
    IAudioProcessor* (*create)();
};

// Every amplifier identifier with a model of its own; all others give Marshell800.
const AmpEntry kAmpModels[] = {
    // -- passive tone-stack family
    { 903, make<Tweed5E3> },
    { 904, make<JTM45> },
    { 905, make<Bassman> },
    { 906, make<MatchlessCheiftainReverb> },
    { 907, make<Soldano> },
    { 908, make<FenderBlackface> },
    { 918, make<JCM900> },

    // -- bass, linear and two-path models
    { 902, make<VoxAC30> },
    { 917, make<SuperbDual> },
    { 923, make<RolandJC120> },
    { 926, make<AmpegSVT> },
    { 932, make<AmpageFlip> },
    { 935, make<VoxyBass> },

    // -- multi-channel amplifiers
    { 914, make<CarvinLegacy> },
    { 919, make<MesaF100> },
    { 920, make<EnglSavage120> },
    { 922, make<EnglPowerball> },

    // -- custom and loaded tone stacks
    { 910, make<OrangeAD30> },
    { 911, make<DR103> },
    { 912, make<MarshallSLP> },
    { 913, make<Torrid51> },
    { 916, make<Friedman100HBE> },
    { 924, make<BogerShiva> },
    { 925, make<DiezelVH4> },
    { 931, make<Rectifier> },

    { 0, nullptr }
};

const AmpEntry* findAmp (int id)
{
    // A linear scan in table order, so ids need not be sorted and with a duplicate id the first
    // entry would win; id 0 is never matched, because the loop stops at the end marker before
    // comparing it.
    for (const AmpEntry* e = kAmpModels; e->create != nullptr; ++e)
        if (e->id == id)
            return e;
    return nullptr;
}
}

// Any id without an entry, such as 901 or 999, gets a Marshell800, so this never returns null.
IAudioProcessor* createAmpModel (int id)
{
    if (const auto* e = findAmp (id))
        return e->create();
    return new Marshell800();
}

// Tells models of their own apart from that fallback.
bool ampHasOwnModel (int id)
{
    return findAmp (id) != nullptr;
}

IAudioProcessor* createProcessorById (int id)
{
    // Every id above 900 yields an amplifier, fallback included; at 900 and below only the
    // equaliser and noise gate identifiers yield an object, and any other gives null.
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
    // Null for any id that is not one of the three pedals.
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
    // Must list the same three ids as the cases of createStompModel, or a pedal reported as known
    // would create null.
    return id == EffectID::green9 || id == EffectID::affinityBoost || id == EffectID::enhancer;
}

// Each call returns a fresh TapeDelay.
TapeDelay* createTapeDelay()
{
    // -- tape delay
    return new TapeDelay();
}
