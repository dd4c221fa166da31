/*
 * Holds ini content as a vector of sections, each with its own vector of entries, so the order of
 * insertion is the order in which names are listed and text is written. Lookups are linear scans
 * that stop at the first match. Typed reads convert what ReadString returns, and typed writes
 * format a string for WriteString. SetText builds this structure from text, and GetText turns it
 * back.
 */
#include "runtime/mem_ini_file.h"

#include "runtime/utils_numbers.h"
#include "runtime/utils_textconv.h"

namespace vc {

namespace {

bool SameName(const std::string& a, const std::string& b) { return SameTextAscii(a, b); }

// Replaces each CR or LF by one blank, so the length stays the same and a CR LF pair becomes two
// blanks.
std::string OneLine(const std::string& aText) {
  std::string s = aText;
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& aSection) const {
  for (const TSection& s : fSections)
    if (SameName(s.Name, aSection)) return &s;
  return nullptr;
}

// The pointer leads into fSections, so adding or erasing a section can invalidate it; use it
// before any such change.
TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& aSection) {
  for (TSection& s : fSections)
    if (SameName(s.Name, aSection)) return &s;
  return nullptr;
}

const TMemIniFile::TEntry* TMemIniFile::FindEntry(const TSection& aSection, const std::string& aKey) {
  for (const TEntry& e : aSection.Entries)
    if (SameName(e.Key, aKey)) return &e;
  return nullptr;
}

std::string TMemIniFile::ReadString(const std::string& aSection, const std::string& aKey,
                                    const std::string& aDefault) const {
  const TSection* s = FindSection(aSection);
  const TEntry* e = s ? FindEntry(*s, aKey) : nullptr;
  return e ? e->Value : aDefault;
}

void TMemIniFile::WriteString(const std::string& aSection, const std::string& aKey, const std::string& aValue) {
  TSection* s = FindSection(aSection);
  if (!s) {
    fSections.push_back(TSection{OneLine(aSection), {}});
    // Taken only after the push, which may have moved the whole vector.
    s = &fSections.back();
  }
  for (TEntry& e : s->Entries)
    if (SameName(e.Key, aKey)) {
      // An existing key keeps its place and its original spelling; only the value changes.
      e.Value = OneLine(aValue);
      return;
    }
  s->Entries.push_back(TEntry{OneLine(aKey), OneLine(aValue)});
}

int32_t TMemIniFile::ReadInteger(const std::string& aSection, const std::string& aKey, int32_t aDefault) const {
  return StrToIntDef(Trim(ReadString(aSection, aKey, {})), aDefault);
}

void TMemIniFile::WriteInteger(const std::string& aSection, const std::string& aKey, int32_t aValue) {
  WriteString(aSection, aKey, std::to_string(aValue));
}

int64_t TMemIniFile::ReadInt64(const std::string& aSection, const std::string& aKey, int64_t aDefault) const {
  int64_t v = 0;
  // v counts only when the conversion succeeds, so a stored 0 is told apart from text that is no
  // number.
  return TryStrToInt64(Trim(ReadString(aSection, aKey, {})), v) ? v : aDefault;
}

void TMemIniFile::WriteInt64(const std::string& aSection, const std::string& aKey, int64_t aValue) {
  WriteString(aSection, aKey, std::to_string(aValue));
}

bool TMemIniFile::ReadBool(const std::string& aSection, const std::string& aKey, bool aDefault) const {
  // The default travels as 1 or 0 and is turned back by the comparison: a stored "2" reads as
  // true, while "yes" is no integer and gives aDefault.
  return ReadInteger(aSection, aKey, aDefault ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const std::string& aSection, const std::string& aKey, bool aValue) {
  WriteString(aSection, aKey, aValue ? "1" : "0");
}

bool TMemIniFile::SectionExists(const std::string& aSection) const { return FindSection(aSection) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& aSection, const std::string& aKey) const {
  const TSection* s = FindSection(aSection);
  return s && FindEntry(*s, aKey);
}

std::vector<std::string> TMemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const TSection& s : fSections) names.push_back(s.Name);
  return names;
}

std::vector<std::string> TMemIniFile::ReadSection(const std::string& aSection) const {
  std::vector<std::string> keys;
  if (const TSection* s = FindSection(aSection))
    for (const TEntry& e : s->Entries) keys.push_back(e.Key);
  return keys;
}

void TMemIniFile::EraseSection(const std::string& aSection) {
  for (auto it = fSections.begin(); it != fSections.end(); ++it)
    if (SameName(it->Name, aSection)) {
      // Erasing invalidates the iterator, so the loop must end here.
      fSections.erase(it);
      return;
    }
}

void TMemIniFile::DeleteKey(const std::string& aSection, const std::string& aKey) {
  TSection* s = FindSection(aSection);
  if (!s) return;
  for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it)
    if (SameName(it->Key, aKey)) {
      s->Entries.erase(it);
      return;
    }
}

std::string TMemIniFile::GetText() const {
  std::string text;
  for (const TSection& s : fSections) {
    text += "[" + s.Name + "]\r\n";
    for (const TEntry& e : s.Entries) text += e.Key + "=" + e.Value + "\r\n";
    text += "\r\n";
  }
  return text;
}

// Parses into a local vector and replaces fSections only at the end, so an exception on the way
// leaves the old content in place.
void TMemIniFile::SetText(const std::string& aText) {
  std::vector<TSection> sections;
  TSection* current = nullptr;
  size_t pos = 0;
  // The bound includes the size itself: text ending in a line break yields one last empty line,
  // which is skipped, and substr still accepts that position.
  while (pos <= aText.size()) {
    size_t end = aText.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = aText.size();
    const std::string line = Trim(aText.substr(pos, end - pos));
    // Steps over CR LF as one break: in "a\r\nb" end is 1 and pos becomes 3, while in "a\nb" it
    // becomes 2.
    pos = end + ((end + 1 < aText.size() && aText[end] == '\r' && aText[end + 1] == '\n') ? 2 : 1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      const std::string name = Trim(line.substr(1, line.size() - 2));
      current = nullptr;
      for (TSection& s : sections)
        if (SameName(s.Name, name)) current = &s;
      if (!current) {
        sections.push_back(TSection{name, {}});
        // Growing the vector may move its sections, so current is set anew after each push.
        current = &sections.back();
      }
      continue;
    }
    // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
    const size_t eq = line.find('=');
    // Entries ahead of the first section header have no section to go to and are dropped.
    if (!current || eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    if (key.empty() || FindEntry(*current, key)) continue;
    current->Entries.push_back(TEntry{key, Trim(line.substr(eq + 1))});
  }
  fSections = std::move(sections);
}

}  // namespace vc
