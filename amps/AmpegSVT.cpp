#include "AmpegSVT.h"

void AmpegSVT::computeTargets (const float* k) noexcept
{
    selector = k[0];
    // A band skipped while Mid glided takes up the design the others got before it sounds.
    const int band = midBand (selector);
    if ((midStale >> band) & 1u)
    {
        designMidBand (band);
        midStale = static_cast<std::uint8_t> (midStale & ~(1u << band));
    }
    master.target = k[1];
    preamp.target = k[2];
    bass.target = k[3];
    mid.target = static_cast<float> (0.7 * static_cast<double> (k[4]) + 0.2);
    treble.target = k[5];
    trebleSection.target = static_cast<float> (0.4 * static_cast<double> (k[5]) + 0.6);
}

bool AmpegSVT::smoothStep() noexcept
{
    master.step();
    preamp.step();
    const bool b = bass.step();
    midMoving = mid.step();
    const bool t = treble.step();
    trebleMoving = trebleSection.step();
    toneMoving = b || t;
    return toneMoving || trebleMoving || midMoving;
}

void AmpegSVT::updateToneStack() noexcept
{
    if (toneMoving)
        chain.designToneStack (rows->toneStack, fs(), bass.value, treble.value);
    if (trebleMoving)
        chain.designTrebleSection (rows->treble, fs(), trebleSection.value);
    if (midMoving)
    {
        // During a glide only the sounding band is redesigned each sample; Presence changes
        // the band at block starts only, where computeTargets catches the skipped one up.
        midDesigned = mid.value;
        const int band = midBand (selector);
        designMidBand (band);
        midStale = static_cast<std::uint8_t> (0x1fu & ~(1u << band));
    }
}

void AmpegSVT::designMidBand (int band) noexcept
{
    double B[4], A[4];
    rows->mid[band].design (static_cast<double> (fs()), static_cast<double> (midDesigned), 0.0, B, A);
    midFilters[band].setCoefficients (B, A);
}

void AmpegSVT::designMidFilters() noexcept
{
    midDesigned = mid.value;
    midStale = 0;
    for (int band = 0; band < 5; ++band)
        designMidBand (band);
}

void AmpegSVT::designAll() noexcept
{
    chain.designFixedSections (fs());
    chain.designToneStack (rows->toneStack, fs(), bass.value, treble.value);
    chain.designTrebleSection (rows->treble, fs(), trebleSection.value);
    designMidFilters();
}

int AmpegSVT::midBand (float p) noexcept
{
    const double v = p;
    if (v < 0.2) return 0;
    if (v < 0.4) return 1;
    if (v < 0.6) return 2;
    if (v < 0.8) return 3;
    return 4;
}

// processSample over a stretch: the same stages in the same order, their histories in registers.
void AmpegSVT::processStretch (const float* x, float* y, int m) noexcept
{
    const float p = preamp.value, g = master.value;
    auto drive = [p] (float v) { return v * p; };
    auto level = [g] (double v) { return (static_cast<float> (v) * 70.0f) * g; };
    amp::cascade (x, y, m, drive, chain.first, chain.second, chain.toneStack, chain.treble,
                  midFilters[midBand (selector)], level);
}

float AmpegSVT::processSample (float x) noexcept
{
    const float u = x * preamp.value;
    const double t = chain.process (u);
    const double m = midFilters[midBand (selector)].process (t);
    return (static_cast<float> (m) * 70.0f) * master.value;
}
