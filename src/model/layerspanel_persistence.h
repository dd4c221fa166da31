#pragma once
// Reference artwork: images placed behind a glyph's outline as drawing
// references (TReferenceArtworkItem), each shown on every master or bound to
// one, and the owning list every glyph keeps of them
// (TReferenceArtworkItems). The layers panel edits them; the glyph's project
// record stores them.
//
// The item's project form: the name (16-bit big-endian byte length and
// UTF-16BE text), the format byte, the first two rows of the placement
// matrix and the opacity as doubles, the visible, locked and single-colour
// bytes, the colour, then the image as a 32-bit size and its bytes (numbers
// little-endian unless named big-endian). The list writes a 32-bit count
// and, before each item, the position of its master (-1 for none).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types_geometry.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TFontMaster;
class TFontMasters;

enum class TReferenceArtworkFormat : uint8_t { rafPNG, rafJPG, rafBMP, rafSVG };

class TReferenceArtworkItem : public TObjectEx {
public:
  // An item bound to aMaster (null: shown on every master), with no image,
  // the identity matrix, opacity 1, visible, unlocked, no single colour.
  explicit TReferenceArtworkItem(TFontMaster* aMaster);

  // Reads the item form (aVersion is not consulted); the matrix's last row
  // becomes 0, 0, 1. Raises EReadException, with the item unchanged, on a
  // short stream, an unknown format, an image size beyond the stream, or a
  // matrix or opacity value that is not finite.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion);
  // Writes the item form with the whole image data. Raises EWriteException,
  // writing nothing, for a name longer than the 16-bit byte length or an
  // image above 2 GiB.
  void SaveToProjectStream(TStream& aStream) const;

  // The image data holds at least one byte.
  bool HasImage() const { return !ImageData.Bytes().empty(); }
  // Empties the image data.
  void Clear() { ImageData.Clear(); }

  std::string Name;
  TReferenceArtworkFormat Format = TReferenceArtworkFormat::rafPNG;
  TMemoryStream ImageData;  // the image file's bytes
  TCM Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  double Opacity = 1.0;
  bool Visible = true;
  bool Locked = false;
  bool UseSingleColor = false;
  TAlphaColor SingleColor = 0;
  TFontMaster* MasterRef = nullptr;  // not owned
};

class TReferenceArtworkItems : public TObjectEx {
public:
  TReferenceArtworkItems() = default;
  TReferenceArtworkItems(const TReferenceArtworkItems&) = delete;
  TReferenceArtworkItems& operator=(const TReferenceArtworkItems&) = delete;

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TReferenceArtworkItem& Items(int aIndex) const;
  TReferenceArtworkItem& operator[](int aIndex) const { return Items(aIndex); }
  // Appends aItem and returns it.
  TReferenceArtworkItem* Add(std::unique_ptr<TReferenceArtworkItem> aItem);
  // Frees the item at aIndex; EListError outside the list.
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  // Replaces the list by the stored one; each item is bound to the master
  // at its stored position in aFontMasters, to none when the position is
  // negative or beyond the list. Raises EReadException on a negative count,
  // one beyond the bytes or a damaged item; the list is unchanged then.
  void LoadFromProjectStream(TStream& aStream, int32_t aVersion, const TFontMasters& aFontMasters);
  // The count, then per item its master's item index (-1 for none) and the
  // item. Raises as the item's writer, writing nothing.
  void SaveToProjectStream(TStream& aStream) const;

  // The items bound to aMaster (null: the items without master), in list
  // order; the returned list does not own them.
  std::vector<TReferenceArtworkItem*> FindByMaster(const TFontMaster* aMaster) const;
  // Moves the item at aFromIndex to aToIndex, the items between shifting by
  // one; nothing happens when either index is outside the list or both are
  // equal.
  void ChangeOrder(int aFromIndex, int aToIndex);

private:
  std::vector<std::unique_ptr<TReferenceArtworkItem>> fItems;
};

}  // namespace vc
