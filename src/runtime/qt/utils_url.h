#pragma once
// Opening a web address that comes from a font (its license, vendor or
// designer URL). Such a text is data, not a command: only an http or https
// address with a host is handed to the desktop's browser; anything else
// (a file, a script, a program) is refused with a message.

#include <string>

class QUrl;

namespace vc {

// The address the trimmed text stands for, read as a user would type it
// ("www.example.org" becomes http://www.example.org); an invalid QUrl when
// it is not an http or https address with a host.
QUrl ExternalAddressOf(const std::string& aText);

// Opens the address through QDesktopServices::openUrl and returns true; an
// empty text does nothing (false); any other text that is no web address
// shows "The address %s cannot be opened." and opens nothing (false).
bool OpenExternalAddress(const std::string& aText);

}  // namespace vc
