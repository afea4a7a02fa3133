/*
 * Reads back the parameter index that the control constructors store in the PARAM_ID component
 * property.
 */
#include "WidgetGeometry.h"

#include "core/Constants.h"

int parameterIdOf (const juce::Component& component)
{
    if (const auto* value = component.getProperties().getVarPointer (QuarvoConstants::PARAM_ID))
        return (int) *value;
    return -1;
}
