/*
 * Reads, edits and writes the sfnt name table as a tree of platform lists, language lists and name
 * fields whose texts are held as UTF-8. Loading decodes each record by its platform and encoding
 * and files it through TNameList::SetNameString, so of duplicate records the last one read
 * remains. Saving flattens the tree into a TExtendedNameFieldList of encoded strings, where
 * CalculateOffsets has to run before the records are written because it finds shared strings and
 * sorts the records. The lookups fall back from the asked or English Windows names to Macintosh
 * names and then to other lists.
 */
#include "fontdata/table_name.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "fontdata/code_pages.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_stream_helpers.h"
#include "fontdata/unit_warning_collector.h"
#include "runtime/lists_integerlist.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

constexpr uint16_t kLanguageEnglishUS = 1033;
// The largest value that fits the 16-bit offset and length fields of the table.
constexpr int64_t kMaxOffset16 = 65535;
constexpr const char* kFieldsTooLarge =
    "One or more naming fields too large. Check fields in Font Properties dialog.";

[[noreturn]] void RaiseIndexError(int aIndex) {
  throw EListError(SafeFormat("List index out of bounds (%d)", {aIndex}));
}

[[noreturn]] void RaiseNameStringNotFound() { RaiseFontException("Name string not found!"); }

// The Windows code page of the (3, 3), (3, 4) and (3, 5) records; 0 for the
// others.
int32_t CodePageOfRecord(uint16_t aPlatformID, uint16_t aEncodingID) {
  if (aPlatformID != 3) return 0;
  switch (aEncodingID) {
    case 3: return 936;  // PRC
    case 4: return 950;  // Big5
    case 5: return 949;  // Wansung
    default: return 0;
  }
}

// Code-page text stored in 16-bit units: a unit of 256 or more stands for
// two bytes (high byte first), a smaller one for one byte; when the first
// unit is below 256 every unit stands for its low byte only. A byte
// sequence the code page does not accept gives an empty text.
std::string DecodeCodePageUnits(std::u16string_view aUnits, int32_t aCodePage) {
  std::string bytes;
  // The first unit decides for the whole string. Units 8140 0041 (hex) give the bytes 81 40 41,
  // while 0081 0140 give 81 40, because a first unit below 256 makes the high byte of every later
  // unit count for nothing.
  const bool pairs = aUnits.empty() || aUnits.front() >= 256;
  for (char16_t u : aUnits) {
    if (pairs && u >= 256) bytes += static_cast<char>(u >> 8);
    bytes += static_cast<char>(u & 0xFF);
  }
  std::string text;
  if (!CodePageBytesToUtf8(bytes, aCodePage, text)) return std::string();
  // The conversion leaves out what it cannot read: only a text that gives
  // back the very same bytes was decoded completely.
  std::string check;
  if (!Utf8ToCodePageBytes(text, aCodePage, check) || check != bytes) return std::string();
  return text;
}

// The stored units of a text: see TExtendedNameField.
std::u16string StoredForm(uint16_t aPlatformID, uint16_t aEncodingID, const std::string& aText) {
  std::string bytes;
  // The code page has to be tested before the platform, as these records belong to platform 3 too
  // and would otherwise be stored as UTF-16. They get one unit per byte, each below 256, which is
  // the form DecodeCodePageUnits reads by low bytes alone.
  if (const int32_t codePage = CodePageOfRecord(aPlatformID, aEncodingID)) {
    // A text the code page cannot express is stored as an empty string rather than in part.
    if (!Utf8ToCodePageBytes(aText, codePage, bytes)) bytes.clear();
  } else if (aPlatformID == 0 || aPlatformID == 3) {
    return Utf8ToUtf16(aText);
  } else if (aPlatformID == 1) {
    bytes = TextToMacRomanBytes(aText);
  } else {
    bytes = Utf8ToAnsi(aText);
  }
  std::u16string units;
  units.reserve(bytes.size());
  // The step through unsigned char prevents sign extension: where char is signed, the byte E9
  // would otherwise become the unit FFE9 instead of 00E9.
  for (char b : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(b));
  return units;
}

