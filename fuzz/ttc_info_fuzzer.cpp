// Font collections (.ttc, .otc) read for their face list, as the
// collection dialog lists the faces of a file the user opened before it
// extracts any.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/utils_exceptions.h"
#include "tables/true_type_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.ttc", aData, aSize);
  uint32_t faces = 0;
  (void)TTrueTypeCollection::IsValidTrueTypeCollection(path, faces);
  try {
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromFile(path);
  } catch (const Exception&) {
    // A refusal with a message.
  }
  return 0;
}
