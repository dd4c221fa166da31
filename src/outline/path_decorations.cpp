/*
 * Keeps the glyph decorations attached to contour nodes and moves them to and from streams. In
 * memory a decoration refers to its node by NodeId, while a stream record holds an element index
 * and a node index. Resolve searches a layer to turn the id into those positions, and loading does
 * the reverse, so the layer's elements must be in place before decorations are read. The saving
 * methods collect the decorations that resolve and pass them to WriteResolved; those without a
 * node in the layer are left out. A separate list holds contours for hit testing.
 */
#include "outline/path_decorations.h"

#include "fontdata/font_stream_helpers.h"
#include "geometry/composite_member.h"
#include "geometry/contour.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "runtime/lists_integerlist.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_format.h"

namespace vc {

// ---------------------------------------------------------------- TPathDecoration

std::string TPathDecoration::GlyphName() const { return Glyph ? Glyph->GlyphName() : fGlyphName; }

// The name is taken through GlyphName(), so a linked glyph's current name is stored rather than a
// possibly older fGlyphName. Both decorations then refer to the same glyph and the same node id.
void TPathDecoration::Assign(const TPathDecoration& aSource) {
  DecorationType = aSource.DecorationType;
  fGlyphName = aSource.GlyphName();
  Glyph = aSource.Glyph;
  NodeId = aSource.NodeId;
  ScaleX = aSource.ScaleX;
  ScaleY = aSource.ScaleY;
  Options = aSource.Options;
}

// The order and widths must match LoadAppendFromStream, and kRecordSize must match the total: five
// 32-bit integers and two doubles. The glyph name is not written; loading takes it from the glyph
// at the stored index, with -1 standing for no glyph.
void TPathDecoration::SaveToStream(TStream& aStream, int32_t aContourIndex, int32_t aNodeIndex) const {
  WriteInt32(aStream, static_cast<int32_t>(DecorationType));
  WriteInt32(aStream, Glyph ? Glyph->GlyphIndex() : -1);
  WriteInt32(aStream, aContourIndex);
  WriteInt32(aStream, aNodeIndex);
  WriteDouble(aStream, ScaleX);
  WriteDouble(aStream, ScaleY);
  WriteInt32(aStream, Options);
}

// ---------------------------------------------------------------- TPathDecorations

TPathDecoration* TPathDecorations::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)].get();
}

// The list owns the new decoration. The returned pointer stays valid while further ones are added,
// but not after Delete, Assign or LoadFromStream removes it.
TPathDecoration* TPathDecorations::Add() {
  fItems.push_back(std::make_unique<TPathDecoration>());
  return fItems.back().get();
}

void TPathDecorations::Delete(int32_t aIndex) {
  // Called for its bounds check alone: it throws before erase could be given an invalid iterator.
  Items(aIndex);
  fItems.erase(fItems.begin() + aIndex);
}

void TPathDecorations::Assign(const TPathDecorations& aSource) {
  if (&aSource == this) return;
  // Copies are completed before fItems is replaced, so an exception while copying leaves the old
  // list intact.
  std::vector<std::unique_ptr<TPathDecoration>> copies;
  copies.reserve(aSource.fItems.size());
  for (const auto& d : aSource.fItems) {
    copies.push_back(std::make_unique<TPathDecoration>());
    copies.back()->Assign(*d);
  }
  fItems = std::move(copies);
}

bool TPathDecorations::Resolve(const TPathDecoration* aDecoration, const IDecoratedLayer* aLayer,
                               TContour*& aContour, int32_t& aContourIndex, int32_t& aNodeIndex) {
  // Outputs are reset before any test, so a false result leaves a null contour and -1 for both
  // indices.
  aContour = nullptr;
  aContourIndex = -1;
  aNodeIndex = -1;
  // A NodeId of 0 means the decoration is attached to no node.
  if (!aDecoration || aDecoration->NodeId == 0 || !aLayer) return false;
  const TOutlineElements* elements = aLayer->DecoratedElements();
  if (!elements) return false;
  for (int32_t i = 0; i < elements->Count(); ++i) {
    TOutlinePath* path = nullptr;
    if (!elements->ElementAsPath(i, path)) continue;
    TContour& contour = path->Contour();
    for (int32_t k = 0; k < contour.Count(); ++k) {
      // The first node with a matching id wins. The contour index is the position among all
      // elements, not among paths: if element 0 is not a path and the node is in element 1, the
      // result is 1.
      if (contour[k]->NodeId() != aDecoration->NodeId) continue;
      aContour = &contour;
      aContourIndex = i;
      aNodeIndex = k;
      return true;
    }
  }
  return false;
}