std::string DecodeRecord(uint16_t aPlatformID, uint16_t aEncodingID, const std::string& aBytes) {
  if (aPlatformID == 0 || aPlatformID == 3) {
    // An odd last byte is dropped: 5 bytes give 2 units. The units are stored high byte first.
    std::u16string units(aBytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
      units[i] = static_cast<char16_t>((static_cast<unsigned char>(aBytes[2 * i]) << 8) |
                                       static_cast<unsigned char>(aBytes[2 * i + 1]));
    if (const int32_t codePage = CodePageOfRecord(aPlatformID, aEncodingID))
      return DecodeCodePageUnits(units, codePage);
    return Utf16ToUtf8(units);
  }
  if (aPlatformID == 1) return MacRomanBytesToText(aBytes);
  return AnsiToUtf8(aBytes);
}

// These are the IDs AddFontNameInfo asks for, so a light load gives it all it can use. An ID added
// there has to be added here as well.
bool IsLightNameId(uint16_t aNameID) {
  switch (aNameID) {
    case 1: case 2: case 4: case 6: case 16: case 17: return true;
    default: return false;
  }
}

// IDs from 256 up are font-specific and pass under every setting; the setting only decides which
// of the reserved IDs below 256 may be reused.
bool AdmittedNameId(uint16_t aNameID, TValidNameIds aValid) {
  if (aNameID >= 256) return true;
  switch (aValid) {
    case TValidNameIds::vniAll: return true;
    case TValidNameIds::vniFontSpecific: return false;
    case TValidNameIds::vniSubfamily: return aNameID == 2 || aNameID == 17;
    case TValidNameIds::vniPostScript: return aNameID == 6;
  }
  return false;
}

}  // namespace

// ---- TNameLanguageList -----------------------------------------------------

TNameField* TNameLanguageList::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return NameLanguageList[static_cast<size_t>(aIndex)].get();
}

// The loop runs on after a match, so the last field with the ID counts. The result is null when
// there is none.
TNameField* TNameLanguageList::FindNameField(uint16_t aNameID) const {
  TNameField* found = nullptr;
  for (const auto& field : NameLanguageList)
    if (field->NameID == aNameID) found = field.get();
  return found;
}

// A missing field leaves aText unchanged, which callers use to keep an empty default. A field with
// an empty text counts as present.
bool TNameLanguageList::GetNameString(uint16_t aNameID, std::string& aText) const {
  const TNameField* field = FindNameField(aNameID);
  if (!field) return false;
  aText = field->NameString;
  return true;
}

void TNameLanguageList::SetNameString(uint16_t aNameID, const std::string& aText) {
  TNameField* field = FindNameField(aNameID);
  if (!field) field = NameLanguageList.emplace_back(std::make_unique<TNameField>(aNameID, std::string())).get();
  // The text is cut at its first NUL character; without one, find gives npos and substr takes the
  // whole text.
  field->NameString = aText.substr(0, aText.find('\0'));
}

void TNameLanguageList::DeleteNameString(uint16_t aNameID) {
  TNameField* field = FindNameField(aNameID);
  if (!field) RaiseNameStringNotFound();
  std::erase_if(NameLanguageList, [field](const auto& f) { return f.get() == field; });
}

void TNameLanguageList::Delete(int aIndex) {
  // Called for its range check alone: erase has none, and a bad index there would be undefined
  // behaviour.
  Get(aIndex);
  NameLanguageList.erase(NameLanguageList.begin() + aIndex);
}

// The platform IDs are not needed, because texts are held as UTF-8 and encoded only when the table
// is saved. Going through SetNameString merges source fields of the same ID into one.
void TNameLanguageList::Assign(const TNameLanguageList& aSource, int32_t, int32_t) {
  if (&aSource == this) return;
  Clear();
  for (const auto& field : aSource.NameLanguageList) SetNameString(field->NameID, field->NameString);
}

// ---- TNamePlatformList -----------------------------------------------------

TNameLanguageList* TNamePlatformList::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return NameLanguageList[static_cast<size_t>(aIndex)].get();
}

TNameLanguageList* TNamePlatformList::GetNameLanguageList(uint16_t aLanguageID) const {
  TNameLanguageList* found = nullptr;
  for (const auto& list : NameLanguageList)
    if (list->LanguageID == aLanguageID) found = list.get();
  return found;
}

// Returns the existing list when the language is present, so adding through here keeps each
// language ID single.
TNameLanguageList* TNamePlatformList::AddLanguage(uint16_t aLanguageID) {
  if (TNameLanguageList* list = GetNameLanguageList(aLanguageID)) return list;
  return NameLanguageList.emplace_back(std::make_unique<TNameLanguageList>(aLanguageID)).get();
}

// Matches by address and destroys the list, so aLanguageList must not be used afterwards. A
// pointer that is not in this list removes nothing.
void TNamePlatformList::Remove(TNameLanguageList* aLanguageList) {
  std::erase_if(NameLanguageList, [aLanguageList](const auto& l) { return l.get() == aLanguageList; });
}

