#pragma once
// The OpenType `name` table in memory: name strings held in a tree of
// platform/encoding lists, language lists and name fields; read from and
// written to its file form, and asked for the names the importer, the font
// lists and the exporter need.
//
// Texts are UTF-8 here whatever the platform; they are converted to and from
// their stored byte forms only when the table is read or written.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/general_font_info.h"
#include "fontdata/name_data_types.h"
#include "fontdata/table_base.h"

namespace vc {

// One name record's value.
class TNameField : public TObjectEx {
public:
  TNameField(uint16_t aNameID, std::string aNameString) : NameID(aNameID), NameString(std::move(aNameString)) {}

  uint16_t NameID = 0;
  std::string NameString;
};

// The names of one language of one platform. At most one field per name ID
// when filled through SetNameString; look-ups return the last match.
class TNameLanguageList : public TObjectEx {
public:
  explicit TNameLanguageList(uint16_t aLanguageID = 0) : LanguageID(aLanguageID) {}

  int Count() const { return static_cast<int>(NameLanguageList.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TNameField* Get(int aIndex) const;
  TNameField* FindNameField(uint16_t aNameID) const;
  bool GetNameString(uint16_t aNameID, std::string& aText) const;
  bool ContainsNameId(uint16_t aNameID) const { return FindNameField(aNameID) != nullptr; }
  // Finds or appends the field; the text is kept up to its first NUL.
  void SetNameString(uint16_t aNameID, const std::string& aText);
  // Raises FontException "Name string not found!" when there is no field.
  void DeleteNameString(uint16_t aNameID);
  void Delete(int aIndex);
  void Clear() { NameLanguageList.clear(); }
  // Clear, then SetNameString for every field of aSource in order. The
  // platforms are not used.
  void Assign(const TNameLanguageList& aSource, int32_t aSourcePlatform, int32_t aDestinationPlatform);

  std::vector<std::unique_ptr<TNameField>> NameLanguageList;
  uint16_t LanguageID = 0;
};

// The names of one platform and encoding.
class TNamePlatformList : public TObjectEx {
public:
  TNamePlatformList(uint16_t aPlatformID, uint16_t aEncodingID)
      : PlatformID(aPlatformID), PlatformSpecificEncodingID(aEncodingID) {}

  int Count() const { return static_cast<int>(NameLanguageList.size()); }
  TNameLanguageList* Get(int aIndex) const;
  TNameLanguageList* GetNameLanguageList(uint16_t aLanguageID) const;
  // The existing list of that language, or a new one appended.
  TNameLanguageList* AddLanguage(uint16_t aLanguageID);
  void Remove(TNameLanguageList* aLanguageList);
  void Delete(int aIndex);
  void Clear() { NameLanguageList.clear(); }
  bool ContainsNameId(uint16_t aNameID) const;

  void SetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, const std::string& aText);
  bool GetNameStringEx(uint16_t aLanguageID, uint16_t aNameID, std::string& aText) const;
  // Raises FontException "Name string not found!" when the language list or
  // the field is missing.
  void DeleteNameString(uint16_t aLanguageID, uint16_t aNameID);
  // Copies the language lists and texts; platform and encoding stay.
  void Assign(const TNamePlatformList& aSource);
  // Every field of aNameID has an entry of its language in aList with the
  // same text, and there are as many such fields as entries.
  bool MatchesSingleNameList(const TSingleNameList& aList, uint16_t aNameID) const;

  std::vector<std::unique_ptr<TNameLanguageList>> NameLanguageList;
  uint16_t PlatformID = 0;
  uint16_t PlatformSpecificEncodingID = 0;
};

// Which existing name IDs ForceNameString may reuse.
enum class TValidNameIds : uint8_t { vniAll, vniFontSpecific, vniSubfamily, vniPostScript };

class TNameList : public TObjectEx {
public:
  int Count() const { return static_cast<int>(NamePlatformList.size()); }
  TNamePlatformList* Get(int aIndex) const;
  // The last list of that platform and encoding; none when either is negative.
  TNamePlatformList* GetNamePlatformList(int32_t aPlatformID, int32_t aEncodingID) const;
  // Appends a new empty list without looking for an existing one.
  TNamePlatformList* AddPlatform(uint16_t aPlatformID, uint16_t aEncodingID);
  void DeletePlatform(int32_t aPlatformID, int32_t aEncodingID);
  void Clear() { NamePlatformList.clear(); }

