/*
 * Hands out the embedded preset database image by its resource name.
 */
#include "FactoryPresets.h"

#include <QuarvoData.h>

const unsigned char* getFactoryPresetsImage (int& size)
{
    return QuarvoData::getNamedResource ("Presets.db", size);
}