void TNamePlatformList::Delete(int aIndex) {
  Get(aIndex);
  NameLanguageList.erase(NameLanguageList.begin() + aIndex);
}

bool TNamePlatformList::ContainsNameId(uint16_t aNameID) const {
  return std::any_of(NameLanguageList.begin(), NameLanguageList.end(),
                     [aNameID](const auto& l) { return l->ContainsNameId(aNameID); });
}

void TNamePlatformList::SetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, const std::string& aText) {
  AddLanguage(aLanguageID)->SetNameString(aNameID, aText);
}

bool TNamePlatformList::GetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, std::string& aText) const {
  const TNameLanguageList* list = GetNameLanguageList(aLanguageID);
  return list && list->GetNameString(aNameID, aText);
}

// Raises when either the language or the field is missing, while TNameList::DeletePlatform passes
// over a missing list in silence.
void TNamePlatformList::DeleteNameString(uint16_t aLanguageID, uint16_t aNameID) {
  TNameLanguageList* list = GetNameLanguageList(aLanguageID);
  if (!list) RaiseNameStringNotFound();
  list->DeleteNameString(aNameID);
}

void TNamePlatformList::Assign(const TNamePlatformList& aSource) {
  if (&aSource == this) return;
  Clear();
  for (const auto& source : aSource.NameLanguageList)
    AddLanguage(source->LanguageID)->Assign(*source, aSource.PlatformID, PlatformID);
}

// Comparing field by field shows only that aList covers the stored fields; the count at the end
// shows the reverse. Fields for languages 1033 and 1031 against entries for 1033, 1031 and 1036
// all match, but 2 is not 3, so the result is false.
bool TNamePlatformList::MatchesSingleNameList(const TSingleNameList& aList, uint16_t aNameID) const {
  int fields = 0;
  for (const auto& language : NameLanguageList) {
    for (const auto& field : language->NameLanguageList) {
      if (field->NameID != aNameID) continue;
      const TSingleName* entry = aList.FindName(language->LanguageID);
      if (!entry || entry->Value != field->NameString) return false;
      ++fields;
    }
  }
  return fields == aList.Count();
}

// ---- TNameList -------------------------------------------------------------

TNamePlatformList* TNameList::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return NamePlatformList[static_cast<size_t>(aIndex)].get();
}

TNamePlatformList* TNameList::GetNamePlatformList(int32_t aPlatformID, int32_t aEncodingID) const {
  // The IDs are signed here so that a caller can pass a negative value for no particular list.
  if (aPlatformID < 0 || aEncodingID < 0) return nullptr;
  TNamePlatformList* found = nullptr;
  for (const auto& list : NamePlatformList)
    if (list->PlatformID == aPlatformID && list->PlatformSpecificEncodingID == aEncodingID) found = list.get();
  return found;
}

// Appends without looking for an existing list of the same IDs, so callers check first. A second
// list with the same pair would hide the first from GetNamePlatformList, which returns the last
// match.
TNamePlatformList* TNameList::AddPlatform(uint16_t aPlatformID, uint16_t aEncodingID) {
  return NamePlatformList.emplace_back(std::make_unique<TNamePlatformList>(aPlatformID, aEncodingID)).get();
}

void TNameList::DeletePlatform(int32_t aPlatformID, int32_t aEncodingID) {
  TNamePlatformList* list = GetNamePlatformList(aPlatformID, aEncodingID);
  if (!list) return;
  std::erase_if(NamePlatformList, [list](const auto& l) { return l.get() == list; });
}

void TNameList::SetNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID, uint16_t aNameID,
                              const std::string& aText) {
  TNamePlatformList* list = GetNamePlatformList(aPlatformID, aEncodingID);
  if (!list) list = AddPlatform(aPlatformID, aEncodingID);
  list->SetNameStringEx(aLanguageID, aNameID, aText);
}

void TNameList::DeleteNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID,
                                 uint16_t aNameID) {
  TNamePlatformList* list = GetNamePlatformList(aPlatformID, aEncodingID);
  if (!list) RaiseNameStringNotFound();
  list->DeleteNameString(aLanguageID, aNameID);
}

// The Unicode list (3, 1) goes before the symbol list (3, 0); other Windows encodings are not
// considered.
TNamePlatformList* TNameList::GetWindowsPlatform() const {
  if (TNamePlatformList* list = GetNamePlatformList(3, 1)) return list;
  return GetNamePlatformList(3, 0);
}

