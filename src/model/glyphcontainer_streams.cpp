// The stream forms of one glyph: the project file's glyph record, the
// clipboard's glyph-data record, the universal instance record, the small
// pieces (expressions, colour layers, SVG document, smart coordinates,
// background anchors) and the readers of the version-13 project blocks.
//
// Records are read through a window (TReadWindow) that ends at the record's
// end, so no reader inside can reach past it; offsets and counts are checked
// against the window before anything is sought or allocated.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "fontdata/font_stream_helpers.h"
#include "layout/otlf_glyphanchors.h"
#include "model/fontcontainer.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "runtime/streams_memoryview.h"
#include "runtime/streams_substream.h"
#include "runtime/utils_format.h"
#include "variation/font_master.h"

namespace vc {

namespace {

// Record versions that change the glyph record's layout.
constexpr int32_t kFourFieldHeaderAfter = 10;
// Version 5 records go straight from the auto-attach byte to the layers; from version 6 the
// expressions stand between them.
constexpr int32_t kExpressionsAfter = 5;
// Up to version 7 the colour layers are read by name, from version 8 on with LoadFromStream.
constexpr int32_t kIndexedColorAfter = 7;
constexpr int32_t kSmartDataAfter = 11;
// Together with kSmartDataAfter this makes versions 12 to 14 carry both helper layers and smart
// data, version 11 only helper layers, and version 15 and later only smart data.
constexpr int32_t kHelperLayersBelow = 15;
// Helper layers read from old glyph records come from project files older
// than the ones that keep background anchors in their helper records.
constexpr int32_t kOldContainerVersion = 20;
// One size and eight offsets of four bytes each, so the first block of a glyph-data record starts
// at byte 36.
constexpr size_t kDataRecordHeaderFields = 9;
// Background-anchor records of up to this many layers are first looked at
// together.
constexpr int32_t kShortAnchorRecordRun = 16;

// Guards the signed 32-bit header fields. The savers pass only the whole record's length: the
// offsets lie inside the record, so a length that fits means they fit too.
int64_t CheckedOffset(int64_t aValue, const char* aWhat) {
  if (aValue > std::numeric_limits<int32_t>::max())
    throw EWriteException(Format("The %s (%d bytes) does not fit its 32-bit field", {aWhat, aValue}));
  return aValue;
}

// A count of entries of at least aMinEntry bytes that the stream's rest can
// hold.
int32_t ReadCount(TStream& aStream, int64_t aMinEntry, const char* aWhat) {
  // The division keeps the test from overflowing and bounds what a caller reserves: with 10 bytes
  // left and entries of 4 bytes, 10 / 4 = 2, so a count of 3 is refused. Zero is accepted, and a
  // minimum of 0 leaves only the sign check.
  const int32_t count = ReadInt32(aStream);
  if (count < 0 || (aMinEntry > 0 && count > aStream.Remaining() / aMinEntry))
    throw EReadException(Format("The %s count %d does not fit the record", {aWhat, count}));
  return count;
}

// The length prefix counts bytes, not characters: a text of three 16-bit units has length 6. An
// odd length could only split a unit, so it is refused before any text is read.
std::string ReadTextBE(TStream& aStream) {
  const uint16_t length = ReadUInt16BE(aStream);
  if (length % 2 != 0) throw EReadException(Format("A text has an odd byte length (%d)", {length}));
  return ReadWideCharsBE(aStream, length);
}

// Reads aCount (at most N) header fields and checks the record: its size
// covers the header and lies inside the stream, every non-zero offset lies
// inside the record after the header; the offsets in aRequired must not be
// 0. Fields past aCount are 0.
template <size_t N>
std::array<int64_t, N> ReadRecordHeader(TStream& aStream, int aCount, std::initializer_list<int> aRequired,
                                        const char* aWhat) {
  // Taken before the fields are read, because the record's size counts its own header.
  const int64_t available = aStream.Remaining();
  std::array<int64_t, N> fields{};
  const size_t count = std::min(size_t(aCount), N);
  for (size_t i = 0; i < count; ++i) fields[i] = ReadInt32(aStream);
  // The lower bound for the size and the offsets. With four fields it is 16: in a record of 40
  // bytes an offset of 12 would point into the header and is refused, while 40 is accepted and
  // denotes a block with nothing in it.
  const int64_t header = 4 * int64_t(aCount);
  if (fields[0] < header || fields[0] > available)
    throw EReadException(Format("The %s size %d does not fit the stream (%d bytes left)", {aWhat, fields[0], available}));
  for (size_t i = 1; i < count; ++i)
    if (fields[i] != 0 && (fields[i] < header || fields[i] > fields[0]))
      throw EReadException(Format("A %s offset (%d) lies outside the record of %d bytes", {aWhat, fields[i], fields[0]}));
  // An offset of 0 means the block is absent and passes the range check above, so blocks the
  // caller cannot do without are tested separately.
  for (int i : aRequired)
    if (fields[size_t(i)] == 0) throw EReadException(Format("A %s lacks a required block", {aWhat}));
  return fields;
}

void SeekTo(TStream& aStream, int64_t aOffset) { aStream.SetPosition(aOffset); }

}  // namespace

// ---------------------------------------------------------------- glyph record

void TGlyphContainer::SaveGlyphToStreamVL14(TStream& aStream) {
  // Offsets are counted from here and not from the stream's beginning, so a record can stand
  // anywhere in a larger stream. Four zero fields hold the header's place until the block
  // positions are known; ReadRecordFieldsVL14 reads what follows in exactly this order.
  const int64_t start = aStream.Position();
  for (int i = 0; i < 4; ++i) WriteInt32(aStream, 0);
  // A time before 1904 (a glyph never changed) is stored as 0, which reads
  // back as 1904-01-01 and is written as 0 again.
  WriteInt64(aStream, std::max<int64_t>(0, DateTimeToLongDateTime(fLastChange)));
  WriteWideStringBE(aStream, fName);
  WriteWideStringBE(aStream, fTexts[kTextNote]);
  TagObject().SaveToStream(aStream);
  WriteWord(aStream, static_cast<uint16_t>(fOTType));
  // The count is held wider than its 16-bit field, so a value such as 65536 is refused instead of
  // being written cut down.
  if (fLigaCompCount < 0 || fLigaCompCount > 0xFFFF)
    throw EWriteException(Format("The ligature component count %d does not fit 16 bits", {fLigaCompCount}));
  WriteWord(aStream, fLigaCompCount);
  if (fExportOptions.Bits() > 0xFFFF) throw EWriteException("The export options do not fit 16 bits");
  WriteWord(aStream, static_cast<int64_t>(fExportOptions.Bits()));
  WriteByte(aStream, fAutoAttach ? 1 : 0);
  SaveExpressionsToStream(aStream);

  // The layers are reached through this offset, which lets a reader find them even if it could not
  // read the fields before them.
  const int64_t layerBlock = aStream.Position() - start;
  fLayers->SaveToStreamVL14(aStream);
  // This offset covers two pieces: the SVG document follows the colour layers without an offset of
  // its own, so the colour reader must stop exactly where the document's size begins.
  const int64_t colorBlock = aStream.Position() - start;
  SaveColorDataToStream(aStream);
  ColorSVGDocumentToStreamEx(aStream);
  // Artwork, smart axes, smart layer data and smart coordinates share one offset and are read one
  // after another, so their order must match the load. The coordinates come last because they
  // refer to layers and elements by position.
  const int64_t extensionBlock = aStream.Position() - start;
  Extras().ReferenceArtwork.SaveToProjectStream(aStream);
  fSmartAxes.SaveToStream(aStream);
  fLayers->SaveSmartToStream(aStream);
  SaveSmartCoordinatesToStream(aStream);

  // Kept so that, once the header has been filled in, the stream is left behind the record and the
  // next write does not land inside it.
  const int64_t end = aStream.Position();
  const int64_t size = CheckedOffset(end - start, "glyph record");
  aStream.SetPosition(start);
  WriteInt32(aStream, size);
  WriteInt32(aStream, layerBlock);
  WriteInt32(aStream, colorBlock);
  WriteInt32(aStream, extensionBlock);
  aStream.SetPosition(end);
}

namespace {

// The fixed fields of a glyph record between its header and its layers,
// read from the record's position; the tag into aTag.
void ReadRecordFieldsVL14(TStream& aRecord, int32_t aVersion, TTagObject& aTag,
                          TGlyphContainer::TDecodedRecordVL14& aFields) {
  // The fields have no offsets of their own; each read starts where the one before it ended, so
  // the order here is part of the format.
  aFields.LastChange = ReadInt64(aRecord);
  aFields.Name = ReadTextBE(aRecord);
  aFields.Note = ReadTextBE(aRecord);
  // Remembered because a tag read during decoding is not kept: the load returns to this position
  // and reads it again with the font's tag list.
  aFields.TagPosition = aRecord.Position();
  aTag.LoadFromStream(aRecord);
  aFields.OTType = ReadWord(aRecord);
  // Checked while the value is still a plain number, since the load later casts it to the
  // enumeration without another test.
  if (aFields.OTType > static_cast<uint16_t>(TGlyphOpenTypeType::gotAuto))
    throw EReadException(Format("Unknown OpenType glyph class %d", {aFields.OTType}));
  aFields.LigaCompCount = ReadWord(aRecord);
  aFields.ExportOptions = ReadWord(aRecord);
  aFields.AutoAttach = ReadByte(aRecord) != 0;
  if (aVersion > kExpressionsAfter)
    for (std::string& e : aFields.Expressions) e = ReadUnicodeString(aRecord);
}

}  // namespace

// Reads a record aside for a later LoadGlyphFromStreamVL14. Nothing is thrown: a failure only
// clears the matching valid flag, and the load then reads that part from the stream itself, where
// an error is raised in the usual way. The fields and the master layers succeed or fail
// separately.
void TGlyphContainer::DecodeGlyphRecordVL14(TStream& aStream, int32_t aVersion,
                                            TDecodedRecordVL14& aDecoded) noexcept {
  // Both flags are lowered before anything can fail, so a decoded record used again for another
  // glyph cannot pass off its old contents as valid.
  aDecoded.FieldsValid = false;
  aDecoded.Layers.Valid = false;
  try {
    const int64_t start = aStream.Position();
    // Version 11 and later have a 16-byte header, version 10 and earlier a 12-byte one without the
    // extension offset, which then stays 0. Only the layer and colour offsets are required.
    const int fields = aVersion > kFourFieldHeaderAfter ? 4 : 3;
    aDecoded.Header = ReadRecordHeader<4>(aStream, fields, {1, 2}, "glyph record");
    TReadWindow recordWindow(aStream, start, aDecoded.Header[0]);
    TStream& record = recordWindow;
    // A try of its own: the layers are found through their offset, so they can still be decoded
    // when the fields before them cannot be read.
    try {
      record.SetPosition(4 * int64_t(fields));
      // Made without a tag list and thrown away afterwards; it is here to move the reader past the
      // tag, to the fields behind it.
      TTagObject tag(nullptr);
      ReadRecordFieldsVL14(record, aVersion, tag, aDecoded);
      aDecoded.FieldsValid = true;
    } catch (...) {
      aDecoded.FieldsValid = false;
    }
    // Positions in the window count from the record's start, so header offsets are used as they
    // are, without adding start.
    SeekTo(record, aDecoded.Header[1]);
    fLayers->DecodeMasterLayersVL14(record, aVersion, fFontContainer->FontMasters(), aDecoded.Layers);
  } catch (...) {
    // A failure in the header or the layers also gives up fields that were read well, so the load
    // starts over from the record's header.
    aDecoded.FieldsValid = false;
    aDecoded.Layers.Valid = false;
    aDecoded.Layers.Layers.clear();
  }
}

void TGlyphContainer::LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion) {
  LoadGlyphFromStreamVL14(aStream, aVersion, nullptr);
}