// Resolves the decorations one by one, each time searching the layer again, so repeated calls on
// large outlines are costly. If several sit on the same node, the first in list order is returned.
TPathDecoration* TPathDecorations::FindAt(const IDecoratedLayer* aLayer, int32_t aContourIndex,
                                          int32_t aNodeIndex) const {
  for (const auto& d : fItems) {
    TContour* contour;
    int32_t ci, ni;
    if (Resolve(d.get(), aLayer, contour, ci, ni) && ci == aContourIndex && ni == aNodeIndex) return d.get();
  }
  return nullptr;
}

void TPathDecorations::WriteResolved(TStream& aStream, const std::vector<TResolved>& aItems) {
  if (aItems.empty()) {
    // Most layers have none: the count alone, without a buffer.
    WriteInt32(aStream, 0);
    return;
  }
  // Count and records are gathered in memory and reach aStream in a single write. The count comes
  // from the resolved items, so it agrees with the records even when decorations were dropped.
  TMemoryStream buffer;
  WriteInt32(buffer, static_cast<int64_t>(aItems.size()));
  for (const auto& r : aItems) r.Decoration->SaveToStream(buffer, r.ContourIndex, r.NodeIndex);
  aStream.WriteBuffer(buffer.Bytes().data(), static_cast<int64_t>(buffer.Bytes().size()));
}

void TPathDecorations::SaveToStream(TStream& aStream, const IDecoratedLayer* aLayer) const {
  SaveSliceToStream(aStream, aLayer, 0, Count());
}

void TPathDecorations::SaveSelectedToStream(TStream& aStream, const IDecoratedLayer* aLayer,
                                            const std::vector<int32_t>& aSelectedElementIndices,
                                            const std::vector<int32_t>& aRemap) const {
  // The table of selected elements is sized by the layer's element count, so
  // a stray large index in the selection costs nothing.
  const TOutlineElements* elements = aLayer ? aLayer->DecoratedElements() : nullptr;
  std::vector<bool> selected(elements ? static_cast<size_t>(elements->Count()) : 0, false);
  for (int32_t i : aSelectedElementIndices)
    if (i >= 0 && static_cast<size_t>(i) < selected.size()) selected[static_cast<size_t>(i)] = true;
  // Positions are written as they will be after the selection is extracted. If element 3 is
  // selected and aRemap[3] is 1, a decoration on its node 5 is stored as element 1, node 5.
  // Elements beyond the end of aRemap are dropped.
  std::vector<TResolved> kept;
  for (const auto& d : fItems) {
    TContour* contour;
    int32_t ci, ni;
    if (!Resolve(d.get(), aLayer, contour, ci, ni)) continue;
    if (static_cast<size_t>(ci) >= selected.size() || !selected[static_cast<size_t>(ci)]) continue;
    if (static_cast<size_t>(ci) >= aRemap.size()) continue;
    kept.push_back({d.get(), aRemap[static_cast<size_t>(ci)], ni});
  }
  WriteResolved(aStream, kept);
}

// The slice counts decorations, not elements. Positions outside the list are skipped: with 3
// decorations, start 2 and count 5 cover only position 2. A count of zero or less writes an empty
// list.
void TPathDecorations::SaveSliceToStream(TStream& aStream, const IDecoratedLayer* aLayer, int32_t aFromIndex,
                                         int32_t aCount) const {
  std::vector<TResolved> kept;
  for (int64_t k = 0; k < aCount; ++k) {
    // Added in 64 bits, because a start near the int32_t maximum plus k would overflow.
    const int64_t pos = int64_t(aFromIndex) + k;
    if (pos < 0 || pos >= Count()) continue;
    const TPathDecoration* d = fItems[static_cast<size_t>(pos)].get();
    TContour* contour;
    int32_t ci, ni;
    if (Resolve(d, aLayer, contour, ci, ni)) kept.push_back({d, ci, ni});
  }
  WriteResolved(aStream, kept);
}

