// The font document's contour clipboard: copying, cutting and pasting the
// selected elements of one glyph layer in the contour stream, the colour
// SVG copy, and the EPS and SVG of a layer for drawing programs.
//
// The contour stream (little-endian): int32 version 11, uint32 n, n element
// entries (the element's universal record, a uint32 block length, then
// uint32 k and k decomposed elements each followed by its mask byte: a
// component's decomposition, none for a path), n mask bytes, and the path
// decorations of the elements by their position in the stream.

#include <ctime>

#include "document/clipboard_access.h"
#include "document/true_type_font_manager.h"
#include "document/vector_clipboard_writers.h"
#include "fontdata/font_stream_helpers.h"
#include "geometry/outline_contours.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layer_selection.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/path_decorations.h"
#include "runtime/application_settings.h"
#include "runtime/kbl_system.h"
#include "runtime/utils_exceptionhandler.h"
#include "variation/font_masters.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The layer's selected element indexes that exist, ascending (the
// selection itself is sorted).
std::vector<int32_t> SortedSelection(TGlyphLayerNew& aLayer) {
  // Sorts the layer's own selection, not a copy, so the new order stays visible to whoever reads
  // the selection afterwards.
  TElementSelection& selection = aLayer.GetSelection().ElementSelection();
  selection.SortByIndex();
  std::vector<int32_t> indexes;
  const int32_t count = aLayer.Outline().Elements().Count();
  // Sorting has put equal indexes side by side, so comparing with the last one kept is enough to
  // drop repeats. In a layer of 5 elements a selection of 4, 1, 1, 9 gives 1, 4: the second 1 is a
  // repeat and 9 lies past the end.
  for (const TElementSelectionItem& item : selection.Items())
    if (item.ElementIndex >= 0 && item.ElementIndex < count &&
        (indexes.empty() || indexes.back() != item.ElementIndex))
      indexes.push_back(item.ElementIndex);
  return indexes;
}

std::vector<int32_t> AllElements(TGlyphLayerNew& aLayer) {
  std::vector<int32_t> indexes(static_cast<size_t>(aLayer.Outline().Elements().Count()));
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<int32_t>(i);
  return indexes;
}

// aIndexes must name existing elements without repeats, because remap below holds a single stream
// position per element. SortedSelection and AllElements both deliver that.
void SaveContoursToStream(TStream& aStream, TGlyphLayerNew& aLayer, const std::vector<int32_t>& aIndexes) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  WriteInt32(aStream, kClipboardContourDataVersion);
  WriteCardinal(aStream, static_cast<int64_t>(aIndexes.size()));
  for (int32_t index : aIndexes) {
    elements.SaveElementToStreamUniversal(aStream, index);
    // The parts travel with a component so that a reader which cannot take the component itself
    // can still rebuild its shape. For a path the list stays empty and k is written as 0.
    TOutlineElements decomposed(nullptr);
    TOutlineElement* element = elements.Items(index);
    if (element->ElementType() == TElementType::etComponent) element->CopyDecomposed(decomposed);
    // The block length is known only after the parts are written, so a zero holds its place and is
    // overwritten below. The length leaves out its own four bytes: a path's block is just k, so
    // end - placeholder is 8 and 4 is stored.
    const int64_t placeholder = aStream.Position();
    WriteCardinal(aStream, 0);
    WriteCardinal(aStream, decomposed.Count());
    for (int32_t k = 0; k < decomposed.Count(); ++k) {
      decomposed.SaveElementToStreamUniversal(aStream, k);
      WriteUInt8(aStream, decomposed.Items(k)->Mask() ? 1 : 0);
    }
    const int64_t end = aStream.Position();
    aStream.SetPosition(placeholder);
    WriteCardinal(aStream, end - placeholder - 4);
    // Without this step back to the end the next entry would overwrite the parts just written.
    aStream.SetPosition(end);
  }
  // The masks form one run after the last entry, in the same order as the entries, since the
  // loader pairs them by position alone.
  for (int32_t index : aIndexes) WriteUInt8(aStream, elements.Items(index)->Mask() ? 1 : 0);
  // Translates an element index of the layer into its position in the stream, -1 for elements left
  // out. With 5 elements and aIndexes 1, 4 it becomes -1, 0, -1, -1, 1.
  std::vector<int32_t> remap(static_cast<size_t>(elements.Count()), -1);
  for (size_t i = 0; i < aIndexes.size(); ++i) remap[static_cast<size_t>(aIndexes[i])] = static_cast<int32_t>(i);
  aLayer.PathDecorations().SaveSelectedToStream(aStream, &aLayer, aIndexes, remap);
}

