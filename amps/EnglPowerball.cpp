/*
 * Adds channels one, two and three in that order, then selects the first as active.
 */
#include "EnglPowerball.h"

#include "EnglPowerballCH1.h"
#include "EnglPowerballCH2.h"
#include "EnglPowerballCH3.h"

EnglPowerball::EnglPowerball()
{
    addChannel (new EnglPowerballCH1());
    addChannel (new EnglPowerballCH2());
    addChannel (new EnglPowerballCH3());
    selectFirstChannel();
}
