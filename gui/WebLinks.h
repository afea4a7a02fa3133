#pragma once

#include <juce_core/juce_core.h>

// Opening the maker's pages (download, help, product) in the user's browser. An address may come
// from the update service's reply, so it is checked first and handed to the browser launcher as a
// single argument, never through a shell.
namespace WebLinks
{
// True for an https address (or a plain http one, when allowPlainHttp) with a host, no user name
// or password, a port (if any) from 1 to 65535, written only with the characters a plain web
// address needs: no blanks, control characters, quotes, backticks, dollar signs or backslashes.
bool isSafeWebAddress (const juce::String& address, bool allowPlainHttp = false);

// Starts the default browser on the address, with no descriptor of this program but standard
// input, output and error. False (and nothing started) for an address that isSafeWebAddress
// refuses, or when the launcher could not be started.
bool openInBrowser (const juce::String& address, bool allowPlainHttp = false);

// Tests: the program started in place of the desktop's launcher (xdg-open); empty restores it.
void setBrowserProgramForTesting (const juce::String& program);
}
