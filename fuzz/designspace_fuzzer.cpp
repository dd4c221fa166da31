// Whole designspace imports: the bytes are the .designspace document,
// beside two small fixed master UFOs (masters/Light.ufo and
// masters/Bold.ufo, the same three glyphs with different advances). Every
// import either reads or raises the importer's messages.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "small_ufo.h"
#include "model/fontcontainer.h"
#include "runtime/utils_exceptions.h"
#include "runtime/utils_garbagecollector.h"
#include "sources/designspace_importer.h"

using namespace vc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  TGarbageCollector::SetActive(false);
  static const bool kMasters = [] {
    fuzz::WriteSmallUfo(fuzz::TempFolder() + "/masters/Light.ufo", {"A", "A.alt", "B"}, 400);
    fuzz::WriteSmallUfo(fuzz::TempFolder() + "/masters/Bold.ufo", {"A", "A.alt", "B"}, 600);
    return true;
  }();
  (void)kMasters;
  const std::string path = fuzz::WriteTempFile("in.designspace", aData, aSize);
  TFontContainer font;
  TDesignSpaceImporter importer(&font, path);
  try {
    importer.Import();
  } catch (const Exception&) {
    // A refusal with a message; the font is dropped.
  }
  return 0;
}
