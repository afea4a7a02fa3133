/*
 * Runs section 3 and presence after the tone stack, then scales by 60 and master.
 */
#include "EnglPowerballCH1.h"

float EnglPowerballCH1::finish (float y) noexcept
{
    const float z = presence.process (sections[3].process (y));
    return (z * 60.0f) * master.value;
}