uint16_t TNameList::GetNextAvailableFontSpecificNameId() const {
  // One flag for each possible 16-bit ID, so a name ID can index the vector without a check. IDs
  // used on any platform count as taken.
  std::vector<bool> used(65536, false);
  for (const auto& platform : NamePlatformList)
    for (const auto& language : platform->NameLanguageList)
      for (const auto& field : language->NameLanguageList) used[field->NameID] = true;
  // The counter is wider than an ID because a 16-bit one would wrap from 65535 to 0 and never end
  // the loop. With 256, 257 and 259 in use the result is 258.
  for (uint32_t id = 256; id <= 65535; ++id)
    if (!used[id]) return static_cast<uint16_t>(id);
  RaiseFontException("No free font-specific name ID");
}

// A Macintosh list takes only the default name, under its language 0 (English), and a Windows list
// takes one field for each entry. Lists of other platforms are not changed, and neither are fields
// in languages that aList does not contain.
void TNameList::FromSingleNameList(const TSingleNameList& aList, uint16_t aNameID) {
  for (const auto& platform : NamePlatformList) {
    if (platform->PlatformID == 1) {
      platform->SetNameStringEx(0, aNameID, aList.DefaultName());
    } else if (platform->PlatformID == 3 && aNameID != 18 && aNameID != 20) {
      for (int i = 0; i < aList.Count(); ++i) {
        const TSingleName& entry = aList.Items(i);
        platform->SetNameStringEx(static_cast<uint16_t>(entry.Language), aNameID, entry.Value);
      }
    }
  }
}

// Reuses the ID of a name whose Windows texts equal aList in all languages, as far as
// aValidNameIds admits it, and otherwise stores the texts under a new ID. The first match in
// stored order is returned.
uint16_t TNameList::ForceNameString(const TSingleNameList& aList, TValidNameIds aValidNameIds) {
  if (const TNamePlatformList* windows = GetWindowsPlatform()) {
    // Each ID is gathered once, since the same one usually occurs in several languages and
    // MatchesSingleNameList already compares them all together.
    std::vector<uint16_t> ids;
    for (const auto& language : windows->NameLanguageList)
      for (const auto& field : language->NameLanguageList)
        if (std::find(ids.begin(), ids.end(), field->NameID) == ids.end()) ids.push_back(field->NameID);
    for (uint16_t id : ids)
      if (AdmittedNameId(id, aValidNameIds) && windows->MatchesSingleNameList(aList, id)) return id;
  } else {
    // Without a Windows list the texts would be stored nowhere but on a
    // Macintosh list; the returned ID must name them on Windows as well.
    AddPlatform(3, 1);
  }
  // The ID is free on every platform, so storing the texts below overwrites no existing name.
  const uint16_t id = GetNextAvailableFontSpecificNameId();
  FromSingleNameList(aList, id);
  return id;
}

// ---- TExtendedNameField ----------------------------------------------------

void TExtendedNameField::SetNameString(std::u16string aValue) {
  FNameString = std::move(aValue);
  UpdateStringLength();
}

// The length depends on the platform as well as on the text, since the platform decides whether a
// unit takes one byte or two. Both setters therefore recompute it.
void TExtendedNameField::SetPlatformID(uint16_t aValue) {
  FPlatformID = aValue;
  UpdateStringLength();
}

void TExtendedNameField::UpdateStringLength() {
  StringLength = static_cast<int32_t>(FNameString.size()) * (IsTwoByte() ? 2 : 1);
}

// An embedded field starts inside its host, so its offset is the host's offset plus its place
// there, turned from units into bytes. At unit 5 of a two-byte host stored at 100 it starts at
// 110. The guest's own width serves for the host because CalculateOffsets pairs only fields of
// equal width.
int32_t TExtendedNameField::GetEmbeddedFieldStringOffset() const {
  if (!EmbeddedField) return StringOffset;
  const int32_t inHost = EmbeddedOffset * (IsTwoByte() ? 2 : 1);
  return inHost + EmbeddedField->GetEmbeddedFieldStringOffset();
}

// ---- TExtendedNameFieldList ------------------------------------------------

TExtendedNameFieldList::TExtendedNameFieldList(const TNameList& aNameList) {
  for (const auto& platform : aNameList.NamePlatformList)
    for (const auto& language : platform->NameLanguageList)
      for (const auto& field : language->NameLanguageList)
        AddExtendedNameField(platform->PlatformID, platform->PlatformSpecificEncodingID, language->LanguageID,
                             field->NameID, field->NameString);
}

