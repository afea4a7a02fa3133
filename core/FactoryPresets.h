#pragma once

// The embedded factory preset database image, or null (size 0) when the build carries none.
const unsigned char* getFactoryPresetsImage (int& size);
