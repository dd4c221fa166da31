#pragma once
// An ini file held in memory: sections of key=value lines, read and written
// as text. Projects keep their export settings and meta data in such files
// and store them as blocks; nothing here touches the file system.
//
// Section and key names are compared without regard to ASCII case; when a
// text names a section or a key twice, the first occurrence wins (later
// lines of a repeated section join the first one, a repeated key is
// ignored). Lines are trimmed; empty lines, comment lines (";" or "#") and
// lines that are neither "[section]" nor "key=value" are ignored. The text
// form has one "[section]" line per section, its "key=value" lines and an
// empty line, every line ended by CR LF.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

class TMemIniFile {
public:
  TMemIniFile() = default;
  virtual ~TMemIniFile() = default;
  TMemIniFile(const TMemIniFile&) = default;
  TMemIniFile& operator=(const TMemIniFile&) = default;

  // The value, or aDefault when the key is missing.
  std::string ReadString(const std::string& aSection, const std::string& aKey, const std::string& aDefault) const;
  // Sets (or adds) the key. Line breaks in the value become blanks, so a
  // value cannot add lines of its own. Every typed write ends here.
  virtual void WriteString(const std::string& aSection, const std::string& aKey, const std::string& aValue);

  // A decimal (or "$"/"0x" hexadecimal) integer; aDefault when the key is
  // missing or its value is no 32-bit integer.
  int32_t ReadInteger(const std::string& aSection, const std::string& aKey, int32_t aDefault) const;
  void WriteInteger(const std::string& aSection, const std::string& aKey, int32_t aValue);
  int64_t ReadInt64(const std::string& aSection, const std::string& aKey, int64_t aDefault) const;
  void WriteInt64(const std::string& aSection, const std::string& aKey, int64_t aValue);
  // An integer value other than 0 is true; aDefault when the key is missing
  // or no integer.
  bool ReadBool(const std::string& aSection, const std::string& aKey, bool aDefault) const;
  // Writes "1" or "0".
  void WriteBool(const std::string& aSection, const std::string& aKey, bool aValue);

  bool SectionExists(const std::string& aSection) const;
  bool ValueExists(const std::string& aSection, const std::string& aKey) const;
  // The section names in order.
  std::vector<std::string> ReadSections() const;
  // The key names of a section in order; empty when there is no section.
  std::vector<std::string> ReadSection(const std::string& aSection) const;
  // Removing keys and sections does not count as a write.
  void EraseSection(const std::string& aSection);
  void DeleteKey(const std::string& aSection, const std::string& aKey);
  void Clear() { fSections.clear(); }

  // The content as text (see above).
  std::string GetText() const;
  // Replaces the whole content with a text (CR LF, LF or CR line ends).
  void SetText(const std::string& aText);

private:
  struct TEntry {
    std::string Key;
    std::string Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };

  const TSection* FindSection(const std::string& aSection) const;
  TSection* FindSection(const std::string& aSection);
  static const TEntry* FindEntry(const TSection& aSection, const std::string& aKey);

  std::vector<TSection> fSections;
};

}  // namespace vc
