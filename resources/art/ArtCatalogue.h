#pragma once

#include "ArtLayout.h"

namespace art
{
// The model catalogue: every model with the elements its panel reads.
std::unique_ptr<juce::XmlElement> buildCatalogue (const std::vector<ModelLayout>& models);
}
