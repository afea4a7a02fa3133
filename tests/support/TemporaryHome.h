#pragma once

// Gives this process a folder of its own in the temporary folder it inherited ($TMPDIR, else
// /tmp), made atomically (mkdtemp), and moves HOME, the XDG folders and TMPDIR into it (home/ and
// tmp/ side by side). Nothing a test, a fuzz run or a benchmark does can then touch the real
// user's files, and no name it picks in "the temporary folder" (the framework's tempDirectory,
// createTempFile, a child program's TMPDIR) can meet another process's. Desktop settings are read
// from memory (GSETTINGS_BACKEND), so that no reader writes into HOME. Ends the process when no
// such folder can be made. Only the first call does anything.
void useTemporaryHome();
// Deletes the folder useTemporaryHome made. Runs by itself when the process exits; a forked copy
// of the process (which shares the folder's name) never deletes it.
void removeTemporaryHome();