// The decomposed contours of the listed elements, in element order.
void GatherContours(TGlyphLayerNew& aLayer, const std::vector<int32_t>& aIndexes, TOutlineContours& aContours) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  // The calls collect into one contour set, with components already resolved into outlines,
  // because the EPS and SVG writers take plain contours.
  for (int32_t index : aIndexes) elements.Items(index)->CopyDecomposed(aContours);
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own structure, where plain localtime would hand out a buffer shared by the
  // whole process.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

// ---- writers

void TTrueTypeFontManager::SaveSelectedContoursToStream(TStream& aStream, TGlyphLayerNew& aLayer) {
  const std::vector<int32_t> indexes = SortedSelection(aLayer);
  TExceptionHandler::StoreInfo("TTrueTypeFontManager.SaveSelectedContoursToStream", std::to_string(indexes.size()));
  SaveContoursToStream(aStream, aLayer, indexes);
}

void TTrueTypeFontManager::SaveGlyphContoursToStream(TStream& aStream, TGlyphLayerNew& aLayer) {
  // Ignores the selection and leaves its order untouched, unlike SaveSelectedContoursToStream.
  SaveContoursToStream(aStream, aLayer, AllElements(aLayer));
}

void TTrueTypeFontManager::SaveLayerToEPS(TStream& aStream, TGlyphLayerNew& aLayer, bool aAllElements) {
  // Nothing is written for a layer without contours, nor below for an empty selection, so the
  // stream may still be empty on return.
  if (!aLayer.Outline().HasContours()) return;
  const std::vector<int32_t> indexes = aAllElements ? AllElements(aLayer) : SortedSelection(aLayer);
  if (indexes.empty()) return;
  TOutlineContours contours;
  GatherContours(aLayer, indexes, contours);
  TVectorExchangeSettings settings;
  settings.PixelsPerEm = AppSettings().VectorImageEPSPixelsPerEm;
  settings.OriginX = AppSettings().VectorImageEPSOriginX;
  settings.OriginY = AppSettings().VectorImageEPSOriginY;
  settings.UnitsPerEm = fFontContainer->GlobalMetrics().fUnitsPerEm;
  WriteTextLines(aStream, EPSDocumentLines(contours, settings, LocalNow()));
}

void TTrueTypeFontManager::SaveLayerToSVG(TStream& aStream, TGlyphLayerNew& aLayer, bool aAllElements) {
  // Uses the same three EPS settings as SaveLayerToEPS, which keeps scale and origin equal in both
  // formats.
  TVectorExchangeSettings settings;
  settings.PixelsPerEm = AppSettings().VectorImageEPSPixelsPerEm;
  settings.OriginX = AppSettings().VectorImageEPSOriginX;
  settings.OriginY = AppSettings().VectorImageEPSOriginY;
  settings.UnitsPerEm = fFontContainer->GlobalMetrics().fUnitsPerEm;
  const std::string address = TSystemUtils::MakerWebAddress();
  // Unlike the EPS writer, this one still produces a document for a layer without contours,
  // passing null in their place. An empty selection in a layer that does have contours writes
  // nothing.
  if (!aLayer.Outline().HasContours()) {
    WriteTextLines(aStream, SVGDocumentLines(nullptr, settings, PreferredOutlineFormat(), address));
    return;
  }
  const std::vector<int32_t> indexes = aAllElements ? AllElements(aLayer) : SortedSelection(aLayer);
  if (indexes.empty()) return;
  TOutlineContours contours;
  GatherContours(aLayer, indexes, contours);
  WriteTextLines(aStream, SVGDocumentLines(&contours, settings, PreferredOutlineFormat(), address));
}

