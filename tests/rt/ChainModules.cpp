/*
 * Builds the modules the chain can hold, each wrapped as the chain wraps it, and prepares any of
 * them at a given rate with every knob at half. A null module, or a holder that reports itself
 * empty, is deleted and left out, so the returned list owns only usable modules.
 */
#include "ChainModules.h"

#include "core/ModuleFactories.h"
#include "dsp/ModuleHolders.h"
#include "dsp/ReziriZuzezed.h"
#include "dsp/TapeDelay.h"

std::vector<NamedModule> chainModules()
{
    std::vector<NamedModule> modules;
    auto add = [&] (std::string name, IAudioProcessor* m) {
        auto* holder = dynamic_cast<ModuleHolderBase*> (m);
        // The dynamic_cast gives null for modules that are not holders, so those are kept whenever
        // m itself is non-null.
        if (m == nullptr || (holder != nullptr && holder->isEmpty()))
            delete m;
        else
            modules.push_back ({ std::move (name), std::unique_ptr<IAudioProcessor> (m) });
    };
    for (int id = EffectID::firstAmp; id <= EffectID::lastAmp; ++id)
        if (id == EffectID::defaultAmp || ampHasOwnModel (id))
            add ("amp " + std::to_string (id), new AudioProcessorDuplicator (id));
    add ("noise gate", new AudioProcessorDuplicator (EffectID::noiseGate));
    for (int pedal : { EffectID::green9, EffectID::affinityBoost, EffectID::enhancer })
        add ("pedal " + std::to_string (pedal), new MonoAudioProcessorDuplicator (pedal));
    add ("equaliser", createProcessorById (EffectID::equaliser));
    add ("tape delay", createTapeDelay());
    add ("reverb", new ReziriZuzezed());
    return modules;
}

void prepareAtHalf (IAudioProcessor& m, float rate)
{
    // Sized one past the parameter count, every value 0.5: a module with 8 parameters gets 9
    // values.
    std::vector<float> init (static_cast<std::size_t> (m.getNumParameters()) + 1, 0.5f);
    m.prepare (rate, init.data(), 3, 0, 0);
}
