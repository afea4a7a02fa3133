/*
 * Adds the clean channel, then the lead, and selects the first.
 */
#include "CarvinLegacy.h"

#include "CarvinLeadCH.h"
#include "CarvinLegacyCLN.h"

CarvinLegacy::CarvinLegacy()
{
    addChannel (new CarvinLegacyCLN());
    addChannel (new CarvinLeadCH());
    selectFirstChannel();
}
