// PDF and PostScript syntax as the artwork import meets it in a file or on
// the clipboard: the page-description scanner over the whole input, the
// object values at every object header, and the stream filters over each
// stream's data.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"
#include "sources/content_stack.h"
#include "sources/ps_document_filters.h"
#include "sources/ps_document_values.h"

namespace {

using namespace vc;
using namespace vc::pdf;

class TNoObjects : public IPdfObjectResolver {
public:
  const TObjectValue* ResolveObject(const TObjectInfo&) override { return nullptr; }
};

void DecodeStream(const TMemoryStream& aFile, const TObjectValue& aValue) {
  TNoObjects resolver;
  const TDictionary& d = *aValue.ValueDictionary();
  int32_t length = 0;
  d.ValueAsInteger("Length", length, resolver);
  TMemoryStream raw, decoded;
  CopyStreamData(aFile, aValue, length, raw);
  TDecodeParms parms;
  const TDictionary* decodeParms = nullptr;
  if (d.ValueAsDictionary("DecodeParms", decodeParms)) {
    decodeParms->ValueAsInteger("Predictor", parms.Predictor, resolver);
    decodeParms->ValueAsInteger("Columns", parms.Columns, resolver);
    decodeParms->ValueAsInteger("Colors", parms.Colors, resolver);
    decodeParms->ValueAsInteger("BitsPerComponent", parms.BitsPerComponent, resolver);
  }
  std::string filter;
  d.ValueAsName("Filter", filter);
  DecodeStreamFilter(raw, decoded, filter, parms, aValue.StreamOffset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
  fuzz::Setup();
  TBytesStream file(std::string(reinterpret_cast<const char*>(aData), aSize));

  TContentStack scanner;
  scanner.ProcessRelativeCurve = aSize % 2 == 1;
  scanner.SetStream(file);
  while (scanner.GoToNextOperator())
    while (scanner.NumberOfItems() > 0) scanner.Pop();

  for (int64_t at = FindInStream(file, 0, "obj", true); at >= 0; at = FindInStream(file, at + 3, "obj", true)) {
    int64_t offset = at + 3;
    SkipWhitespace(file, offset);
    TObjectValue value;
    try {
      if (ReadValue(file, offset, value) && value.ObjectType == TObjectType::otStream) DecodeStream(file, value);
    } catch (const Exception&) {
      // Damaged data is refused with a message naming its offset.
    }
  }

  // The whole input as ASCII85 and as zlib data.
  TMemoryStream decoded;
  DecodeASCII85(file, decoded, -1, -1);
  try {
    TMemoryStream inflated;
    InflateStreamRange(file, inflated, -1, -1);
  } catch (const Exception&) {
  }
  return 0;
}