TExtendedNameField* TExtendedNameFieldList::Get(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexError(aIndex);
  return TheExtendedNameFields[static_cast<size_t>(aIndex)].get();
}

// The text is encoded here once for its platform and encoding. Sorting and the search for shared
// strings then work on the stored units, not on the UTF-8 text.
TExtendedNameField* TExtendedNameFieldList::AddExtendedNameField(uint16_t aPlatformID, uint16_t aEncodingID,
                                                                 uint16_t aLanguageID, uint16_t aNameID,
                                                                 const std::string& aText) {
  auto field = std::make_unique<TExtendedNameField>();
  field->SetPlatformID(aPlatformID);
  field->PlatformSpecificEncodingID = aEncodingID;
  field->LanguageID = aLanguageID;
  field->NameID = aNameID;
  field->SetNameString(StoredForm(aPlatformID, aEncodingID, aText));
  return TheExtendedNameFields.emplace_back(std::move(field)).get();
}

void TExtendedNameFieldList::CalculateOffsets() {
  auto& fields = TheExtendedNameFields;
  // Longest first, so that a string can only be contained in one that comes before it. This also
  // rules out two equal strings becoming each other's host.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const auto& a, const auto& b) { return a->StringLength > b->StringLength; });
  for (size_t i = 0; i < fields.size(); ++i) {
    TExtendedNameField& host = *fields[i];
    for (size_t j = i + 1; j < fields.size(); ++j) {
      TExtendedNameField& guest = *fields[j];
      // The first host found is kept. An empty string would be found in every host, so it is left
      // out and keeps a zero length of its own. Strings of different width cannot share bytes even
      // when their units agree.
      if (guest.EmbeddedField || guest.NameString().empty() || guest.IsTwoByte() != host.IsTwoByte()) continue;
      const size_t at = host.NameString().find(guest.NameString());
      if (at == std::u16string::npos) continue;
      // The host pointer survives the sort below, because sorting moves the owning pointers and
      // not the fields. With "Sans Bold Italic", "Sans Bold" and "Bold", both shorter strings get
      // the longest as host, at units 0 and 5. A host is never embedded itself: whatever contains
      // it contains the guest too and would have been tried earlier.
      guest.EmbeddedField = &host;
      guest.EmbeddedOffset = static_cast<int32_t>(at);
    }
  }
  // The format wants the records ordered by platform, encoding, language and name ID, so the order
  // by length must not reach the file.
  std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
    return std::tuple(a->PlatformID(), a->PlatformSpecificEncodingID, a->LanguageID, a->NameID) <
           std::tuple(b->PlatformID(), b->PlatformSpecificEncodingID, b->LanguageID, b->NameID);
  });
  // Offsets follow the final record order and skip embedded fields. SaveToStream appends the
  // strings in this same order, so its running offset agrees with StringOffset; changing one loop
  // means changing the other.
  int32_t offset = 0;
  for (auto& field : fields) {
    if (field->EmbeddedField) continue;
    field->StringOffset = offset;
    offset += field->StringLength;
  }
}

// ---- TTableName ------------------------------------------------------------

TTableName::TTableName(const TTag& aTag) : TFontTable(aTag) {
  CheckTableTag(TTag("name"), "TTableName");
}

void TTableName::LoadFromStream(TStream& aStream) { ReadTable(aStream, false); }

void TTableName::LoadFromStreamLight(TStream& aStream) { ReadTable(aStream, true); }

