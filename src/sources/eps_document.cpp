/*
 * Works by text search alone. LoadFromFile and LoadFromStream both end in Load, which calls itself
 * on the inflated data when it meets compressed Illustrator data, so the innermost text supplies
 * the results. One offset, s, is pushed forward marker by marker to where the drawing starts, and
 * searches back from the end give where it stops. Text without a usable box still yields contents,
 * with the reason set.
 */
#include "sources/eps_document.h"

#include "runtime/utils_exceptions.h"
#include "sources/ps_document_filters.h"
#include "sources/ps_document_values.h"

namespace vc::pdf {

void TEPSDocument::Clear() {
  TheBoundingBoxValid = false;
  TheBoundingBoxLeft = TheBoundingBoxBottom = TheBoundingBoxRight = TheBoundingBoxTop = 0;
  fContents.Clear();
  fFailureReason.clear();
}

void TEPSDocument::LoadFromFile(const std::string& aFileName) {
  TMemoryStream data;
  {
    TFileStream file(aFileName, TFileMode::fmOpenRead);
    // Checked before the bytes are read into memory, and outside the try block below, which would
    // add the file name a second time.
    if (file.GetSize() > kMaxVectorDataBytes) throw EReadException(aFileName + ": Vector data too large");
    data.LoadFromStream(file);
  }
  try {
    LoadFromStream(data);
  } catch (const EReadException& e) {
    throw EReadException(aFileName + ": " + e.what());
  }
}

void TEPSDocument::LoadFromStream(const TMemoryStream& aStream) { Load(aStream, 0); }

void TEPSDocument::Load(const TMemoryStream& aStream, int32_t aDepth) {
  Clear();
  const int64_t size = static_cast<int64_t>(aStream.Bytes().size());
  if (size > kMaxVectorDataBytes) throw EReadException("Vector data too large");
  const int64_t h = FindInStream(aStream, 0, "%!PS-Adobe-", true);
  if (h < 0) {
    fFailureReason = "not PostScript";
    return;
  }
  const std::string compressed = "%AI12_CompressedData";
  const int64_t c = FindInStream(aStream, 0, compressed, true);
  // Depths 0 to 3 inflate; at depth 4 the marker is passed over and the text is read as it stands,
  // which ends the recursion.
  if (c >= 1 && aDepth < kMaxCompressedDepth) {
    TMemoryStream inflated;
    const int64_t start = c + static_cast<int64_t>(compressed.size());
    InflateStreamRange(aStream, inflated, start, size - start);
    Load(inflated, aDepth + 1);
    return;
  }
  int64_t i = h;
  ReadPrintableText(aStream, i, fHeader, -1);

  // The bounding box; the drawing starts where its numbers end.
  int64_t s = -1;
  const int64_t b = FindInStream(aStream, i, "%%BoundingBox:", true);
  if (b >= 0) {
    int64_t k = b + 14;
    double box[4];
    int read = 0;
    for (; read < 4; ++read) {
      SkipWhitespace(aStream, k);
      TNumberObject n;
      if (!ReadNumberObject(aStream, k, n)) break;
      box[read] = n.AsDouble();
    }
    // A box counts only with all four numbers; after fewer, the fields stay zero as Clear left
    // them.
    if (read == 4) {
      TheBoundingBoxValid = true;
      TheBoundingBoxLeft = box[0];
      TheBoundingBoxBottom = box[1];
      TheBoundingBoxRight = box[2];
      TheBoundingBoxTop = box[3];
    }
    s = k;
  }

  // The prolog and setup end later than the box comment; the drawing starts
  // at the latest of their markers.
  auto beyond = [&s](int64_t aFound) { return aFound >= 0 && (s < 0 || aFound > s); };
  const int64_t from = s < 0 ? 0 : s;
  int64_t p = FindInStream(aStream, from, "%%BeginProlog", true);
  if (s >= 0 && p < s) p = -1;
  const int64_t e = FindInStream(aStream, from, "%%EndProlog", true);
  if (beyond(e)) {
    s = e;
    if (p > 0 && FindInStream(aStream, p, "/C/rcurveto", true) >= 0) ProcessRelativeCurve = true;
  }
  // Each search starts at the marker before it, if found, and beyond() moves s only forward: with
  // the box ending at 120, EndProlog at 900 and no EndSetup, s stays 900.
  const int64_t setup = FindInStream(aStream, e < 0 ? 0 : e, "%%EndSetup", true);
  if (beyond(setup)) s = setup;
  const int64_t pageSetup = FindInStream(aStream, setup < 0 ? 0 : setup, "%%EndPageSetup", true);
  if (beyond(pageSetup)) s = pageSetup;
  if (s < 0) {
    // No marker at all: the drawing starts after the header line.
    s = i;
    while (s < size && aStream.Memory()[s] != 10 && aStream.Memory()[s] != 13) ++s;
  }

  int64_t z = FindInStream(aStream, size, "%%PageTrailer", false);
  if (z < 0) z = FindInStream(aStream, size, "%%Trailer", false);
  if (z < 0) z = FindInStream(aStream, size, "%%EOF", false);
  if (z < 0) z = size;
  // When a marker set s, its own comment line goes along into the contents. A trailer at or before
  // s leaves them empty.
  if (z > s) fContents.WriteBuffer(aStream.Memory() + s, z - s);
  fContents.SetPosition(0);
  if (!TheBoundingBoxValid) fFailureReason = "no bounding box";
}

}  // namespace vc::pdf
