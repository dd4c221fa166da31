// Project files (.vlp) as the program opens them: loaded into a fresh font;
// a project that loads is saved again, as a user does next.

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "model/fontcontainer.h"
#include "model/vellumcraft_project.h"
#include "runtime/utils_exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string file = fuzz::WriteTempFile("input.vlp", aData, aSize);
  auto font = std::make_unique<TFontContainer>();
  TVellumcraftProject project;
  project.SetFontContainer(font.get());
  project.SetFileName(file);
  bool loaded = false;
  try {
    project.LoadFromFile();
    loaded = true;
  } catch (const Exception&) {
    // A refusal with a message; the font is discarded.
  }
  if (loaded) {
    project.SetFileName(fuzz::TempFolder() + "/saved.vlp");
    project.SaveToFile();
  }
  project.SetFontContainer(nullptr);
  return 0;
}
