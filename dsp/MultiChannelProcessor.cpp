/*
 * Implements the channel-switching amplifier: prepare and the setters reach every channel,
 * processing reaches only the channel published in currentChannel, and state copy and comparison
 * walk every channel pair of two amplifiers with the same channel count. selectChannel is the
 * single writer of the current channel: it may first copy knob values, then publishes with release
 * order. Split-index routing maps one flat parameter index onto channel 0 or channel 1.
 */
#include "MultiChannelProcessor.h"

MultiChannelProcessor::~MultiChannelProcessor()
{
    // Releases each channel in index order before the vector itself goes.
    for (auto& c : channels)
        c.reset();
}

void MultiChannelProcessor::addChannel (IAudioProcessor* channel)
{
    // Takes ownership of the pointer; a channel's index is its position in the order of addition.
    channels.emplace_back (channel);
}

void MultiChannelProcessor::selectFirstChannel()
{
    // With no channels nothing is selected and currentChannel stays null.
    if (! channels.empty())
        selectChannel (0);
}

void MultiChannelProcessor::prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags)
{
    for (auto& c : channels)
        c->prepare (rate, init, mode, word, flags);
}

void MultiChannelProcessor::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    // The acquire load in current() pairs with selectChannel's release store, so this block sees
    // the knob values copied into the channel it takes.
    current()->processStereo (inL, inR, outL, outR, n);
}

// Every channel, the silent ones too: each keeps its own state for when it is selected again.
template <typename PerChannel>
static bool forEachChannelPair (const std::vector<std::unique_ptr<IAudioProcessor>>& channels,
                                const IAudioProcessor& other, PerChannel perChannel) noexcept
{
    // Fails for a module that is not multi-channel or has a different channel count; channels are
    // paired by index.
    const auto* o = dynamic_cast<const MultiChannelProcessor*> (&other);
    if (o == nullptr || o->getNumChannels() != static_cast<int> (channels.size()))
        return false;
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (! perChannel (*channels[i], *o->getChannel (static_cast<int> (i))))
            return false;
    return true;
}

bool MultiChannelProcessor::copyAudioStateFrom (const IAudioProcessor& other) noexcept
{
    return forEachChannelPair (channels, other, [] (IAudioProcessor& mine, const IAudioProcessor& theirs)
                               { return mine.copyAudioStateFrom (theirs); });
}

bool MultiChannelProcessor::hasAudioStateOf (const IAudioProcessor& other) const noexcept
{
    return forEachChannelPair (channels, other, [] (IAudioProcessor& mine, const IAudioProcessor& theirs)
                               { return mine.hasAudioStateOf (theirs); });
}

void MultiChannelProcessor::setSampleRate (float rate)
{
    for (auto& c : channels) c->setSampleRate (rate);
}

void MultiChannelProcessor::setChannelMode (std::uint8_t m)
{
    for (auto& c : channels) c->setChannelMode (m);
}

void MultiChannelProcessor::setStateWord (int word)
{
    for (auto& c : channels) c->setStateWord (word);
}

void MultiChannelProcessor::setFlagByte (std::uint8_t flags)
{
    for (auto& c : channels) c->setFlagByte (flags);
}

void MultiChannelProcessor::selectChannel (int index)
{
    // An index out of range, negatives included, keeps the current channel.
    if (index < 0 || index >= getNumChannels())
        return;
    auto* next = channels[static_cast<std::size_t> (index)].get();
    // The copy happens before the publishing store; on the first selection there is no current
    // channel and nothing is copied. Example: switching from channel 0 to 1 sets each of channel
    // 1's knobs k to channel 0's value at k.
    if (copiesKnobsOnSwitch())
        if (auto* cur = currentChannel.load (std::memory_order_relaxed))
            for (int k = 0; k < next->getNumParameters(); ++k)
                next->setParameter (k, cur->getParameter (k));
    currentChannel.store (next, std::memory_order_release);
    // The index is stored after the pointer, so a relaxed reader may briefly see the new channel
    // with the old index.
    currentChannelIndex.store (index, std::memory_order_relaxed);
}

//==============================================================================
IAudioProcessor* SplitIndexMultiChannelProcessor::route (int index, int& channelIndex) const noexcept
{
    // Example: with 10 knobs on channel 0, index 3 reaches channel 0 knob 3 and index 12 reaches
    // channel 1 knob 2.
    const auto first = static_cast<unsigned> (channels[0]->getNumParameters());
    if (static_cast<unsigned> (index) < first)
    {
        channelIndex = index;
        return channels[0].get();
    }
    channelIndex = static_cast<int> (static_cast<unsigned> (index) - first);
    return channels[1].get();
}

void SplitIndexMultiChannelProcessor::setParameter (int index, float value)
{
    int i = 0;
    route (index, i)->setParameter (i, value);
}

float SplitIndexMultiChannelProcessor::getParameter (int index) const
{
    int i = 0;
    return route (index, i)->getParameter (i);
}

void SplitIndexMultiChannelProcessor::getParameterName (int index, char* out) const
{
    int i = 0;
    route (index, i)->getParameterName (i, out);
}

void SplitIndexMultiChannelProcessor::getParameterShortName (int index, char* out) const
{
    int i = 0;
    route (index, i)->getParameterShortName (i, out);
}

void MultiChannelProcessor::clearState() noexcept
{
    // Silent channels too, so one switched in later starts without old history.
    for (auto& c : channels)
        c->clearState();
}
