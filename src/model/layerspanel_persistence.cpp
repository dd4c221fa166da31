/*
 * Reads and writes reference artwork so that a failure leaves the receiving side as it was.
 * Loading parses into local values or a local list and moves them into the object only after the
 * last read has succeeded; saving builds the bytes in a scratch stream and passes them on at the
 * end. The list's reader and writer call those of the item and add the master position in front of
 * each. That position is resolved through the master list on loading, so the masters must be in
 * their final order before the artwork is read.
 */
#include "model/layerspanel_persistence.h"

#include <cmath>

#include "fontdata/font_stream_helpers.h"
#include "runtime/lists_integerlist.h"
#include "variation/font_master.h"
#include "variation/font_masters.h"

namespace vc {

namespace {

constexpr int kStoredMatrixValues = 6;
// Bytes of an item after its name: format, six matrix values, opacity, three
// flags, colour, image size.
constexpr int64_t kFixedItemBytes = 1 + 8 * kStoredMatrixValues + 8 + 3 + 4 + 4;

// NaN and infinity are refused here, so a damaged value can't reach the matrix or the opacity;
// aWhat only names the field in the message.
double ReadFiniteDouble(TStream& aStream, const char* aWhat) {
  const double value = ReadDouble(aStream);
  if (!std::isfinite(value)) throw EReadException(std::string("Reference artwork ") + aWhat + " is not a number");
  return value;
}

}  // namespace

TReferenceArtworkItem::TReferenceArtworkItem(TFontMaster* aMaster) : MasterRef(aMaster) {}

void TReferenceArtworkItem::LoadFromProjectStream(TStream& aStream, int32_t) {
  const std::string name = ReadWideStringBE(aStream);
  // Covers the 68 bytes from the format to the image size in one test, before any of them is read.
  aStream.CheckRemaining(kFixedItemBytes);
  const uint8_t format = ReadByte(aStream);
  if (format > static_cast<uint8_t>(TReferenceArtworkFormat::rafSVG))
    throw EReadException("Unknown reference artwork format " + std::to_string(format));
  // Only the first six values are stored; the last row is preset to 0, 0, 1 and the loop never
  // touches it.
  TCM matrix{0, 0, 0, 0, 0, 0, 0, 0, 1};
  for (int i = 0; i < kStoredMatrixValues; ++i) matrix[static_cast<size_t>(i)] = ReadFiniteDouble(aStream, "matrix");
  const double opacity = ReadFiniteDouble(aStream, "opacity");
  const bool visible = ReadBoolean(aStream);
  const bool locked = ReadBoolean(aStream);
  const bool useSingleColor = ReadBoolean(aStream);
  const TAlphaColor singleColor = ReadCardinal(aStream);
  const int32_t imageSize = ReadInt32(aStream);
  if (imageSize < 0) throw EReadException("Negative reference artwork image size");
  // The claimed size is compared with what the stream holds before copying, so a damaged size
  // raises here. The negative case has to be ruled out first.
  aStream.CheckRemaining(imageSize);
  TMemoryStream image;
  if (imageSize > 0) image.CopyFrom(aStream, imageSize);

  // Nothing above has touched the item, and the reads that can raise on bad input are behind us.
  // New fields should be read above this point and assigned below it.
  Name = name;
  Format = static_cast<TReferenceArtworkFormat>(format);
  Matrix = matrix;
  Opacity = opacity;
  Visible = visible;
  Locked = locked;
  UseSingleColor = useSingleColor;
  SingleColor = singleColor;
  ImageData.Clear();
  ImageData.LoadFromStream(image);
}

void TReferenceArtworkItem::SaveToProjectStream(TStream& aStream) const {
  const std::vector<uint8_t>& image = ImageData.Bytes();
  // The size is stored as a signed 32-bit number, and the reader rejects negative ones, so a
  // larger image could not be read back.
  if (image.size() > static_cast<size_t>(INT32_MAX))
    throw EWriteException("Reference artwork image of " + std::to_string(image.size()) + " bytes is too large");
  TMemoryStream scratch;
  WriteWideStringBE(scratch, Name);
  WriteByte(scratch, static_cast<int64_t>(Format));
  for (int i = 0; i < kStoredMatrixValues; ++i) WriteDouble(scratch, Matrix[static_cast<size_t>(i)]);
  WriteDouble(scratch, Opacity);
  WriteBoolean(scratch, Visible);
  WriteBoolean(scratch, Locked);
  WriteBoolean(scratch, UseSingleColor);
  WriteCardinal(scratch, SingleColor);
  WriteInt32(scratch, static_cast<int64_t>(image.size()));
  if (!image.empty()) scratch.WriteBuffer(image.data(), static_cast<int64_t>(image.size()));
  scratch.SaveToStream(aStream);
}

TReferenceArtworkItem& TReferenceArtworkItems::Items(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count())
    throw EListError("List index out of bounds (" + std::to_string(aIndex) + ")");
  return *fItems[static_cast<size_t>(aIndex)];
}

