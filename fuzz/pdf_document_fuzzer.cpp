// PDF, Illustrator and EPS documents as the artwork import reads them from
// a file or the clipboard: the first page (or the PostScript drawing) and
// the conversion of its content into contours.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "geometry/outline_contours.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "sources/content_stream_contours.h"
#include "sources/eps_document.h"
#include "sources/ps_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  using namespace vc;
  using namespace vc::pdf;
  fuzz::Setup();
  TBytesStream data(std::string(reinterpret_cast<const char*>(aData), aSize));
  try {
    TPSDocument pdf;
    pdf.LoadFromStream(data);
    TOutlineContours contours;
    ContentStreamToContours(pdf.ContentsStream(), contours, false);
    TEPSDocument illustrator;
    illustrator.LoadFromStream(pdf.IllustratorStream());
  } catch (const Exception&) {
    // Damaged data is refused with a message naming its offset.
  }
  try {
    TEPSDocument eps;
    eps.LoadFromStream(data);
    TOutlineContours contours;
    ContentStreamToContours(eps.ContentsStream(), contours, eps.ProcessRelativeCurve);
  } catch (const Exception&) {
  }
  return 0;
}
