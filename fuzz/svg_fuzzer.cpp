// SVG documents converted to contours, as the artwork import does with an
// .svg file or SVG data on the clipboard.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "geometry/outline_contours.h"
#include "runtime/utils_exceptions.h"
#include "sources/svg_unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  TSVGConverter converter;
  converter.SetSourceName("clipboard");
  try {
    converter.LoadFromText(std::string(reinterpret_cast<const char*>(aData), aSize));
  } catch (const Exception&) {
    // A refusal with a message; the callers drop the partial result.
  }
  (void)converter.Contours().Count();
  return 0;
}
