/*
 * Runs section 3 and presence after the tone stack, then applies master alone.
 */
#include "EnglPowerballCH2.h"

float EnglPowerballCH2::finish (float y) noexcept
{
    const float z = presence.process (sections[3].process (y));
    return z * master.value;
}