// Loads a record either wholly from the stream or with the help of one decoded before. The decoded
// record must belong to this same record and version, with the stream at the record's start,
// because its header and tag position are used without a new check. It serves one load only, as
// its texts are moved out.
void TGlyphContainer::LoadGlyphFromStreamVL14(TStream& aStream, int32_t aVersion, TDecodedRecordVL14* aDecoded) {
  const int64_t start = aStream.Position();
  const int fields = aVersion > kFourFieldHeaderAfter ? 4 : 3;
  // This speaks for the fields alone. The decoded layers carry their own flag and are offered
  // further down even when the fields have to be read again.
  const bool decoded = aDecoded && aDecoded->FieldsValid;
  // A record of its own only when none was read aside (made on the heap:
  // a record in place would be cleared on every call).
  std::unique_ptr<TDecodedRecordVL14> own;
  if (!decoded) own = std::make_unique<TDecodedRecordVL14>();
  TDecodedRecordVL14& r = decoded ? *aDecoded : *own;
  if (!decoded) r.Header = ReadRecordHeader<4>(aStream, fields, {1, 2}, "glyph record");
  const std::array<int64_t, 4>& header = r.Header;
  // The window begins at the record's start even though the header may already have been read from
  // aStream, so the offsets fit it in both cases.
  TReadWindow recordWindow(aStream, start, header[0]);
  TStream& record = recordWindow;
  TFontMasters& masters = fFontContainer->FontMasters();
  const TGlyphAnchors& glyphAnchors = fFontContainer->FeatureSet().Anchors();

  // Unlike the tag made during decoding, this one is tied to the font's tag list.
  TTagObject tag(&fFontContainer->Tags());
  if (decoded) {
    record.SetPosition(r.TagPosition);
    tag.LoadFromStream(record);
  } else {
    record.SetPosition(4 * int64_t(fields));
    ReadRecordFieldsVL14(record, aVersion, tag, r);
  }

  // The glyph begins to change here. The fields have all been read by now, so a record that breaks
  // off within them throws before any of them is set.
  fLastChange = LongDateTimeToDateTime(r.LastChange);
  fFontContainer->StoreGlyphName(this, r.Name);
  fTexts.Set(kTextNote, std::move(r.Note));
  AssignTag(tag);
  SetOTType(static_cast<TGlyphOpenTypeType>(r.OTType));
  SetLigaCompCount(r.LigaCompCount);
  SetExportOptions(TGlyphExportOptions::FromBits(r.ExportOptions));
  SetAutoAttach(r.AutoAttach);
  // Records of version 5 and earlier say nothing about expressions, so the glyph keeps the ones it
  // has.
  if (aVersion > kExpressionsAfter) {
    for (size_t i = 0; i < kExpressionCount; ++i) fTexts.Set(i, std::move(r.Expressions[i]));
  }

  SeekTo(record, header[1]);
  // Decoded layers are tried first; if there are none, or they are not accepted, the layer block
  // is read from the record.
  if (!aDecoded || !fLayers->InstallDecodedMasterLayers(aDecoded->Layers, record))
    fLayers->LoadGlyphFromStreamVL14(record, aVersion, masters);

  SeekTo(record, header[2]);
  if (aVersion > kIndexedColorAfter)
    LoadColorDataFromStream(record);
  else
    LoadColorDataFromStreamCB(record);
  // Continues where the colour reader stopped, since the document has no offset in the header.
  ColorSVGDocumentFromStreamEx(record);

  // Both a three-field header and an extension offset of 0 end the record after the colour block.
  if (fields == 4 && header[3] > 0) {
    SeekTo(record, header[3]);
    // The list starts with its count: an empty list on a glyph without
    // reference images is only passed over.
    const int64_t artwork = record.Position();
    const int32_t artworkCount = ReadInt32(record);
    if (artworkCount != 0 || fExtras) {
      record.SetPosition(artwork);
      MakeExtras().ReferenceArtwork.LoadFromProjectStream(record, aVersion, masters);
    }
    // Helper layers stand between the artwork and the smart data. In a version 13 record both are
    // present, so leaving this read out would start the smart axes at the wrong byte.
    if (aVersion < kHelperLayersBelow)
      fLayers->LoadAuxiliaryFromStream(record, aVersion, kOldContainerVersion, masters, &glyphAnchors);
    if (aVersion > kSmartDataAfter) {
      fSmartAxes.LoadFromStream(record);
      fLayers->LoadSmartFromStream(record, aVersion, masters);
      LoadSmartCoordinatesFromStream(record);
    }
  }
  // The record's size, not the place where the last reader stopped, decides where the next record
  // begins, so bytes left unread at the end do no harm.
  aStream.SetPosition(start + header[0]);
}

