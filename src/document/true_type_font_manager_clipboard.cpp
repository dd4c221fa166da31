// The font document's glyph clipboard: copying, cutting and pasting whole
// glyphs, and pasting copied glyphs into glyphs as members.

#include <algorithm>
#include <array>
#include <vector>

#include "document/clipboard_access.h"
#include "document/clipboard_import_slots.h"
#include "document/glyph_names_guard.h"
#include "document/true_type_font_manager.h"
#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "model/selected_glyph_list.h"
#include "outline/glyph_layers.h"
#include "runtime/global_texts.h"
#include "runtime/kbl_dialogs.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_serialization.h"
#include "variation/variation_metrics.h"

namespace vc {

namespace {

// The bytes SaveFontIdentificationToStream writes: Int32 version (4), Int32 font id (4), UInt16
// units per em (2) and the variable flag (1) make 11.
constexpr int64_t kIdentificationSize = 11;
// Seven Int32 fields: the glyph count, the offset of the names and the offsets of the five section
// tables, 7 * 4 = 28.
constexpr int64_t kGlyphStreamHeaderSize = 28;

// What the identification block says about the copy's source.
struct TSourceFont {
  uint32_t FontId = 0;
  uint16_t UnitsPerEm = 0;
  bool Variable = false;
};

// Reads the identification block; false, after the message, when it is
// absent, cut short or of another version.
bool ReadIdentification(TMemoryStream& aStream, TSourceFont& aSource) {
  if (aStream.Size() == 0) {
    ShowClipboardInvalidData();
    return false;
  }
  aStream.SetPosition(0);
  // The version is tested before the length, so a block of another version is reported as
  // unsupported even if it is shorter than 11 bytes. The reads below continue right behind the
  // version field.
  if (!ClipboardVersionMatches(aStream, kClipboardFontIdentificationVersion)) {
    ShowClipboardUnsupportedVersion();
    return false;
  }
  if (aStream.Size() < kIdentificationSize) {
    ShowClipboardInvalidData();
    return false;
  }
  // The id was written as a signed Int32; the cast back restores the same 32 bits, so ids with the
  // top bit set still compare equal.
  aSource.FontId = static_cast<uint32_t>(ReadInt32(aStream));
  aSource.UnitsPerEm = ReadUInt16(aStream);
  aSource.Variable = ReadUInt8(aStream) != 0;
  return true;
}

// The names of a glyph stream; EReadException for a damaged header or list.
TStringList ReadGlyphStreamNames(TMemoryStream& aStream) {
  aStream.SetPosition(0);
  if (aStream.Size() < kGlyphStreamHeaderSize) throw EReadException("The glyph data header is cut short");
  ReadInt32(aStream);  // the count; the names list carries its own
  const int32_t namesOffset = ReadInt32(aStream);
  // The offset counts from the start of the stream and must point behind the header and before the
  // end. SaveSelectedGlyphsToStream writes 28 here, the names following the header directly.
  if (namesOffset < kGlyphStreamHeaderSize || namesOffset >= aStream.Size())
    throw EReadException("The glyph names lie outside the glyph data");
  aStream.SetPosition(namesOffset);
  TStringList names;
  LoadStringsFromStream(names, aStream);
  return names;
}

// The selected glyph indexes, ascending.
std::vector<int32_t> AscendingSelection(const TSelectedGlyphList& aList) {
  std::vector<int32_t> glyphs;
  glyphs.reserve(static_cast<size_t>(aList.Count()));
  for (int32_t i = 0; i < aList.Count(); ++i) glyphs.push_back(aList.Items(i));
  // Sorting makes the text, the names and the section tables follow glyph order, whatever order
  // the selection list has.
  std::sort(glyphs.begin(), glyphs.end());
  return glyphs;
}

void ReportNotAvailable() {
  MessageDlgTranslated(TranslateSnippet(GlobalTextNotAvailableYet), TMsgDlgType::mtInformation,
                       {TMsgDlgBtn::mbOK}, 0);
}

}  // namespace

// Null for an empty selection as well as for several glyphs, so callers have to test the result.
TGlyphContainer* TTrueTypeFontManager::SingleSelectedGlyph() const {
  if (fSelectedGlyphList->Count() != 1) return nullptr;
  return fFontContainer->Items(fSelectedGlyphList->Items(0));
}

TGlyphLayerNew* TTrueTypeFontManager::SingleSelectedGlyphLayer() const {
  TGlyphContainer* glyph = SingleSelectedGlyph();
  if (!glyph || !glyph->Layers()) return nullptr;
  return glyph->Layers()->FindByLayer(fSelectedLayerInstance->Layer());
}

// An auxiliary layer takes precedence over the selected glyph's layer. The result may be null, for
// instance with several glyphs selected; copying then leaves out the outline formats.
TGlyphLayerNew* TTrueTypeFontManager::CopyLayer() const {
  return fAuxiliaryLayer ? fAuxiliaryLayer : SingleSelectedGlyphLayer();
}

// ReadIdentification reads these fields in this order and width; a change here must be matched
// there and in kIdentificationSize.
void TTrueTypeFontManager::SaveFontIdentificationToStream(TStream& aStream) {
  WriteInt32(aStream, kClipboardFontIdentificationVersion);
  WriteInt32(aStream, static_cast<int32_t>(fFontContainer->FontId()));
  WriteUInt16(aStream, static_cast<uint16_t>(fFontContainer->GlobalMetrics().fUnitsPerEm));
  WriteUInt8(aStream, fFontContainer->IsVariable() ? 1 : 0);
}

void TTrueTypeFontManager::SaveSelectionToStream(TStream& aStream) {
  WriteInt32(aStream, kClipboardSelectionVersion);
  fSelectedGlyphList->SaveToStream(aStream);
}

bool TTrueTypeFontManager::LoadSelectionFromClipboardStream(TStream& aStream, TSelectedGlyphList& aGlyphs) {
  aStream.SetPosition(0);
  if (!ClipboardVersionMatches(aStream, kClipboardSelectionVersion)) {
    ShowClipboardUnsupportedVersion();
    return false;
  }
  std::vector<int32_t> read;
  bool valid = aStream.Remaining() >= 4;
  if (valid) {
    const int32_t count = ReadInt32(aStream);
    // The count is checked against the bytes that are left before memory is reserved for it: 3
    // indexes need 12 bytes. The product is formed in 64 bits, so a huge count cannot wrap around
    // and pass.
    valid = count >= 0 && int64_t(count) * 4 <= aStream.Remaining();
    if (valid) read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; valid && i < count; ++i) {
      const int32_t index = ReadInt32(aStream);
      // A single index unknown to this font makes the whole list invalid; there is no partial
      // result.
      valid = fFontContainer->ValidGlyphId(index);
      if (valid) read.push_back(index);
    }
  }
  if (!valid) {
    ShowClipboardInvalidData();
    return false;
  }
  // The caller's list is touched only now, after everything was read and checked, so a refused
  // stream leaves it unchanged.
  aGlyphs.Clear();
  aGlyphs.Include(read);
  return true;
}

