/*
 * Runs one chain two ways, per sample and over a stretch, and both must keep the same stage order:
 * drive, sections 0 to 8, soft curve, tone stack, presence, master, sections 9 to 11. Master, bass
 * and middle use the seventh-power law, while preamp and treble take the knob directly.
 */
#include "EnglSavage120.h"

void EnglSavage120::computeTargets (const float* k) noexcept
{
    presenceTarget = amp::presenceLaw (k[0]);
    master.target = amp::seventhPowerLaw (k[1], 0.5, 0.5);
    preamp.target = k[2];
    bass.target = amp::seventhPowerLaw (k[3], 0.92, 0.08);
    middle.target = amp::seventhPowerLaw (k[4], 0.5, 0.5);
    treble.target = k[5];
}

void EnglSavage120::updateToneStack() noexcept
{
    amp::designEnglToneStack (bass.value, middle.value, treble.value, fs(), toneStack);
}

void EnglSavage120::updatePresenceFilter() noexcept
{
    amp::designMixedPresence (presenceTarget, fs(), presence);
}

void EnglSavage120::designAll() noexcept
{
    amp::designSecondOrders (amp::kSavageSections, fs(), sections);
    updatePresenceFilter();
    updateToneStack();
}

float EnglSavage120::processSample (float x) noexcept
{
    return postShape (shape (preShape (x), shaperCurve()));
}

float EnglSavage120::preShape (float x) noexcept
{
    // Preamp is linear: x = 0.001 at preamp 0.5 gives 0.001 x 400 x 0.5 = 0.2.
    const float u = static_cast<float> (static_cast<double> (x) * 400.0 * static_cast<double> (preamp.value));
    // The end index is exclusive, so sections 0 to 8 run here and 9 to 11 run after master.
    const float v = amp::runSections (sections, 0, 9, u);
    return v;
}

float EnglSavage120::postShape (float w) noexcept
{
    const double y = toneStack.process (static_cast<double> (w));
    const float z = presence.process (static_cast<float> (y));
    // Master scales the presence output before the last three sections, so those sections see the
    // level change.
    return amp::runSections (sections, 9, 12, z * master.value);
}

// preShape and postShape over a stretch: the same stages in the same order, their histories in
// registers.
void EnglSavage120::preShapeStretch (const float* x, float* u, int m) noexcept
{
    const double pre = preamp.value;
    auto input = [pre] (float v) { return static_cast<float> (static_cast<double> (v) * 400.0 * pre); };
    // Section 0 is cascaded with the drive, then eight sections starting at 1 run in place on u,
    // matching runSections 0 to 9.
    amp::cascade (x, u, m, input, sections[0]);
    amp::runSectionsInLanes (sections + 1, 8, u, u, m);
}

void EnglSavage120::postShapeStretch (float* s, int m) noexcept
{
    const float gain = master.value;
    auto scale = [gain] (float z) { return z * gain; };
    // The stretch is processed in place, in postShape's order.
    amp::cascade (s, s, m, toneStack, presence, scale, sections[9], sections[10], sections[11]);
}
