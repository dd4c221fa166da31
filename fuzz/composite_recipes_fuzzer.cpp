// Composite-recipe files (CompositeData.xml and the files the recipe
// editor opens) read into a recipe list and written out again, as the
// editor loads and saves them.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/utils_exceptions.h"
#include "tools/common_composites_unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.xml", aData, aSize);
  TCommonCompositesInstance list;
  try {
    list.LoadFromFile(path);
  } catch (const Exception&) {
    // A refusal with a message; the recipes read before it stay.
  }
  list.SortComposites();
  (void)list.SaveToXMLString();
  return 0;
}
