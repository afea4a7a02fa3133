// Placeholder until the tape delay lands: passes audio through.
#include "TapeDelay.h"

#include <cstring>

struct TapeDelay::Impl { std::atomic<float> knobs[3] { { 0.5f }, { 0.5f }, { 0.5f } }; };
TapeDelay::TapeDelay() : impl (std::make_unique<Impl>()) {}
TapeDelay::~TapeDelay() = default;
void TapeDelay::prepare (float r, const float*, std::uint8_t m, int w, std::uint8_t f) { storePrepareArguments (r, m, w, f); }
void TapeDelay::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    if (inL != outL) std::memmove (outL, inL, sizeof (float) * static_cast<std::size_t> (n));
    if (inR != outR) std::memmove (outR, inR, sizeof (float) * static_cast<std::size_t> (n));
}
void TapeDelay::setSampleRate (float r) { ModuleBase::setSampleRate (r); }
void TapeDelay::setParameter (int i, float v) { if (i >= 0 && i < 3) impl->knobs[i] = v; }
float TapeDelay::getParameter (int i) const { return (i >= 0 && i < 3) ? impl->knobs[i].load() : 0.0f; }
void TapeDelay::getParameterName (int i, char* out) const
{
    static const char* const names[3] = { "Time", "Feedback", "Mix" };
    writeNameFromTable (names, i, out);
}
void TapeDelay::getParameterShortName (int i, char* out) const { getParameterName (i, out); }
