#pragma once

#include "ArtLayout.h"
#include "ArtPaint.h"

// The faces of the models and the editor's fixed images.
namespace art
{
// A model's face at scale s, power off.
Image paintFace (const ModelLayout& m, float s);
// Whether the captions of a cabinet look need to be dark (it has a light control plate).
bool darkCabinetCaptions (int look);
// The power-on face made from the plain one.
Image paintLit (const ModelLayout& m, float s, const Image& face);

Image paintBackground (float s);      // 924 x 505
Image paintTopBar (float s);          // 1200 x 44
Image paintBottomBar (float s);       // 924 x 115
Image paintIRLoader (float s);        // 800 x 345
}