void TTableName::ReadTable(TStream& aStream, bool aLight) {
  const int64_t start = aStream.Position();
  const int64_t end = aStream.Size();
  const uint16_t format = ReadUInt16BE(aStream);
  const uint16_t count = ReadUInt16BE(aStream);
  const uint16_t storageOffset = ReadUInt16BE(aStream);
  // A light load reports no warnings.
  if (format != 0 && !aLight)
    TWarningCollector::AddFmt("(Warning level: low) FormatSelector is supposed to be zero but is %d", {format});

  // Filled aside and taken over at the end: a truncated record array leaves
  // the table as it was.
  TNameList names;
  for (int i = 0; i < count; ++i) {
    // Each record is sought anew because reading its string moves the position. The header takes 6
    // bytes and a record 12, so record 2 lies 30 bytes after the start.
    aStream.SetPosition(start + 6 + 12 * static_cast<int64_t>(i));
    const uint16_t platformID = ReadUInt16BE(aStream);
    const uint16_t encodingID = ReadUInt16BE(aStream);
    const uint16_t languageID = ReadUInt16BE(aStream);
    const uint16_t nameID = ReadUInt16BE(aStream);
    // Format 1 places language-tag records after the name records; reading
    // them as name records gives values like these.
    if (format != 0 && platformID > 4 && encodingID > 10 && nameID > 20) break;
    const uint16_t length = ReadUInt16BE(aStream);
    const uint16_t offset = ReadUInt16BE(aStream);
    if (aLight && !IsLightNameId(nameID)) continue;
    const int64_t stringStart = start + storageOffset + offset;
    // A string that reaches past the end of the stream costs only its own record; the following
    // ones are still read.
    if (stringStart + length > end) continue;
    std::string bytes(length, '\0');
    aStream.SetPosition(stringStart);
    aStream.ReadBuffer(bytes.data(), length);
    names.SetNameString(platformID, encodingID, languageID, nameID, DecodeRecord(platformID, encodingID, bytes));
  }
  // All former names are replaced. After a light load the table holds only the IDs of
  // IsLightNameId, and saving it would write no others.
  NameList.NamePlatformList = std::move(names.NamePlatformList);
}

void TTableName::SaveToStream(TStream& aStream) const {
  TExtendedNameFieldList fields(NameList);
  const int64_t count = fields.Count();
  const int64_t storageOffset = 6 + 12 * count;
  // At 12 bytes a record, 5460 records put the storage at 65526, which fits; one more makes it
  // 65538 and raises.
  if (storageOffset > kMaxOffset16) throw Exception(kFieldsTooLarge);
  fields.CalculateOffsets();

  // Built aside: a field that does not fit leaves the destination untouched.
  TMemoryStream table;
  // Format 0 is written whatever format was read, as the tree has no place for language-tag
  // records.
  WriteUInt16BE(table, 0);
  WriteUInt16BE(table, count);
  WriteUInt16BE(table, storageOffset);
  std::string storage;
  int64_t running = 0;
  for (const auto& field : fields.TheExtendedNameFields) {
    WriteUInt16BE(table, field->PlatformID());
    WriteUInt16BE(table, field->PlatformSpecificEncodingID);
    WriteUInt16BE(table, field->LanguageID);
    WriteUInt16BE(table, field->NameID);
    // An embedded field adds nothing to the storage: its record points into the bytes of its host,
    // which may come later in the record order.
    if (field->EmbeddedField) {
      const int64_t offset = field->GetEmbeddedFieldStringOffset();
      if (offset > kMaxOffset16 || field->StringLength > kMaxOffset16) throw Exception(kFieldsTooLarge);
      WriteUInt16BE(table, field->StringLength);
      WriteUInt16BE(table, offset);
      continue;
    }
    // Only the start and the length of a string are limited to 16 bits, so the last string may
    // reach beyond byte 65535 of the storage.
    if (running > kMaxOffset16 || field->StringLength > kMaxOffset16) throw Exception(kFieldsTooLarge);
    WriteUInt16BE(table, field->StringLength);
    WriteUInt16BE(table, running);
    for (char16_t u : field->NameString()) {
      // Two-byte text goes out high byte first. For one-byte platforms the units hold single bytes
      // from StoredForm, so the low byte is all there is.
      if (field->IsTwoByte()) storage += static_cast<char>(u >> 8);
      storage += static_cast<char>(u & 0xFF);
    }
    running += field->StringLength;
  }
  table.WriteBuffer(storage.data(), static_cast<int64_t>(storage.size()));
  table.SaveToStream(aStream);
  // The position ends at the end of the stream even when the table was written over the front part
  // of longer content.
  if (aStream.Position() != aStream.Size()) aStream.Seek(0, TSeekOrigin::soEnd);
}

// Only the encoding ID changes here. The texts stay as they are and are encoded for the new ID at
// the next save. Without a matching list nothing happens.
void TTableName::ChangePlatform(int32_t aPlatformID, int32_t aSourceEncodingID, uint16_t aDestinationEncodingID) {
  if (TNamePlatformList* list = GetPlatform(aPlatformID, aSourceEncodingID))
    list->PlatformSpecificEncodingID = aDestinationEncodingID;
}

// The inner loop runs backwards because Delete moves the later lists down by one. Platform lists
// that end up empty stay in the tree; they produce no records.
void TTableName::RemoveEmptyLanguageLists() {
  for (const auto& platform : NameList.NamePlatformList)
    for (int i = platform->Count() - 1; i >= 0; --i)
      if (platform->Get(i)->Count() == 0) platform->Delete(i);
}

