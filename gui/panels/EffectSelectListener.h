#pragma once

#include "core/EffectsManager.h"

// Told when the user chooses a model of the catalogue (the side panel's grids, the model menus).
class EffectSelectListener
{
public:
    virtual ~EffectSelectListener() = default;
    virtual void effectSelected (const EffectInfo& info) = 0;
};
