#include "EnglPowerballCH1.h"

float EnglPowerballCH1::processSample (float x) noexcept
{
    const float y = frontEnd (x, 0.02, sections, kCurve);
    const float z = presence.process (sections[3].process (y));
    return (z * 60.0f) * master.value;
}
