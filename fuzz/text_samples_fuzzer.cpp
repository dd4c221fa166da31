// The text samples file ("TextSamples.dat"): read, then written again and
// read back, which must give the same bytes.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/text_samples.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  vc::fuzz::Setup();
  vc::TTextSamples samples;
  samples.LoadFromBytes(std::string(reinterpret_cast<const char*>(aData), aSize));
  const std::string written = samples.SaveToBytes();
  vc::TTextSamples again;
  if (!again.LoadFromBytes(written) || again.SaveToBytes() != written) std::abort();
  return 0;
}
