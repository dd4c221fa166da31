#pragma once
// Reads PostScript artwork (EPS and PS files, Illustrator files of the
// PostScript generation, and the Illustrator data a PDF-compatible .ai file
// carries) without running it: the document-structuring comments give the
// bounding box and the part of the text that draws (after the prolog and
// setup, before the trailer), and a prolog that defines C as a relative
// curve is recognised. The drawing goes to ContentStreamToContours.

#include <cstdint>
#include <string>

#include "runtime/streams_stream.h"

namespace vc::pdf {

// Data larger than this is refused.
constexpr int64_t kMaxVectorDataBytes = int64_t{512} << 20;

class TEPSDocument {
public:
  // Compressed Illustrator data inside compressed data is followed this
  // deep.
  static constexpr int32_t kMaxCompressedDepth = 4;

  TEPSDocument() = default;
  TEPSDocument(const TEPSDocument&) = delete;
  TEPSDocument& operator=(const TEPSDocument&) = delete;

  // Marks the box invalid and empties the contents and the reason (the
  // header and ProcessRelativeCurve are kept).
  void Clear();
  // Raises EReadException (naming the file) for a file that cannot be read,
  // is larger than kMaxVectorDataBytes or holds damaged compressed data.
  void LoadFromFile(const std::string& aFileName);
  // Text that is not PostScript leaves the box invalid and the contents
  // empty, with FailureReason saying why. Raises EReadException for data
  // larger than kMaxVectorDataBytes or damaged compressed data.
  void LoadFromStream(const TMemoryStream& aStream);

  const std::string& Header() const { return fHeader; }
  TMemoryStream& ContentsStream() { return fContents; }
  bool TheBoundingBoxValid = false;
  double TheBoundingBoxLeft = 0, TheBoundingBoxBottom = 0, TheBoundingBoxRight = 0, TheBoundingBoxTop = 0;
  // True when the prolog defines C as a relative curve.
  bool ProcessRelativeCurve = false;
  // Why the box is not valid: "not PostScript" or "no bounding box"; empty
  // when it is.
  const std::string& FailureReason() const { return fFailureReason; }

private:
  void Load(const TMemoryStream& aStream, int32_t aDepth);

  std::string fHeader;
  TMemoryStream fContents;
  std::string fFailureReason;
};

}  // namespace vc::pdf
