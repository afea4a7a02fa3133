// Placeholder until the plate reverb lands: passes audio through.
#include "ReziriZuzezed.h"

#include <cstring>

struct ReziriZuzezed::Impl { std::atomic<float> mix { 0.0f }; };
ReziriZuzezed::ReziriZuzezed() : impl (std::make_unique<Impl>()) {}
ReziriZuzezed::~ReziriZuzezed() = default;
void ReziriZuzezed::prepare (float r, const float*, std::uint8_t m, int w, std::uint8_t f) { storePrepareArguments (r, m, w, f); }
void ReziriZuzezed::processStereo (const float* inL, const float* inR, float* outL, float* outR, int n)
{
    if (inL != outL) std::memmove (outL, inL, sizeof (float) * static_cast<std::size_t> (n));
    if (inR != outR) std::memmove (outR, inR, sizeof (float) * static_cast<std::size_t> (n));
}
void ReziriZuzezed::setSampleRate (float r) { ModuleBase::setSampleRate (r); }
void ReziriZuzezed::setParameter (int i, float v) { if (i == 0) impl->mix = v; }
float ReziriZuzezed::getParameter (int i) const { return i == 0 ? impl->mix.load() : 0.0f; }
void ReziriZuzezed::getParameterName (int i, char* out) const
{
    static const char* const names[1] = { "Mix" };
    writeNameFromTable (names, i, out);
}
void ReziriZuzezed::getParameterShortName (int i, char* out) const { getParameterName (i, out); }