// The first field found decides, even with an empty text. The order is US English on Windows,
// English on the Macintosh list, any language of any Windows list, then the other platforms.
std::string TTableName::GetBestNameString(bool aSymbol, uint16_t aNameID) const {
  std::string text;
  if (const TNamePlatformList* windows = GetPlatform(3, aSymbol ? 0 : 1))
    if (windows->GetNameStringEx(kLanguageEnglishUS, aNameID, text)) return text;
  if (const TNamePlatformList* mac = GetPlatform(1, 0))
    if (mac->GetNameStringEx(0, aNameID, text)) return text;
  auto search = [&](bool aWindows) {
    for (const auto& platform : NameList.NamePlatformList) {
      if ((platform->PlatformID == 3) != aWindows) continue;
      for (const auto& language : platform->NameLanguageList)
        if (language->GetNameString(aNameID, text)) return true;
    }
    return false;
  };
  if (search(true)) return text;
  // For these two IDs the search ends with the Windows lists; of the other platforms only
  // Macintosh English was asked, above.
  if (aNameID == 18 || aNameID == 20) return std::string();
  if (search(false)) return text;
  return std::string();
}

// Follows the order of GetBestNameString but returns the list, so that a caller can read all its
// languages. IDs 18 and 20 get no special treatment here.
TNamePlatformList* TTableName::FindPlatformWithNameId(uint16_t aNameID, bool aSymbol) const {
  if (TNamePlatformList* windows = GetPlatform(3, aSymbol ? 0 : 1))
    if (const TNameLanguageList* english = windows->GetNameLanguageList(kLanguageEnglishUS))
      if (english->ContainsNameId(aNameID)) return windows;
  if (TNamePlatformList* mac = GetPlatform(1, 0))
    if (const TNameLanguageList* english = mac->GetNameLanguageList(0))
      if (english->ContainsNameId(aNameID)) return mac;
  for (const auto& platform : NameList.NamePlatformList)
    if (platform->PlatformID == 3 && platform->ContainsNameId(aNameID)) return platform.get();
  for (const auto& platform : NameList.NamePlatformList)
    if (platform->PlatformID != 3 && platform->ContainsNameId(aNameID)) return platform.get();
  return nullptr;
}

void TTableName::FillSingleNameList(TSingleNameList& aList, uint16_t aNameID, bool aSymbol) const {
  const TNamePlatformList* platform = FindPlatformWithNameId(aNameID, aSymbol);
  if (!platform) return;
  for (const auto& language : platform->NameLanguageList) {
    std::string text;
    if (!language->GetNameString(aNameID, text)) continue;
    // Languages are numbered differently outside platform 3, where 0 is Macintosh English, so such
    // an ID must not be passed on as a Windows one.
    aList.ForceName(platform->PlatformID == 3 ? language->LanguageID : kDefaultLanguageId, text);
  }
}

TNamePlatformList* TTableName::GetPreferredPlatform() const {
  // Every Windows encoding goes before Macintosh Roman. If none of these pairs exists the first
  // list of the table serves, and an empty table gives null.
  static constexpr std::array<std::pair<int, int>, 9> kOrder = {
      {{3, 1}, {3, 10}, {3, 0}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {1, 0}}};
  for (const auto& [platform, encoding] : kOrder)
    if (TNamePlatformList* list = GetPlatform(platform, encoding)) return list;
  return PlatformCount() > 0 ? GetPlatforms(0) : nullptr;
}

TNamePlatformList* TTableName::ChoosePlatform(int32_t aPreferredPlatform, int32_t aPreferredEncoding) const {
  if (TNamePlatformList* list = GetPlatform(aPreferredPlatform, aPreferredEncoding)) return list;
  return GetPreferredPlatform();
}

TAdditionalFontNameInfo TTableName::GetAdditionalFontNameInfoEx(int32_t aPreferredPlatform,
                                                                int32_t aPreferredEncoding) const {
  TAdditionalFontNameInfo info;
  const TNamePlatformList* platform = ChoosePlatform(aPreferredPlatform, aPreferredEncoding);
  if (!platform) return info;
  // A list with a single language is read in that language whatever it is; with several, only US
  // English is read and names missing there stay empty.
  const uint16_t language = platform->Count() == 1 ? platform->Get(0)->LanguageID : kLanguageEnglishUS;
  auto text = [&](uint16_t aNameID) {
    std::string value;
    platform->GetNameStringEx(language, aNameID, value);
    return value;
  };
  info.PreferredFamily = text(16);
  info.PreferredSubfamily = text(17);
  info.UniqueFontIdentifier = text(3);
  info.Copyright = text(0);
  info.Trademark = text(7);
  info.VersionString = text(5);
  info.Description = text(10);
  info.FontManufacturerName = text(8);
  info.FontVendorLink = text(11);
  info.FontDesigner = text(9);
  info.FontDesignerLink = text(12);
  info.LicenseAgreement = text(13);
  info.LicenseAgreementLink = text(14);
  return info;
}