// ---------------------------------------------------------------- glyph data

void TGlyphContainer::SaveGlyphDataToStream(TStream& aStream) {
  const int64_t start = aStream.Position();
  for (size_t i = 0; i < kDataRecordHeaderFields; ++i) WriteInt32(aStream, 0);
  // Entry i becomes header field i + 1, because the size comes first. The load reads the name at
  // header[1], which is offsets[0] and equals 36.
  int64_t offsets[kDataRecordHeaderFields - 1];
  offsets[0] = aStream.Position() - start;
  WriteUnicodeString(aStream, fName);
  offsets[1] = aStream.Position() - start;
  WriteUnicodeString(aStream, fTexts[kTextNote]);
  TagObject().SaveToStream(aStream);
  if (fExportOptions.Bits() > 0xFFFF) throw EWriteException("The export options do not fit 16 bits");
  WriteWord(aStream, static_cast<int64_t>(fExportOptions.Bits()));
  offsets[2] = aStream.Position() - start;
  // One byte here, whereas the project record stores the same class in 16 bits.
  WriteByte(aStream, static_cast<uint8_t>(fOTType));
  if (fLigaCompCount < 0 || fLigaCompCount > 0xFFFF)
    throw EWriteException(Format("The ligature component count %d does not fit 16 bits", {fLigaCompCount}));
  WriteWord(aStream, fLigaCompCount);
  offsets[3] = aStream.Position() - start;
  WriteByte(aStream, fAutoAttach ? 1 : 0);
  offsets[4] = aStream.Position() - start;
  SaveExpressionsToStream(aStream);
  offsets[5] = aStream.Position() - start;
  WriteInt32(aStream, fCodepoints.Count());
  for (int32_t cp : fCodepoints.Items()) WriteInt32(aStream, cp);
  offsets[6] = aStream.Position() - start;
  // Uses the by-name form, which LoadGlyphDataFromStream reads back with this font's container,
  // where the project record uses SaveColorDataToStream.
  SaveColorDataToStreamCB(aStream);
  offsets[7] = aStream.Position() - start;
  ColorSVGDocumentToStreamEx(aStream);
  const int64_t end = aStream.Position();
  const int64_t size = CheckedOffset(end - start, "glyph-data record");
  aStream.SetPosition(start);
  WriteInt32(aStream, size);
  for (int64_t o : offsets) WriteInt32(aStream, o);
  aStream.SetPosition(end);
}