  void SetNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID, uint16_t aNameID,
                     const std::string& aText);
  // Raises FontException "Name string not found!" when the platform list,
  // language list or field is missing.
  void DeleteNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID, uint16_t aNameID);

  // The list (3, 1), else (3, 0), else none.
  TNamePlatformList* GetWindowsPlatform() const;
  // The smallest ID from 256 up that no field of any platform uses. Raises
  // FontException when every ID up to 65535 is taken.
  uint16_t GetNextAvailableFontSpecificNameId() const;
  // Macintosh lists get the list's default text under language 0; Windows
  // lists every entry under its language (not for name IDs 18 and 20).
  void FromSingleNameList(const TSingleNameList& aList, uint16_t aNameID);
  // A name ID whose Windows texts are exactly those of aList: an existing one
  // the rule admits, or the next free font-specific ID with the texts added.
  uint16_t ForceNameString(const TSingleNameList& aList, TValidNameIds aValidNameIds);

  std::vector<std::unique_ptr<TNamePlatformList>> NamePlatformList;
};

// Texts of further name IDs of one platform list.
struct TAdditionalFontNameInfo {
  std::string PreferredFamily;       // 16
  std::string PreferredSubfamily;    // 17
  std::string UniqueFontIdentifier;  // 3
  std::string Copyright;             // 0
  std::string Trademark;             // 7
  std::string VersionString;         // 5
  std::string Description;           // 10
  std::string FontManufacturerName;  // 8
  std::string FontVendorLink;        // 11
  std::string FontDesigner;          // 9
  std::string FontDesignerLink;      // 12
  std::string LicenseAgreement;      // 13
  std::string LicenseAgreementLink;  // 14
};

// One name record as it is about to be written. NameString is the stored
// form: UTF-16 code units on platforms 0 and 3 (on (3, 3), (3, 4) and (3, 5)
// one unit per code-page byte), one unit per stored byte on the others.
class TExtendedNameField : public TObjectEx {
public:
  const std::u16string& NameString() const { return FNameString; }
  void SetNameString(std::u16string aValue);
  uint16_t PlatformID() const { return FPlatformID; }
  void SetPlatformID(uint16_t aValue);
  // Platforms 0 and 3 store two bytes per unit, the others one.
  bool IsTwoByte() const { return FPlatformID == 0 || FPlatformID == 3; }
  // Byte offset of the string in the string storage, for an embedded field.
  int32_t GetEmbeddedFieldStringOffset() const;

  uint16_t PlatformSpecificEncodingID = 0;
  uint16_t LanguageID = 0;
  uint16_t NameID = 0;
  int32_t StringLength = 0;
  int32_t StringOffset = 0;
  TExtendedNameField* EmbeddedField = nullptr;
  int32_t EmbeddedOffset = 0;

private:
  void UpdateStringLength();

  std::u16string FNameString;
  uint16_t FPlatformID = 0;
};

class TExtendedNameFieldList : public TObjectEx {
public:
  TExtendedNameFieldList() = default;
  // One field per field of the name list: platforms, then languages, then
  // fields in list order.
  explicit TExtendedNameFieldList(const TNameList& aNameList);

  int Count() const { return static_cast<int>(TheExtendedNameFields.size()); }
  TExtendedNameField* Get(int aIndex) const;
  // Converts the text to its stored form and appends the field.
  TExtendedNameField* AddExtendedNameField(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID,
                                           uint16_t aNameID, const std::string& aText);
  // Shares storage between strings contained in other strings of the same
  // width, sorts the fields into record order and gives each field that owns
  // its storage its offset.
  void CalculateOffsets();