// ---- copy, cut and paste

bool TTrueTypeFontManager::CopySelectedContoursToClipboard() {
  // The result tells CutSelectedContours whether the copy ran to its end; false means that the
  // clipboard was not touched.
  TGlyphContainer* glyph = SingleSelectedGlyph();
  if (!glyph || !glyph->Layers()) return false;
  // Owns the instance that layer may point into, so it has to stay in scope until the last writer
  // has used layer.
  std::unique_ptr<TLayerInstance> instance;
  // An auxiliary layer, when there is one, takes precedence over the layer of the selected glyph.
  TGlyphLayerNew* layer = fAuxiliaryLayer;
  if (!layer) {
    instance = glyph->Layers()->InstanceNeededEx(fSelectedLayerInstance->Layer());
    layer = instance ? instance->Layer() : nullptr;
  }
  // Tested before the bracket opens, so an empty selection leaves the present clipboard contents
  // alone.
  if (!layer || SortedSelection(*layer).empty()) return false;

  // Stays open until the function returns, so that the text, the font identification, the
  // contours, the EPS and the SVG are put within one bracket.
  TClipboardBracket bracket;
  ClipboardSetTextRetry("Font Data");
  // One stream serves the formats in turn. It must be cleared between them, or a later format
  // would begin with the bytes of the one before.
  TMemoryStream stream;
  SaveFontIdentificationToStream(stream);
  ClipboardPutStream(stream, kClipboardFontIdentification);
  stream.Clear();
  SaveSelectedContoursToStream(stream, *layer);
  ClipboardPutStream(stream, kClipboardContourData);
  stream.Clear();
  SaveLayerToEPS(stream, *layer, false);
  ClipboardPutStreamGroup(stream, ClipboardEPSFormats());
  stream.Clear();
  SaveLayerToSVG(stream, *layer, false);
  ClipboardPutStreamGroup(stream, ClipboardSVGFormats());
  return true;
}

void TTrueTypeFontManager::CopySelectedContours() { CopySelectedContoursToClipboard(); }

void TTrueTypeFontManager::CutSelectedContours() {
  // Deletes only what was copied first: without a single selected glyph, a layer or a valid
  // selection nothing is removed.
  if (CopySelectedContoursToClipboard())
    PerformAction(TActionType::atOutlineDeleteElements, TSelectionTarget::stActiveLayer, "Cut Contours");
}

void TTrueTypeFontManager::PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget) {
  TMemoryStream stream;
  {
    // The inner scope closes the clipboard before the data is parsed and before an action or a
    // message box runs.
    TClipboardBracket bracket;
    ClipboardGetStream(stream, kClipboardContourData);
  }
  // Without contour data the paste ends quietly, with no message.
  if (stream.Size() == 0) return;
  stream.SetPosition(0);
  try {
    LoadSelectedContoursFromStream(stream, aTarget);
  } catch (const EReadException&) {
    ShowClipboardInvalidData();
  }
}

void TTrueTypeFontManager::PasteSelectedContours() { PasteSelectedContoursToGlyphLayer(TSelectionTarget::stGlyphs); }