// Takes over the parts of a glyph-data record that the flags select. Blocks that are not selected
// are still read and checked, except for colour, so a damaged record is refused before the glyph
// changes.
void TGlyphContainer::LoadGlyphDataFromStream(TStream& aStream, TGlyphPropertyFlags aGlyphPropertyFlags,
                                              TMetricsPropertyFlags /*aMetricsPropertyFlags*/,
                                              TCharacterPropertyFlag aCharacterPropertyFlag) {
  using GP = TGlyphPropertyFlag;
  const int64_t start = aStream.Position();
  // Each of the eight offsets is required: the saver writes a block even when its content is
  // empty, so a 0 does not occur in a complete record.
  const auto header = ReadRecordHeader<kDataRecordHeaderFields>(aStream, int(kDataRecordHeaderFields),
                                                                 {1, 2, 3, 4, 5, 6, 7, 8}, "glyph-data record");
  TSubStream record(aStream, start, header[0]);

  // Everything is read first; the glyph changes only after a complete read.
  SeekTo(record, header[1]);
  const std::string name = ReadUnicodeString(record);
  SeekTo(record, header[2]);
  std::string note = ReadUnicodeString(record);
  TTagObject tag(&fFontContainer->Tags());
  tag.LoadFromStream(record);
  const uint16_t exportOptions = ReadWord(record);
  SeekTo(record, header[3]);
  const uint8_t otType = ReadByte(record);
  if (otType > static_cast<uint8_t>(TGlyphOpenTypeType::gotAuto))
    throw EReadException(Format("Unknown OpenType glyph class %d", {otType}));
  const uint16_t ligaCompCount = ReadWord(record);
  SeekTo(record, header[4]);
  const bool autoAttach = ReadByte(record) != 0;
  SeekTo(record, header[5]);
  std::string expressions[6];
  for (std::string& e : expressions) e = ReadUnicodeString(record);
  SeekTo(record, header[6]);
  const int32_t count = ReadCount(record, 4, "code point");
  std::vector<int32_t> codepoints;
  codepoints.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t cp = ReadInt32(record);
    // Negative values are dropped but still consumed, so the entries after them keep their places.
    if (cp >= 0) codepoints.push_back(cp);
  }
  // The colour block is read aside and taken over with the rest.
  TColorGlyphs colorGlyphs;
  TMemoryStream svg;
  // Read only on request, so a colour block that cannot be read does not stop the other properties
  // from being taken over. Its offsets have been checked with the header all the same.
  if (aGlyphPropertyFlags.Contains(GP::gpOutlineColor)) {
    SeekTo(record, header[7]);
    colorGlyphs.LoadFromStreamByName(record, *fFontContainer);
    SeekTo(record, header[8]);
    ReadMemoryStream(record, svg);
  }

  TFontContainer& font = *fFontContainer;
  // The name is passed through ForceUniqueGlyphName first, since the font may already hold a glyph
  // of that name.
  if (aGlyphPropertyFlags.Contains(GP::gpfName)) SetName(font.ForceUniqueGlyphName(this, name));
  if (aGlyphPropertyFlags.Contains(GP::gpNoteTagExport)) {
    fTexts.Set(kTextNote, std::move(note));
    if (tag.TagType() == TTagType::ttIndex) {
      // The index is read against this font's tags: the glyph takes the
      // entry of the colour that index has here.
      if (font.Tags().ValidIndex(tag.TagIndex()))
        EditTagObject().SetTagIndex(font.Tags().ForceColor(font.Tags().TagColor(tag.TagIndex())));
      else if (fTagObject)
        fTagObject->SetTagType(TTagType::ttNone);
    } else {
      AssignTag(tag);
    }
    SetExportOptions(TGlyphExportOptions::FromBits(exportOptions));
  }
  if (aGlyphPropertyFlags.Contains(GP::gpType)) {
    SetOTType(static_cast<TGlyphOpenTypeType>(otType));
    SetLigaCompCount(ligaCompCount);
  }
  // The auto-attach setting has no flag of its own and goes with the layers.
  if (aGlyphPropertyFlags.Contains(GP::gpAllLayers)) SetAutoAttach(autoAttach);
  if (aGlyphPropertyFlags.Contains(GP::gpExpressions)) {
    for (size_t i = 0; i < kExpressionCount; ++i) fTexts.Set(i, std::move(expressions[i]));
  }
  // A negative index means the glyph is not in the font's list; then no character can be mapped to
  // it, and the cases below add none.
  const int32_t index = font.IndexOf(this);
  // Say this glyph has code point 65, the record brings 66, and another glyph holds 66. Keep
  // leaves 66 with the other glyph and 65 here; overrule leaves this glyph with 66 alone; add
  // gives it both 65 and 66. The last two remove the old character of 66 first, so that it is not
  // mapped twice.
  switch (aCharacterPropertyFlag) {
    case TCharacterPropertyFlag::cpfNone:
      break;
    case TCharacterPropertyFlag::cpfKeep:
      if (index >= 0)
        for (int32_t cp : codepoints)
          if (!font.CharacterByCodepoint(cp)) font.AddCharacter(cp, index);
      break;
    case TCharacterPropertyFlag::cpfOverrule:
      font.DeleteCharactersByCodepoint(codepoints);
      font.DeleteByGlyph(this);
      if (index >= 0)
        for (int32_t cp : codepoints) font.AddCharacter(cp, index);
      break;
    case TCharacterPropertyFlag::cpfAdd:
      font.DeleteCharactersByCodepoint(codepoints);
      if (index >= 0)
        for (int32_t cp : codepoints) font.AddCharacter(cp, index);
      break;
  }
  // Replaces both colour forms together: an empty document in the record clears the one the glyph
  // had. The position goes back to 0 so that the next reader starts at the first byte.
  if (aGlyphPropertyFlags.Contains(GP::gpOutlineColor)) {
    TGlyphExtras& extras = MakeExtras();
    extras.ColorGlyphs.Assign(colorGlyphs);
    extras.ColorSVGDocument.Clear();
    if (svg.Size() > 0) extras.ColorSVGDocument.WriteBuffer(svg.Memory(), svg.Size());
    extras.ColorSVGDocument.SetPosition(0);
    PropertyChanged();
  }
  aStream.SetPosition(start + header[0]);
}

