// Font files classified for the installed-fonts list: the quick validity
// test and the light reading of the directory, `cmap` records, `name` and
// `OS/2`, as the scanner meets every listed file.

#include <cstdint>
#include <string>

#include "dialogs/installed_fonts.h"
#include "fuzz_support.h"
#include "runtime/utils_exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  // Both the lenient (.ttf) and the strict (other extensions) test.
  for (const char* name : {"input.ttf", "input.dat"}) {
    const std::string path = fuzz::WriteTempFile(name, aData, aSize);
    (void)TOpenTypeLight::IsValidOpenTypeFont(path);
    TRegistryFontFileItem file(path);
    file.ProcessFiles();
  }
  try {
    TOpenTypeLight light;
    light.ExtractFontInfoFromFile(fuzz::WriteTempFile("input.otf", aData, aSize));
  } catch (const Exception&) {
    // A refusal with a message.
  }
  return 0;
}