void TPathDecorations::LoadFromStream(TStream& aStream, IComponentFont* aFontContainer,
                                      const IDecoratedLayer* aLayer, const std::vector<int32_t>& aIndexRemap) {
  // Reading into a temporary list keeps the present decorations if the stream turns out to be bad
  // and an exception is thrown.
  TPathDecorations read;
  read.LoadAppendFromStream(aStream, aFontContainer, aLayer, aIndexRemap);
  fItems = std::move(read.fItems);
}

int32_t TPathDecorations::LoadAppendFromStream(TStream& aStream, IComponentFont* aFontContainer,
                                               const IDecoratedLayer* aLayer,
                                               const std::vector<int32_t>& aIndexRemap) {
  const int32_t n = ReadInt32(aStream);
  if (n < 0) throw EReadException("The path decoration count is negative");
  // Compares the claimed count with the data left before memory is reserved for it. The product is
  // formed in 64 bits, as it may not fit in 32.
  aStream.CheckRemaining(int64_t(n) * TPathDecoration::kRecordSize);
  const TOutlineElements* elements = aLayer ? aLayer->DecoratedElements() : nullptr;

  std::vector<std::unique_ptr<TPathDecoration>> read;
  read.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    auto d = std::make_unique<TPathDecoration>();
    const int32_t type = ReadInt32(aStream);
    // Checked before the cast, so pdBrush has to remain the highest enumerator or valid types
    // would be refused.
    if (type < 0 || type > static_cast<int32_t>(TPathDecorationType::pdBrush))
      throw EReadException(Format("Unknown path decoration type %d", {type}));
    d->DecorationType = static_cast<TPathDecorationType>(type);
    const int32_t glyphIndex = ReadInt32(aStream);
    int32_t elementIndex = ReadInt32(aStream);
    const int32_t nodeIndex = ReadInt32(aStream);
    d->ScaleX = ReadDouble(aStream);
    d->ScaleY = ReadDouble(aStream);
    d->Options = ReadInt32(aStream);

    // Indices outside the table stay as read: with aIndexRemap {4, 5}, 1 becomes 5 and 2 stays 2.
    // An empty table therefore means no remapping.
    if (elementIndex >= 0 && static_cast<size_t>(elementIndex) < aIndexRemap.size())
      elementIndex = aIndexRemap[static_cast<size_t>(elementIndex)];
    // The stored position becomes a node id here, so later shifts in node order do not matter. If
    // it leads to no node, the decoration is still kept and counted, with NodeId as constructed.
    TOutlinePath* path = nullptr;
    if (elements && elementIndex >= 0 && elementIndex < elements->Count() && elements->ElementAsPath(elementIndex, path) &&
        nodeIndex >= 0 && nodeIndex < path->Contour().Count())
      d->NodeId = path->Contour()[nodeIndex]->NodeId();
    if (aFontContainer && glyphIndex >= 0 && glyphIndex < aFontContainer->GlyphCount()) {
      if (IComponentGlyph* g = aFontContainer->GlyphAt(glyphIndex)) {
        d->Glyph = g;
        d->SetGlyphName(g->GlyphName());
      }
    }
    read.push_back(std::move(d));
  }
  // Appended only once every record has been read, so a bad record leaves the list unchanged.
  for (auto& d : read) fItems.push_back(std::move(d));
  return n;
}

// ---------------------------------------------------------------- TDecorationHitContoursV2

TDecorationHitContoursV2::TDecorationHitContoursV2() = default;
TDecorationHitContoursV2::~TDecorationHitContoursV2() = default;

// The reference points into the vector itself, so a later Add or Clear can invalidate it.
const TDecorationHitContourV2& TDecorationHitContoursV2::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EListError(Format("List index out of bounds (%d)", {aIndex}));
  return fItems[static_cast<size_t>(aIndex)];
}

// Takes over ownership of the contour; the caller's unique_ptr is empty afterwards.
void TDecorationHitContoursV2::Add(int32_t aContourIndex, int32_t aNodeIndex, const std::string& aGlyphName,
                                   std::unique_ptr<TContour> aContour) {
  fItems.push_back({aContourIndex, aNodeIndex, aGlyphName, std::move(aContour)});
}

void TDecorationHitContoursV2::Clear() { fItems.clear(); }

}  // namespace vc