// ---------------------------------------------------------------- universal instance

void TGlyphContainer::SaveInstanceToUniversalStream(TStream& aStream, TBaseLayer* aBaseLayer) {
  // This header holds two offsets and no size, so the layer block starts at byte 8. The layer's
  // end is not stored separately; it is where the anchors begin.
  const int64_t start = aStream.Position();
  WriteInt32(aStream, 0);
  WriteInt32(aStream, 0);
  const int64_t layerOffset = aStream.Position() - start;
  {
    // The instance lives only in this block and is gone before the anchors are written.
    TLayerInstance instance(*fLayers, aBaseLayer);
    instance.Layer()->SaveToUniversalStream(aStream);
  }
  const int64_t anchorOffset = aStream.Position() - start;
  fFontContainer->FeatureSet().Anchors().SaveToUniversalStreamInstance(aStream, this, aBaseLayer);
  const int64_t end = aStream.Position();
  // Called for its exception alone; both offsets written below are smaller than or equal to this
  // length.
  CheckedOffset(end - start, "universal instance record");
  aStream.SetPosition(start);
  WriteInt32(aStream, layerOffset);
  WriteInt32(aStream, anchorOffset);
  aStream.Seek(0, TSeekOrigin::soEnd);
}

void TGlyphContainer::LoadInstanceFromUniversalStream(TStream& aStream, TFontMaster* aBaseLayer, bool aSameFont,
                                                      double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                                                      TMetricsPropertyFlags aMetricsPropertyFlags) {
  // The layer to read into is looked up by this master, so without one there is no target.
  if (!aBaseLayer) throw EReadException("A universal instance needs a master to read into");
  const int64_t start = aStream.Position();
  const int64_t available = aStream.Remaining();
  const int64_t layerOffset = ReadInt32(aStream);
  const int64_t anchorOffset = ReadInt32(aStream);
  // The layer cannot start inside the 8-byte header, and the anchors cannot come before it. Equal
  // offsets pass and describe an empty layer block. The bytes available were counted before the
  // offsets were read, so they are measured from start as the offsets are.
  if (layerOffset < 8 || anchorOffset < layerOffset || anchorOffset > available)
    throw EReadException(Format("The universal instance offsets (%d, %d) do not fit the stream",
                                {layerOffset, anchorOffset}));
  // An existing layer of the master is read into; one is made only when the glyph has none.
  TGlyphLayerMaster* layer = fLayers->FindByMaster(aBaseLayer);
  if (!layer) layer = fLayers->ForceMaster(aBaseLayer, false);
  aStream.SetPosition(start + layerOffset);
  // The second argument is the layer block's end as a position in aStream, not as an offset in the
  // record.
  layer->LoadFromUniversalStream(aStream, start + anchorOffset, aSameFont, aScale, aGlyphPropertyFlags,
                                 aMetricsPropertyFlags);
  if (aGlyphPropertyFlags.Contains(TGlyphPropertyFlag::gpAnchors)) {
    // Sought explicitly, so the anchors are found wherever the layer reader stopped.
    aStream.SetPosition(start + anchorOffset);
    fFontContainer->FeatureSet().Anchors().LoadFromUniversalStreamInstance(aStream, this, aScale, aBaseLayer);
  }
}