void TTrueTypeFontManager::SaveSelectedGlyphsToStream(TStream& aStream) {
  // Offsets in the stream are relative to this point, so the data may start anywhere in aStream.
  const int64_t start = aStream.Position();
  std::vector<TGlyphContainer*> glyphs;
  TStringList names;
  for (int32_t index : AscendingSelection(*fSelectedGlyphList)) {
    glyphs.push_back(fFontContainer->Items(index));
    names.push_back(glyphs.back()->Name());
  }
  const int32_t n = static_cast<int32_t>(glyphs.size());
  auto here = [&] { return static_cast<int32_t>(aStream.Position() - start); };
  // Zeros hold the place of the 28-byte header, whose table offsets are known only after the
  // sections are written.
  for (int k = 0; k < 7; ++k) WriteInt32(aStream, 0);
  SaveStringsToStream(names, aStream);

  TBaseLayer* layer = fSelectedLayerInstance->Layer();
  using TRecordWriter = void (*)(TTrueTypeFontManager&, TGlyphContainer&, TBaseLayer*, TStream&);
  // The order of the writers is the order of the table offsets in the header; moving one changes
  // the format. The lambdas capture nothing, as they must to convert to plain function pointers,
  // and get the document as a parameter.
  const std::array<TRecordWriter, 5> sections = {
      [](TTrueTypeFontManager&, TGlyphContainer& g, TBaseLayer*, TStream& s) { g.SaveGlyphDataToStream(s); },
      [](TTrueTypeFontManager&, TGlyphContainer& g, TBaseLayer* l, TStream& s) {
        g.SaveInstanceToUniversalStream(s, l);
      },
      [](TTrueTypeFontManager& d, TGlyphContainer& g, TBaseLayer*, TStream& s) {
        g.Layers()->SaveToUniversalStream(s, d.FontContainer().VariationAxes());
      },
      [](TTrueTypeFontManager& d, TGlyphContainer& g, TBaseLayer*, TStream& s) {
        d.FontContainer().FeatureSet().Anchors().SaveToUniversalStream(s, &g);
      },
      [](TTrueTypeFontManager&, TGlyphContainer& g, TBaseLayer*, TStream& s) {
        g.Layers()->SaveAuxiliaryToUniversalStream(s);
      },
  };
  std::array<int32_t, 5> tableOffsets{};
  for (size_t section = 0; section < sections.size(); ++section) {
    tableOffsets[section] = here();
    const int64_t table = aStream.Position();
    // Leaves room for the offset table in front of the records: (n + 1) * 4 bytes, or 16 for three
    // glyphs. What offsets.SaveToStream writes there later must fit this gap, or it would
    // overwrite the first record.
    aStream.SetPosition(table + int64_t(n + 1) * 4);
    TIntegerList offsets;
    for (TGlyphContainer* glyph : glyphs) {
      offsets.Add(here());
      sections[section](*this, *glyph, layer, aStream);
    }
    const int64_t end = aStream.Position();
    // Goes back to fill in the table, then returns to the end so that the next section is appended
    // behind the last record.
    aStream.SetPosition(table);
    offsets.SaveToStream(aStream);
    aStream.SetPosition(end);
  }
  const int64_t end = aStream.Position();
  aStream.SetPosition(start);
  WriteInt32(aStream, n);
  WriteInt32(aStream, static_cast<int32_t>(kGlyphStreamHeaderSize));
  for (int32_t offset : tableOffsets) WriteInt32(aStream, offset);
  aStream.SetPosition(end);
}