namespace {

// A name value found while walking the table.
struct TFoundName {
  bool Found = false;
  std::string Text;

  // The first value found stays, so the order of the Take calls is the order of preference.
  void Take(const TNameLanguageList& aLanguage, uint16_t aNameID) {
    if (!Found) Found = aLanguage.GetNameString(aNameID, Text);
  }
};

// FullName and KnownByWindows both come from ID 4 but are kept apart, because AddFontNameInfo may
// compose a FullName from family and style while KnownByWindows still waits for a real ID 4.
struct TFontNames {
  TFoundName FullName, KnownByWindows, Family, Style, PreferredFamily, PreferredStyle, PostScript;

  bool MainNamesFound() const { return FullName.Found && KnownByWindows.Found && Family.Found && Style.Found; }

  // Fills what is still missing from every language of the list, unless the
  // four main names are known already.
  void Walk(const TNamePlatformList& aPlatform) {
    // Checked once per list, not per language. When the four main names are known, missing
    // preferred names are not sought in further lists.
    if (MainNamesFound()) return;
    for (const auto& language : aPlatform.NameLanguageList) {
      FullName.Take(*language, 4);
      KnownByWindows.Take(*language, 4);
      Family.Take(*language, 1);
      Style.Take(*language, 2);
      PreferredFamily.Take(*language, 16);
      PreferredStyle.Take(*language, 17);
    }
  }
};

}  // namespace

void TTableName::AddFontNameInfo(TGeneralFontInfoItem& aItem, int32_t aPreferredPlatform,
                                 int32_t aPreferredEncoding) const {
  const TNamePlatformList* platform = ChoosePlatform(aPreferredPlatform, aPreferredEncoding);
  if (!platform) return;
  TFontNames names;
  if (platform->PlatformID == 3) {
    if (const TNameLanguageList* english = platform->GetNameLanguageList(kLanguageEnglishUS)) {
      names.FullName.Take(*english, 4);
      names.KnownByWindows.Take(*english, 4);
      std::string family, style;
      // Without ID 4, "Sans" and "Bold" make "Sans Bold". This has to happen before Walk, so that
      // the composed English name wins over an ID 4 in another language.
      if (!names.FullName.Found && english->GetNameString(1, family) && english->GetNameString(2, style)) {
        names.FullName.Found = true;
        names.FullName.Text = family + " " + style;
      }
      names.Family.Take(*english, 1);
      names.Style.Take(*english, 2);
      names.PreferredFamily.Take(*english, 16);
      names.PreferredStyle.Take(*english, 17);
      names.PostScript.Take(*english, 6);
    }
    names.Walk(*platform);
    // The Macintosh names only fill gaps, since Take keeps what the Windows list gave.
    if (const TNamePlatformList* mac = GetPlatform(1, 0)) names.Walk(*mac);
  } else {
    // Without a Windows list to start from, all lists are walked in stored order, not just the
    // chosen one.
    for (const auto& list : NameList.NamePlatformList) names.Walk(*list);
  }
  // Each value is set only when it was found, so aItem keeps what it had for the rest.
  if (names.FullName.Found) aItem.SetFullFontName(names.FullName.Text);
  if (names.Family.Found) aItem.SetFontFamilyName(names.Family.Text);
  if (names.Style.Found) aItem.SetFontStyle(names.Style.Text);
  if (names.PreferredFamily.Found) aItem.SetPreferredFontFamilyName(names.PreferredFamily.Text);
  if (names.PreferredStyle.Found) aItem.SetPreferredFontStyle(names.PreferredStyle.Text);
  if (names.KnownByWindows.Found) aItem.SetFullFontNameKnownByWindows(names.KnownByWindows.Text);
  // This has to come after the general assignment above, as it replaces that value: fonts with CFF
  // outlines are given their PostScript name, which is taken from the US English Windows names
  // only.
  if (aItem.FontType() == TFontDataType::fdtOpenTypeCFF && names.PostScript.Found)
    aItem.SetFullFontNameKnownByWindows(names.PostScript.Text);
}

}  // namespace vc