// ---------------------------------------------------------------- small pieces

void TGlyphContainer::SaveExpressionsToStream(TStream& aStream) const {
  // The texts carry no labels: their place in the list is their meaning, so the readers must take
  // them in the same index order.
  for (size_t i = 0; i < kExpressionCount; ++i) WriteUnicodeString(aStream, fTexts[i]);
}

// Reads the complete set before storing any of it, so a stream that ends early leaves the glyph's
// expressions as they were.
void TGlyphContainer::LoadExpressionsFromStream(TStream& aStream) {
  std::string values[6];
  for (std::string& e : values) e = ReadUnicodeString(aStream);
  for (size_t i = 0; i < kExpressionCount; ++i) fTexts.Set(i, std::move(values[i]));
}

void TGlyphContainer::SaveColorDataToStream(TStream& aStream) const { Extras().ColorGlyphs.SaveToStream(aStream); }

// Holds what the indexed and the by-name reader have in common; aRead must consume the whole
// colour block, because the SVG document may follow directly.
void TGlyphContainer::LoadColorLayers(const std::function<void(TColorGlyphs&)>& aRead) {
  if (fExtras) {
    aRead(fExtras->ColorGlyphs);
    return;
  }
  // Read aside first: most glyphs of a project have no colour layers and
  // need not make their extras for an empty list. Reading reports a change
  // of the glyph's properties either way.
  TColorGlyphs read;
  aRead(read);
  if (read.Count() > 0)
    MakeExtras().ColorGlyphs.Assign(read);
  else
    PropertyChanged();
}

void TGlyphContainer::LoadColorDataFromStream(TStream& aStream) {
  LoadColorLayers([&](TColorGlyphs& aLayers) { aLayers.LoadFromStream(aStream, *fFontContainer); });
}

void TGlyphContainer::SaveColorDataToStreamCB(TStream& aStream) const { Extras().ColorGlyphs.SaveToStreamByName(aStream); }

void TGlyphContainer::LoadColorDataFromStreamCB(TStream& aStream) {
  LoadColorLayers([&](TColorGlyphs& aLayers) { aLayers.LoadFromStreamByName(aStream, *fFontContainer); });
}

void TGlyphContainer::ColorSVGDocumentToStreamEx(TStream& aStream) const {
  const int64_t size = static_cast<int64_t>(Extras().ColorSVGDocument.Bytes().size());
  // The limit is the unsigned 32-bit range, since this size is written unsigned, unlike the signed
  // offsets of the record headers.
  if (size > int64_t(UINT32_MAX)) throw EWriteException("The SVG document does not fit its 32-bit size");
  WriteUInt32BE(aStream, size);
  if (size > 0) aStream.WriteBuffer(Extras().ColorSVGDocument.Memory(), size);
}

// Does not report a change itself; that is left to the caller. With a size of 0 the pointer is not
// used and may be null.
void TGlyphContainer::SetColorSVGBytes(const void* aBytes, int64_t aSize) {
  // An empty document leaves a glyph without one as it is.
  if (aSize <= 0 && !fExtras) return;
  TMemoryStream& document = MakeExtras().ColorSVGDocument;
  document.Clear();
  if (aSize > 0) document.WriteBuffer(aBytes, aSize);
  document.SetPosition(0);
}

void TGlyphContainer::ColorSVGDocumentFromStreamEx(TStream& aStream) {
  const uint32_t size = ReadUInt32BE(aStream);
  ColorSVGDocumentFromStream(aStream, size);
}