TReferenceArtworkItem* TReferenceArtworkItems::Add(std::unique_ptr<TReferenceArtworkItem> aItem) {
  fItems.push_back(std::move(aItem));
  // The pointer stays valid when the vector grows or is reordered, since the vector holds owning
  // pointers; it ends when the item is deleted or the list is cleared or reloaded.
  return fItems.back().get();
}

void TReferenceArtworkItems::Delete(int aIndex) {
  // Called only for its bounds check, which raises before erase could be given an invalid
  // iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TReferenceArtworkItems::LoadFromProjectStream(TStream& aStream, int32_t aVersion,
                                                   const TFontMasters& aFontMasters) {
  const int32_t count = ReadInt32(aStream);
  if (count < 0) throw EReadException("Negative reference artwork count");
  // Every item takes at least its master index, its name length and the
  // fixed part.
  aStream.CheckRemaining(int64_t(count) * (4 + 2 + kFixedItemBytes));
  std::vector<std::unique_ptr<TReferenceArtworkItem>> items;
  items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t masterIndex = ReadInt32(aStream);
    TFontMaster* master =
        masterIndex >= 0 && masterIndex < aFontMasters.Count() ? &aFontMasters.Items(masterIndex) : nullptr;
    auto item = std::make_unique<TReferenceArtworkItem>(master);
    item->LoadFromProjectStream(aStream, aVersion);
    items.push_back(std::move(item));
  }
  // The old items are freed here, so pointers obtained from Items, Add or FindByMaster before the
  // load are no longer valid.
  fItems = std::move(items);
}

void TReferenceArtworkItems::SaveToProjectStream(TStream& aStream) const {
  TMemoryStream scratch;
  WriteInt32(scratch, Count());
  for (const auto& item : fItems) {
    // The master is dereferenced, so a MasterRef must be reset before its master is freed.
    WriteInt32(scratch, item->MasterRef ? item->MasterRef->ItemIndex() : -1);
    item->SaveToProjectStream(scratch);
  }
  scratch.SaveToStream(aStream);
}

std::vector<TReferenceArtworkItem*> TReferenceArtworkItems::FindByMaster(const TFontMaster* aMaster) const {
  std::vector<TReferenceArtworkItem*> found;
  for (const auto& item : fItems)
    if (item->MasterRef == aMaster) found.push_back(item.get());
  return found;
}

void TReferenceArtworkItems::ChangeOrder(int aFromIndex, int aToIndex) {
  if (aFromIndex == aToIndex || aFromIndex < 0 || aToIndex < 0 || aFromIndex >= Count() || aToIndex >= Count()) return;
  std::unique_ptr<TReferenceArtworkItem> item = std::move(fItems[static_cast<size_t>(aFromIndex)]);
  fItems.erase(fItems.begin() + aFromIndex);
  // aToIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C, D gives
  // B, C, D and then B, C, A, D. The largest allowed index equals the shortened list's size, which
  // inserts at the end.
  fItems.insert(fItems.begin() + aToIndex, std::move(item));
}

}  // namespace vc
