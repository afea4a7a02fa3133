// Placeholder until the installer lands.
#include "FactoryImpulseResponses.h"

void installFactoryImpulseResponses() {}
void startFactoryImpulseResponseInstaller() {}
void finishFactoryImpulseResponseInstaller() {}
