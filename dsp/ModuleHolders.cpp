/*
 * Implements the two-instance holders: each setter fans out to both instances, while each getter
 * answers from the left instance (instances[0]) and falls back to a neutral value when it is
 * absent. The two concrete holders differ only in the factory that builds the pair, the channel
 * mode they hand every instance at prepare, and whether a side runs through processStereo or
 * processMono. Both constructors call startInStep once the pair exists, so the single-pass
 * shortcut of runSides can apply from the first block.
 */
#include "ModuleHolders.h"
#include "MultiChannelProcessor.h"
#include "../core/ModuleFactories.h"

#include <cstring>

void ModuleHolderBase::copySamples (const float* src, float* dst, int n) noexcept
{
    // One buffer for source and destination needs no copy; memmove also tolerates partly
    // overlapping ranges, and n of 0 or below copies nothing.
    if (src != dst && n > 0)
        std::memmove (dst, src, sizeof (float) * static_cast<std::size_t> (n));
}

bool ModuleHolderBase::sameSamples (const float* a, const float* b, int n) noexcept
{
    // Compared bit for bit: a NaN sample equals an identical NaN, while +0 and -0 count as
    // different; n of 0 or below counts as equal.
    return n <= 0 || std::memcmp (a, b, sizeof (float) * static_cast<std::size_t> (n)) == 0;
}

void ModuleHolderBase::startInStep() noexcept
{
    // In step only when both instances exist and the right one accepted the left one's audio
    // state; otherwise runSides runs two passes until hasAudioStateOf reports equal states on
    // agreeing inputs.
    sidesInStep = ! isEmpty() && instances[1]->copyAudioStateFrom (*instances[0]);
}

void ModuleHolderBase::prepareInstances (float rate, const float* init, std::uint8_t instanceMode, int word, std::uint8_t flags)
{
    // Null instances are skipped, so an empty holder still accepts prepare; instanceMode replaces
    // whatever mode the caller passed.
    for (auto& p : instances)
        if (p) p->prepare (rate, init, instanceMode, word, flags);
}

void ModuleHolderBase::setSampleRate (float rate)
{
    for (auto& p : instances) if (p) p->setSampleRate (rate);
}

// The left instance answers for the pair, since the setters keep both alike; an empty holder
// reports 0.
float ModuleHolderBase::getSampleRate() const { return instances[0] ? instances[0]->getSampleRate() : 0.0f; }

void ModuleHolderBase::setStateWord (int word)
{
    for (auto& p : instances) if (p) p->setStateWord (word);
}

std::uint8_t ModuleHolderBase::getStateByte() const { return instances[0] ? instances[0]->getStateByte() : 0; }

void ModuleHolderBase::setFlagByte (std::uint8_t flags)
{
    for (auto& p : instances) if (p) p->setFlagByte (flags);
}

std::uint8_t ModuleHolderBase::getFlagByte() const { return instances[0] ? instances[0]->getFlagByte() : 0; }

void ModuleHolderBase::setParameter (int index, float value)
{
    for (auto& p : instances) if (p) p->setParameter (index, value);
}

float ModuleHolderBase::getParameter (int index) const { return instances[0] ? instances[0]->getParameter (index) : 0.0f; }
int ModuleHolderBase::getNumParameters() const { return instances[0] ? instances[0]->getNumParameters() : 0; }

void ModuleHolderBase::getParameterName (int index, char* out) const
{
    if (instances[0]) instances[0]->getParameterName (index, out);
}

void ModuleHolderBase::getParameterShortName (int index, char* out) const
{
    if (instances[0]) instances[0]->getParameterShortName (index, out);
}

bool ModuleHolderBase::isMultiChannel() const { return instances[0] && instances[0]->isMultiChannel(); }
int ModuleHolderBase::getNumChannels() const { return instances[0] ? instances[0]->getNumChannels() : 1; }

void ModuleHolderBase::selectChannel (int index)
{
    for (auto& p : instances)
        if (auto* multi = dynamic_cast<MultiChannelProcessor*> (p.get()))
            multi->selectChannel (index);
}

float ModuleHolderBase::getDefaultParameter (int index) const
{
    // Without a left instance the interface's own default answers.
    return instances[0] ? instances[0]->getDefaultParameter (index) : IAudioProcessor::getDefaultParameter (index);
}

//==============================================================================
AudioProcessorDuplicator::AudioProcessorDuplicator (int modelId)
{
    // An identifier unknown to the factory leaves a null pointer, and isEmpty then makes the
    // holder pass its input through.
    instances[0].reset (createProcessorById (modelId));
    instances[1].reset (createProcessorById (modelId));
    startInStep();
}

AudioProcessorDuplicator::~AudioProcessorDuplicator() = default;

void AudioProcessorDuplicator::prepare (float rate, const float* init, std::uint8_t, int word, std::uint8_t flags)
{
    // Every instance gets channel mode 1, whatever mode the caller passed.
    prepareInstances (rate, init, 1, word, flags);
}

void AudioProcessorDuplicator::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    // runOne hands one side's buffer to processStereo as both inputs and both outputs; runPair
    // lets the left instance do both sides in one call when processStereoPair reports it did.
    runSides (inL, inR, outL, outR, n, [n] (IAudioProcessor& m, const float* in, float* out)
              { m.processStereo (in, in, out, out, n); },
              [n] (IAudioProcessor& a, IAudioProcessor& b, const float* inA, const float* inB, float* outA, float* outB)
              { return a.processStereoPair (b, inA, inB, outA, outB, n); });
}

//==============================================================================
MonoAudioProcessorDuplicator::MonoAudioProcessorDuplicator (int stompId)
{
    instances[0].reset (createStompModel (stompId));
    instances[1].reset (createStompModel (stompId));
    startInStep();
}

MonoAudioProcessorDuplicator::~MonoAudioProcessorDuplicator() = default;

void MonoAudioProcessorDuplicator::prepare (float rate, const float* init, std::uint8_t, int word, std::uint8_t flags)
{
    // Every instance gets channel mode 2, whatever mode the caller passed.
    prepareInstances (rate, init, 2, word, flags);
}

void MonoAudioProcessorDuplicator::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    // Each side runs through processMono, or both at once through processMonoPair when that
    // returns true.
    runSides (inL, inR, outL, outR, n, [n] (IAudioProcessor& m, const float* in, float* out)
              { m.processMono (in, out, n); },
              [n] (IAudioProcessor& a, IAudioProcessor& b, const float* inA, const float* inB, float* outA, float* outB)
              { return a.processMonoPair (b, inA, inB, outA, outB, n); });
}

void ModuleHolderBase::clearState() noexcept
{
    // Missing instances are skipped; sidesInStep is not touched here.
    for (auto& p : instances)
        if (p) p->clearState();
}
