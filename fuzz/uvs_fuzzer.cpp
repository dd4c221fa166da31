// Unicode variation-sequence files (.uvs) read into a small font's list, as
// the variation-sequence dialog imports a file the user picked, then saved
// again as the dialog's export does. The glyph-set font is opened once per
// process; each input replaces its list.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "glyphset_font.h"
#include "model/fontcontainer.h"
#include "model/uni_var_sequences.h"
#include "runtime/utils_exceptions.h"
#include "tables/open_type_importer.h"

namespace {

using namespace vc;

TFontContainer& Font() { return fuzz::GlyphSetFont(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.uvs", aData, aSize);
  TUniVarSequences& list = Font().UniVarSequences();
  try {
    list.LoadFromFile(path);
    list.SaveToFile(fuzz::TempFolder() + "/output.uvs");
  } catch (const Exception&) {
    // A refusal with a message.
  }
  list.Clear();
  return 0;
}