bool TTrueTypeFontManager::CopySelectedGlyphsToClipboard() {
  if (fSelectedGlyphList->Count() == 0) return false;
  TGlyphLayerNew* copyLayer = CopyLayer();
  TClipboardBracket bracket;
  TMemoryStream stream;
  SaveFontIdentificationToStream(stream);
  ClipboardPutStream(stream, kClipboardFontIdentification);

  std::string text;
  // Plain text for other programs: one glyph name per line, each ended by CR LF.
  for (int32_t index : AscendingSelection(*fSelectedGlyphList)) text += fFontContainer->Items(index)->Name() + "\r\n";
  ClipboardSetTextRetry(text);

  stream.Clear();
  SaveSelectionToStream(stream);
  ClipboardPutStream(stream, kClipboardSelection);

  stream.Clear();
  SaveSelectedGlyphsToStream(stream);
  ClipboardPutStream(stream, kClipboardGlyphData);
  // Set once the glyph data has been put on the clipboard. PasteSelectedGlyphs needs this flag as
  // well as a matching font id to treat the data as coming from this same font.
  fValidInternalCopyState = true;

  // The contour, EPS and SVG formats describe one outline, so they are added only for a layer that
  // has contours. Without them the copy still counts as successful.
  if (copyLayer && copyLayer->Outline().HasContours()) {
    stream.Clear();
    SaveGlyphContoursToStream(stream, *copyLayer);
    ClipboardPutStream(stream, kClipboardContourData);
    stream.Clear();
    SaveLayerToEPS(stream, *copyLayer, true);
    ClipboardPutStreamGroup(stream, ClipboardEPSFormats());
    stream.Clear();
    SaveLayerToSVG(stream, *copyLayer, true);
    ClipboardPutStreamGroup(stream, ClipboardSVGFormats());
  }
  return true;
}

void TTrueTypeFontManager::CopySelectedGlyphs() {
  if (fSelectedGlyphList->Count() == 0) return;
  TGlyphNamesGuard names(*fFontContainer);
  CopySelectedGlyphsToClipboard();
}

void TTrueTypeFontManager::CutSelectedGlyphs() {
  if (fSelectedGlyphList->Count() == 0 || !CanDeleteSelectedGlyphs()) return;
  bool copied = false;
  {
    TGlyphNamesGuard names(*fFontContainer);
    copied = CopySelectedGlyphsToClipboard();
  }
  // Deletes only what was really copied; a failed copy leaves the glyphs in the font.
  if (copied) PerformAction(TActionType::atFontDeleteGlyphs, TSelectionTarget::stFont, "Cut Glyphs");
}

