/*
 * Registers channel 0 then channel 1, then calls selectFirstChannel.
 */
#include "MesaF100.h"

#include "MesaF100CH1.h"
#include "MesaF100CH2.h"

MesaF100::MesaF100()
{
    addChannel (new MesaF100CH1());
    addChannel (new MesaF100CH2());
    selectFirstChannel();
}
