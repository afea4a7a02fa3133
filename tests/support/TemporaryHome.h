#pragma once

// Moves HOME and the XDG folders of this process to a fresh temporary folder, so nothing a test
// or a fuzz run does can touch the real user's files.
void useTemporaryHome();
// Deletes the folder useTemporaryHome made, once the process is done with it.
void removeTemporaryHome();