void TTrueTypeFontManager::PasteSelectedGlyphs(bool aPasteSpecial) {
  TMemoryStream identification, glyphData;
  {
    // The bracket ends with this block, before the checks, messages and the dialog below, which
    // work on the two local streams.
    TClipboardBracket bracket;
    ClipboardGetStream(identification, kClipboardFontIdentification);
    ClipboardGetStream(glyphData, kClipboardGlyphData);
  }
  TSourceFont source;
  if (!ReadIdentification(identification, source)) return;
  if (glyphData.Size() == 0) {
    ShowClipboardInvalidData();
    return;
  }
  const bool sameFont = source.FontId == fFontContainer->FontId() && fValidInternalCopyState;
  // Converts between em sizes: from 2048 units to 1000 the factor is about 0.488. A source value
  // below 16 gives 1.0, which also keeps a zero out of the division.
  const double scale =
      source.UnitsPerEm < 16 ? 1.0 : double(fFontContainer->GlobalMetrics().fUnitsPerEm) / source.UnitsPerEm;

  using GP = TGlyphPropertyFlag;
  using MP = TMetricsPropertyFlag;
  TPasteSpecialChoice choice;
  choice.GlyphOptions = {GP::gpNoteTagExport, GP::gpOutline,  GP::gpOutlineDecomposed, GP::gpBackground,
                         GP::gpMetrics,       GP::gpExpressions, GP::gpAnchors,         GP::gpOutlineColor,
                         GP::gpHelperLayers,  GP::gpPathDecorations};
  // All layers are taken over only if source and target are both variable; otherwise the active
  // layer alone.
  choice.GlyphOptions.Include(source.Variable && fFontContainer->IsVariable() ? GP::gpAllLayers : GP::gpActiveLayer);
  choice.MetricsOptions = {MP::mpLSB, MP::mpAW, MP::mpTSB, MP::mpAH};
  std::string name = "Paste Glyphs";
  if (aPasteSpecial) {
    const TPasteSpecialDialog& dialog = PasteSpecialDialog();
    if (!dialog) {
      ReportNotAvailable();
      return;
    }
    name = "Paste Special";
    // The dialog starts from the defaults set above; if it returns false, the paste ends without a
    // change.
    if (!dialog(source.Variable, choice)) return;
  }
  glyphData.SetPosition(0);
  try {
    ActionFontGlyphsFromStream(name, glyphData, sameFont, scale, choice.Destination, choice.GlyphOptions,
                               choice.MetricsOptions, choice.CharacterOption);
  } catch (const EReadException&) {
    ShowClipboardInvalidData();
  }
}

void TTrueTypeFontManager::PasteSelectedGlyphsToGlyph(bool aAsColorMembers) {
  TMemoryStream identification, selection, glyphData;
  {
    TClipboardBracket bracket;
    ClipboardGetStream(identification, kClipboardFontIdentification);
    ClipboardGetStream(selection, kClipboardSelection);
    ClipboardGetStream(glyphData, kClipboardGlyphData);
  }
  TSourceFont source;
  if (!ReadIdentification(identification, source)) return;
  TSelectedGlyphList glyphs;
  // Within the same font the copied indexes can be used directly, after
  // LoadSelectionFromClipboardStream has checked each one. For another font they mean nothing, so
  // the glyphs are matched by name.
  if (source.FontId == fFontContainer->FontId()) {
    if (!LoadSelectionFromClipboardStream(selection, glyphs)) return;
  } else {
    TStringList names;
    try {
      // Empty glyph data ends here too: it is shorter than the header, so ReadGlyphStreamNames
      // raises.
      names = ReadGlyphStreamNames(glyphData);
    } catch (const EReadException&) {
      ShowClipboardInvalidData();
      return;
    }
    for (const std::string& glyphName : names) {
      TGlyphContainer* glyph = nullptr;
      // Names this font lacks are skipped: of three copied names with two known here, two glyphs
      // become members. If none is known, the method returns below without a message.
      if (fFontContainer->GlyphByName(glyphName, glyph) && glyph) glyphs.SetSelected(glyph->GlyphIndex(), true);
    }
  }
  if (glyphs.Count() == 0) return;
  if (aAsColorMembers) {
    // Color members go into exactly one glyph; with none or several selected, nothing happens.
    if (TGlyphContainer* glyph = SingleSelectedGlyph())
      AddColorMembers(glyph->GlyphIndex(), glyphs, "Paste Color Glyph Members");
    return;
  }
  ActionAddGlyphMembers(glyphs, "Paste Glyph Members");
}

}  // namespace vc