void TGlyphContainer::ColorSVGDocumentFromStream(TStream& aStream, int64_t aSize) {
  if (aSize < 0) throw EReadException(Format("Invalid SVG document size %d", {aSize}));
  // Comes before the allocation, so a size larger than the rest of the stream is refused without
  // reserving memory for it.
  aStream.CheckRemaining(aSize);
  std::vector<uint8_t> bytes(static_cast<size_t>(aSize));
  if (aSize > 0) aStream.ReadBuffer(bytes.data(), aSize);
  SetColorSVGBytes(bytes.data(), aSize);
  // Reported even when the document is empty and the glyph was left without extras.
  PropertyChanged();
}

void TGlyphContainer::SaveSmartCoordinatesToStream(TStream& aStream) const {
  struct TEntry {
    int32_t Layer;
    int32_t Element;
    const TVarCoordinates* Coordinates;
  };
  // Collected first because the count precedes the entries. The entries point into the components,
  // which must not change until they are written.
  std::vector<TEntry> entries;
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    // Only master layers are written, but the stored index counts all layers: a master behind one
    // other layer is stored as 1, not 0.
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    TOutlineElements& elements = layer->Outline().Elements();
    for (int32_t k = 0; k < elements.Count(); ++k) {
      const TOutlineComponent* component = elements[k]->AsComponent();
      if (component && component->Component().HasSmartCoordinates())
        // The element's position in its list, which the reader indexes
        // (the element's stored index may be stale).
        entries.push_back({i, k, &component->Component().SmartCoordinates()});
    }
  }
  WriteInt32(aStream, static_cast<int64_t>(entries.size()));
  for (const TEntry& e : entries) {
    WriteInt32(aStream, e.Layer);
    WriteInt32(aStream, e.Element);
    e.Coordinates->SaveToStreamVL14(aStream);
  }
}

void TGlyphContainer::LoadSmartCoordinatesFromStream(TStream& aStream) {
  // An entry has two 4-byte indexes and at least 4 bytes of coordinates, hence 12; with 30 bytes
  // left, a count above 2 is refused.
  const int32_t count = ReadCount(aStream, 12, "smart coordinate");
  for (int32_t i = 0; i < count; ++i) {
    const int32_t layerIndex = ReadInt32(aStream);
    const int32_t elementIndex = ReadInt32(aStream);
    // Read before the indexes are judged, so an entry that fits no layer or element is skipped
    // whole and the next one starts at the right byte.
    TVarCoordinates coordinates;
    coordinates.LoadFromStreamVL14(aStream);
    if (layerIndex < 0 || layerIndex >= fLayers->Count()) continue;
    TOutlineElements& elements = fLayers->Items(layerIndex)->Outline().Elements();
    if (elementIndex < 0 || elementIndex >= elements.Count()) continue;
    // An element that is not a component has nowhere to put coordinates, so its entry is dropped.
    // The layers and their elements must be loaded before this runs.
    TOutlineComponent* component = elements[elementIndex]->AsComponent();
    if (component) component->Component().SetSmartCoordinates(coordinates);
  }
}

void TGlyphContainer::SaveBackgroundAnchorsToUndoStream(TStream& aStream) const {
  // The count must agree with the master layers visited below, as each of them writes one record,
  // be it only a zero. The records hold no layer index, so the reader pairs them with layers by
  // order.
  WriteInt32(aStream, fLayers->MasterCount());
  for (int32_t i = 0; i < fLayers->Count(); ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    // Asks without creating, so saving for undo does not give a layer a background it did not
    // have.
    if (const TBackgroundLayer* background = layer->BackgroundIfExists())
      TGlyphLayers::SaveHelperLayerAnchors(aStream, background->Anchors());
    else
      WriteInt32(aStream, 0);
  }
}

void TGlyphContainer::LoadBackgroundAnchorsFromUndoStream(TStream& aStream) {
  const int32_t count = ReadCount(aStream, 4, "background anchor record");
  // Empty records (a zero anchor count each, four bytes) change nothing:
  // when every record is empty they are passed over without visiting the
  // layers.
  if (count <= kShortAnchorRecordRun) {
    uint8_t records[4 * kShortAnchorRecordRun];
    const int64_t position = aStream.Position();
    // With three records this looks at 12 bytes at once. If all are zero, the stream already
    // stands behind the records and the method is done; a count of 0 takes the same way. Otherwise
    // the position goes back and the records are read singly.
    aStream.ReadBuffer(records, 4 * int64_t(count));
    if (std::all_of(records, records + 4 * count, [](uint8_t aByte) { return aByte == 0; })) return;
    aStream.SetPosition(position);
  }
  const TGlyphAnchors& glyphAnchors = fFontContainer->FeatureSet().Anchors();
  int32_t read = 0;
  // Looks at the next record's anchor count and puts the position back, so the caller can either
  // step over those four bytes or hand the whole record to the anchor reader.
  auto nextIsEmpty = [&aStream] {
    uint8_t b[4];
    const int64_t position = aStream.Position();
    aStream.ReadBuffer(b, 4);
    aStream.SetPosition(position);
    return b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0;
  };
  // Records are matched to master layers in list order, so read advances for masters only. If the
  // glyph has more masters than there are records, the later ones stay untouched.
  for (int32_t i = 0; i < fLayers->Count() && read < count; ++i) {
    TGlyphLayerNew* layer = fLayers->Items(i);
    if (layer->LayerKind() != TGlyphLayerKind::glkMaster) continue;
    ++read;
    if (nextIsEmpty()) {
      aStream.Seek(4, TSeekOrigin::soCurrent);
      continue;
    }
    // Called so that the background exists; the pointer on the next line is used without a test.
    // Empty records have been passed over before this, so they create no background.
    layer->Background();
    TGlyphLayers::LoadHelperLayerAnchors(aStream, layer->BackgroundIfExists()->Anchors(), glyphAnchors);
  }
  // Records of layers this glyph does not have are read and dropped.
  for (; read < count; ++read) {
    if (nextIsEmpty()) {
      aStream.Seek(4, TSeekOrigin::soCurrent);
      continue;
    }
    // A non-empty record does not state its length in bytes, so it has to be parsed to find the
    // next one; the scratch list takes the anchors and is discarded.
    TVarAnchorSetList scratch(&fFontContainer->FeatureSet());
    TGlyphLayers::LoadHelperLayerAnchors(aStream, scratch, glyphAnchors);
  }
}

