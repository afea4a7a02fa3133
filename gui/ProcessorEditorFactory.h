#pragma once

// Gives every processor of this process its editor: the processor's library has no GUI, so each
// deliverable calls this before it creates a processor. Calling it again does no harm.
void installProcessorEditor();
