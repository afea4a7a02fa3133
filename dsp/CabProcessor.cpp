// Placeholder until the cabinet module lands: passes audio through.
#include "CabProcessor.h"

struct CabProcessor::Impl
{
    std::atomic<float> rate { 44100.0f };
    std::atomic<float> knobs[3] { { 0.0f }, { 20000.0f }, { 20.0f } };
    std::atomic<int> word { 0 };
    std::atomic<std::uint8_t> mode { 3 }, flags { 0 };
};

CabProcessor::CabProcessor() : impl (std::make_unique<Impl>()) {}
CabProcessor::~CabProcessor() = default;
void CabProcessor::prepare (float r, const float* init, std::uint8_t m, int w, std::uint8_t f)
{
    impl->rate = r; impl->mode = m; impl->word = w; impl->flags = f;
    if (init) for (int i = 0; i < 3; ++i) impl->knobs[i] = init[i];
}
void CabProcessor::setSampleRate (float r) { impl->rate = r; }
float CabProcessor::getSampleRate() const { return impl->rate; }
void CabProcessor::setChannelMode (std::uint8_t m) { impl->mode = m; }
std::uint8_t CabProcessor::getChannelMode() const { return impl->mode; }
void CabProcessor::setStateWord (int w) { impl->word = w; }
std::uint8_t CabProcessor::getStateByte() const { return static_cast<std::uint8_t> (impl->word & 0xff); }
void CabProcessor::setFlagByte (std::uint8_t f) { impl->flags = f; }
std::uint8_t CabProcessor::getFlagByte() const { return impl->flags; }
void CabProcessor::setParameter (int i, float v) { if (i >= 0 && i < 3) impl->knobs[i] = v; }
float CabProcessor::getParameter (int i) const { return (i >= 0 && i < 3) ? impl->knobs[i].load() : 0.0f; }
void CabProcessor::prepare (const juce::dsp::ProcessSpec&) {}
void CabProcessor::process (const juce::dsp::ProcessContextReplacing<float>&) noexcept {}
void CabProcessor::loadCabinet (int) {}
juce::String CabProcessor::getCabinetIRName (int) { return "VOXY TB 2x12.wav"; }
