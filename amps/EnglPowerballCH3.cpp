/*
 * Applies presence, then master times 0.9, then sections 3 to 5, which are taken from the
 * single-channel table's last three.
 */
#include "EnglPowerballCH3.h"

float EnglPowerballCH3::finish (float y) noexcept
{
    const float z = presence.process (y);
    const float v = static_cast<float> (static_cast<double> (z) * 0.9 * static_cast<double> (master.value));
    return amp::runSections (sections, 3, 6, v);
}