// ---------------------------------------------------------------- version 13

namespace {

// Version 13 blocks name no master, so their content goes to the layer of the font's default
// master. The layer is made if the glyph lacks it, which lets the property and outline readers run
// in either order.
TGlyphLayerMaster& DefaultLayerVL13(TGlyphContainer& aGlyph) {
  TFontMaster* master = aGlyph.FontContainer()->FontMasters().DefaultMaster();
  if (!master) throw EReadException("An old project glyph needs the font's default master");
  TGlyphLayerMaster* layer = aGlyph.Layers()->FindByMaster(master);
  return layer ? *layer : *aGlyph.Layers()->ForceMaster(master, false);
}

}  // namespace

// Unlike the version 14 reader, this one has no header or offsets and stores the values as they
// come. Each later version appends fields, so the tests on aVersion must stay in ascending order:
// version 3, for example, ends after the metrics.
void TGlyphContainer::LoadPropertiesFromStreamVL13(TStream& aStream, int32_t aVersion) {
  TGlyphLayerMaster& layer = DefaultLayerVL13(*this);
  SetName(ReadTextBE(aStream));
  const int32_t tag = ReadInt32(aStream);
  // The tag is stored one higher than its index, which leaves 0 free for no tag: 1 stands for
  // index 0, and 3 for index 2. For 0 an existing tag object is reset, but none is created.
  if (tag == 0) {
    if (fTagObject) fTagObject->SetTagType(TTagType::ttNone);
  } else {
    EditTagObject().SetTagIndex(tag - 1);
  }
  if (aVersion > 1) {
    const int32_t otType = ReadInt32(aStream);
    if (otType < 0 || otType > static_cast<int32_t>(TGlyphOpenTypeType::gotAuto))
      throw EReadException(Format("Unknown OpenType glyph class %d", {otType}));
    SetOTType(static_cast<TGlyphOpenTypeType>(otType));
    fLigaCompCount = ReadInt32(aStream);
  }
  if (aVersion > 2) {
    const int32_t lsb = ReadInt32BE(aStream);
    const int32_t aw = ReadInt32BE(aStream);
    layer.Metrics().InitMetricsVL13(lsb, aw);
    const int32_t tsb = ReadInt32BE(aStream);
    const int32_t ah = ReadInt32BE(aStream);
    layer.Metrics().InitVerticalMetrics(tsb, ah);
  }
  if (aVersion > 3) fExportOptions = TGlyphExportOptions::FromBits(ReadUInt16BE(aStream));
  if (aVersion > 4) fAutoAttach = ReadByte(aStream) != 0;
  if (aVersion > 5) {
    fTexts.Set(kTextLSB, ReadTextBE(aStream));
    fTexts.Set(kTextRSB, ReadTextBE(aStream));
    fTexts.Set(kTextAW, ReadTextBE(aStream));
    // A text that is not empty also makes the glyph the target of that metric's expression; an
    // empty one leaves the target as it is.
    if (!fTexts[kTextLSB].empty()) layer.Metrics().SetTargetLSB(TExpressionTarget::etGlyph);
    if (!fTexts[kTextRSB].empty()) layer.Metrics().SetTargetRSB(TExpressionTarget::etGlyph);
    if (!fTexts[kTextAW].empty()) layer.Metrics().SetTargetAW(TExpressionTarget::etGlyph);
  }
}

void TGlyphContainer::LoadGlyphOutlineFromProjectStreamVL13(TStream& aStream, int32_t aVersion) {
  TGlyphLayerMaster& layer = DefaultLayerVL13(*this);
  if (aVersion < 0) throw EReadException(Format("Invalid outline version %d", {aVersion}));
  // The negative check above must come first, since the cast would turn -1 into the largest
  // unsigned version.
  layer.Outline().LoadFromProjectStream(aStream, static_cast<uint32_t>(aVersion));
  // The default master works with its own selection.
  layer.ClearOwnSelection();
  // Outline versions 0 and 1 carry two metric values behind the outline, so they can be read only
  // after the outline reader has consumed its part.
  if (aVersion <= 1) {
    const int32_t lsb = ReadInt32BE(aStream);
    const int32_t aw = ReadInt32BE(aStream);
    layer.Metrics().InitMetrics(lsb, aw, true);
  }
}

}  // namespace vc