void TTrueTypeFontManager::LoadSelectedContoursFromStream(TStream& aStream, TSelectionTarget aTarget) {
  // A mismatch has two causes. Fewer than 4 bytes cannot hold the version number and count as
  // damaged data; otherwise the version is another one, which is reported here and then treated as
  // handled.
  if (!ClipboardVersionMatches(aStream, kClipboardContourDataVersion)) {
    if (aStream.Size() < 4) throw EReadException("The contour data is cut short");
    ShowClipboardUnsupportedVersion();
    return;
  }
  const uint32_t n = ReadCardinal(aStream);
  if (n == 0) return;
  // Every entry takes at least a type byte, its block length and a mask byte.
  if (int64_t(n) * 6 > aStream.Remaining()) throw EReadException("The contour count exceeds the contour data");
  TExceptionHandler::StoreInfo("TTrueTypeFontManager.LoadSelectedContoursFromStream Main",
                               "Stream size: " + std::to_string(aStream.Size()) +
                                   " NumberOfContours: " + std::to_string(n));

  // The elements are first collected in a temporary glyph, so a read error halfway leaves the
  // font's glyphs as they were. Only the action on the last line brings them into the target.
  std::unique_ptr<TGlyphContainer> temp = fFontContainer->CreateTempGlyph();
  TGlyphLayerMaster* layer = temp->Layers()->AddMaster(fFontContainer->FontMasters().DefaultMaster());
  if (!layer) throw FontException("The font has no default master");
  TOutlineElements& elements = layer->Outline().Elements();
  // Maps a stream position to the element it became in the temporary layer, -1 while there is
  // none. Masks and path decorations follow the entries and are matched through it.
  std::vector<int32_t> index(n, -1);
  std::vector<bool> decomposed(n, false);
  for (uint32_t i = 0; i < n; ++i) {
    TExceptionHandler::StoreInfo("TTrueTypeFontManager.LoadSelectedContoursFromStream Element", std::to_string(i));
    const int32_t before = elements.Count();
    // When the element is not taken as it stands, its decomposed parts from the block are read in
    // its place.
    const bool taken = elements.LoadElementFromStreamUniversal(aStream);
    const uint32_t blockLength = ReadCardinal(aStream);
    const int64_t blockStart = aStream.Position();
    if (int64_t(blockLength) > aStream.Remaining()) throw EReadException("A contour block exceeds the contour data");
    if (taken) {
      index[i] = before;
    } else {
      decomposed[i] = true;
      if (blockLength < 4) throw EReadException("A contour block is cut short");
      const uint32_t k = ReadCardinal(aStream);
      // Each decomposed element takes at least its type byte and mask byte.
      if (int64_t(k) * 2 > int64_t(blockLength) - 4) throw EReadException("A decomposed count exceeds its block");
      // Set before the parts are read, while Count() is still the index that the next added
      // element will get. A component without parts keeps -1.
      index[i] = k > 0 ? elements.Count() : -1;
      for (uint32_t j = 0; j < k; ++j) {
        const bool part = elements.LoadElementFromStreamUniversal(aStream);
        const bool mask = ReadBoolean(aStream);
        // Parts bring their own mask bytes, which is why the mask of the whole entry is not
        // applied to them further down.
        if (part) elements.Items(elements.Count() - 1)->SetMask(mask);
      }
      if (aStream.Position() > blockStart + int64_t(blockLength))
        throw EReadException("A decomposed element runs past its block");
    }
    // Continues at the end of the block whether or not it was read. With blockStart 100 and a
    // length of 30 the next entry starts at 130, both when the component was taken and its parts
    // are skipped and when the parts were used.
    aStream.SetPosition(blockStart + blockLength);
  }
  // One mask byte per entry has to be left, so a stream cut short here is caught before any mask
  // is set.
  aStream.CheckRemaining(n);
  for (uint32_t i = 0; i < n; ++i) {
    // The byte is read for decomposed entries as well, although it is not used, to keep the later
    // masks in step.
    const bool mask = ReadBoolean(aStream);
    if (!decomposed[i] && index[i] >= 0) elements.Items(index[i])->SetMask(mask);
  }
  layer->EditPathDecorations().LoadFromStream(aStream, fFontContainer.get(), layer, index);
  ActionOutlineAddElements("Paste Glyph Contours", elements, &layer->EditPathDecorations(), false, aTarget);
}

void TTrueTypeFontManager::CopyGlyphAsColor(int32_t GlyphIndex) {
  // An unknown glyph or one without a colour document returns before the clipboard is opened, so
  // its contents stay.
  if (!fFontContainer->ValidGlyphId(GlyphIndex)) return;
  TGlyphContainer& glyph = *fFontContainer->Items(GlyphIndex);
  const std::vector<uint8_t>& document = glyph.ColorSVGDocument().Bytes();
  if (document.empty()) return;
  TMemoryStream stream;
  stream.WriteBuffer(document.data(), static_cast<int64_t>(document.size()));
  TClipboardBracket bracket;
  ClipboardPutStreamGroup(stream, ClipboardSVGFormats());
}

}  // namespace vc
