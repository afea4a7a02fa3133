#include "EnglPowerballCH2.h"

float EnglPowerballCH2::processSample (float x) noexcept
{
    const float y = frontEnd (x, 7.0, sections, kCurve);
    const float z = presence.process (sections[3].process (y));
    return z * master.value;
}
