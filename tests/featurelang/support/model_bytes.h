#pragma once
// The project-stream bytes of a feature set and of a font, for tests that
// check a failed compile changed neither.

#include <cstdint>
#include <vector>

#include "layout/otlf_featureset.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"

namespace vc::test {

inline std::vector<uint8_t> SetBytes(TOpenTypeFeatureSet& aSet) {
  TMemoryStream stream;
  aSet.SaveToProjectStreamRecent(stream);
  return stream.Bytes();
}

inline std::vector<uint8_t> FontBytes(TFontContainer& aFont) {
  TMemoryStream stream;
  aFont.SaveToProjectStreamEx(stream);
  return stream.Bytes();
}

}  // namespace vc::test