  std::vector<std::unique_ptr<TExtendedNameField>> TheExtendedNameFields;
};

class TTableName : public TFontTable {
public:
  // Raises FontException "Creating Fonttable TTableName with tag <tag>" for
  // any tag but "name".
  explicit TTableName(const TTag& aTag = TTag("name"));

  // Reads every record. Records whose string lies outside the stream are
  // skipped; a truncated header or record array raises EReadException and
  // leaves the table as it was.
  void LoadFromStream(TStream& aStream) override;
  // The same, keeping only the name IDs 1, 2, 4, 6, 16 and 17 (font lists).
  void LoadFromStreamLight(TStream& aStream);
  // Writes a format-0 table at the position of aStream. Raises Exception
  // "One or more naming fields too large. ..." when a string or the record
  // array does not fit the 16-bit offsets; aStream is then left untouched.
  void SaveToStream(TStream& aStream) const override;

  void Clear() { NameList.Clear(); }
  TNamePlatformList* AddPlatform(uint16_t aPlatformID, uint16_t aEncodingID) {
    return NameList.AddPlatform(aPlatformID, aEncodingID);
  }
  void DeletePlatform(int32_t aPlatformID, int32_t aEncodingID) { NameList.DeletePlatform(aPlatformID, aEncodingID); }
  void SetNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID, uint16_t aNameID,
                     const std::string& aText) {
    NameList.SetNameString(aPlatformID, aEncodingID, aLanguageID, aNameID, aText);
  }
  void DeleteNameString(uint16_t aPlatformID, uint16_t aEncodingID, uint16_t aLanguageID, uint16_t aNameID) {
    NameList.DeleteNameString(aPlatformID, aEncodingID, aLanguageID, aNameID);
  }
  void FromSingleNameList(const TSingleNameList& aList, uint16_t aNameID) { NameList.FromSingleNameList(aList, aNameID); }
  uint16_t ForceNameString(const TSingleNameList& aList, TValidNameIds aValidNameIds) {
    return NameList.ForceNameString(aList, aValidNameIds);
  }

  TNamePlatformList* GetPlatform(int32_t aPlatformID, int32_t aEncodingID) const {
    return NameList.GetNamePlatformList(aPlatformID, aEncodingID);
  }
  TNamePlatformList* GetPlatforms(int aIndex) const { return NameList.Get(aIndex); }
  int PlatformCount() const { return NameList.Count(); }

  void ChangePlatform(int32_t aPlatformID, int32_t aSourceEncodingID, uint16_t aDestinationEncodingID);
  // Deletes language lists without fields; platform lists stay.
  void RemoveEmptyLanguageLists();

  // The best text for a name ID: Windows (symbol or Unicode encoding) in
  // US English, Macintosh Roman in English, any Windows list, then (except
  // for IDs 18 and 20) any other platform; empty when none.
  std::string GetBestNameString(bool aSymbol, uint16_t aNameID) const;
  TNamePlatformList* FindPlatformWithNameId(uint16_t aNameID, bool aSymbol) const;
  // Adds the texts of a name ID from the best platform list to aList;
  // non-Windows texts become the default entry.
  void FillSingleNameList(TSingleNameList& aList, uint16_t aNameID, bool aSymbol) const;
  TNamePlatformList* GetPreferredPlatform() const;
  TAdditionalFontNameInfo GetAdditionalFontNameInfoEx(int32_t aPreferredPlatform, int32_t aPreferredEncoding) const;
  // Sets full name, family, style, preferred family and style and the name
  // known by Windows of aItem from the table.
  void AddFontNameInfo(TGeneralFontInfoItem& aItem, int32_t aPreferredPlatform, int32_t aPreferredEncoding) const;

  TNameList NameList;

private:
  void ReadTable(TStream& aStream, bool aLight);
  TNamePlatformList* ChoosePlatform(int32_t aPreferredPlatform, int32_t aPreferredEncoding) const;
};

}  // namespace vc
