#pragma once
// The QApplication and the language folder shared by the Qt tests.

#include <string>

namespace vc::testing {

// The folder with the test language files ("lang.en", "lang.de").
const std::string& LanguageFolder();

}  // namespace vc::testing
