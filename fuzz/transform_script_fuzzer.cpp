// Transform-script files read into a program and written out again, as
// the transform window opens and saves a script the user picked.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/utils_exceptions.h"
#include "tools/transform_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  fuzz::Setup();
  const std::string path = fuzz::WriteTempFile("input.xml", aData, aSize);
  TTransformProgram program;
  try {
    program.LoadFromFile(path);
  } catch (const Exception&) {
    // A refusal with a message; the operations read before it stay.
  }
  for (int32_t i = 0; i < program.Count(); ++i) (void)program[i]->GetName();
  (void)program.GetXMLText();
  return 0;
}
