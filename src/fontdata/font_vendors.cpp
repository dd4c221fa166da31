/*
 * Builds a table of four-character vendor IDs and their names from text, and looks names up in it.
 * The file and stream loaders both read all the bytes and hand them to LoadFromText, which clears
 * the list, parses the lines, applies the fixed rows and sorts. Rows enter through
 * AddOrReplaceVendor, which keeps IDs padded and unique.
 */
#include "fontdata/font_vendors.h"

#include <algorithm>

#include "fontdata/reference_text.h"
#include "runtime/utils_serialization.h"

namespace vc {

TFontVendors* FontVendorList = nullptr;

namespace {

// Rows added after every load: the maker's own ID first, then tools and
// organisations whose IDs fonts commonly carry.
struct TFixedVendor {
  const char* Id;
  const char* Name;
};
constexpr TFixedVendor kFixedVendors[8] = {
    {"QM  ", "Quillmark / Made with Vellumcraft"},
    {"PfEd", "Unknown vendor / Made with FontForge"},
    {"UKWN", "Unknown vendor"},
    {"NONE", "No vendor"},
    {"FSTR", "Unknown vendor / Made with FontStruct"},
    {"GOOG", "Google"},
    {"ADBE", "Adobe"},
    {"MS  ", "Microsoft Corp."},
};

// Pads or cuts to exactly four bytes, so "MS" becomes "MS" plus two blanks.
std::string PadId(const std::string& aId) { return (aId + "    ").substr(0, 4); }

}  // namespace

void TFontVendors::LoadFromFile(const std::string& aFilename) {
  LoadFromText(ReadFileBytes(aFilename));
}

void TFontVendors::LoadFromStream(TStream& aStream) {
  LoadFromText(ReadStreamBytes(aStream));
}

void TFontVendors::LoadFromText(const std::string& aText) {
  Clear();
  for (const std::string& raw : SplitLines(DecodeTextBytes(aText, TDefaultTextEncoding::teUtf8))) {
    const std::string line(TrimView(raw));
    if (line.empty() || line[0] == ';') continue;
    // A tab wins over a blank, so an ID that contains or ends in blanks stays whole when a tab
    // follows it.
    size_t sep = line.find('\t');
    if (sep == std::string::npos) sep = line.find(' ');
    if (sep == std::string::npos) continue;
    const std::string id(TrimView(PadId(line.substr(0, sep))));
    std::string name = line.substr(sep + 1, 255);
    const size_t amp = name.find("&amp;");
    if (amp != std::string::npos) name.replace(amp, 5, "&");
    AddOrReplaceVendor(id, std::string(TrimView(name)));
  }
  // Running after the text lets these names replace the ones the text gave for the same IDs.
  for (const auto& v : kFixedVendors) AddOrReplaceVendor(v.Id, v.Name);
  std::stable_sort(fItems.begin(), fItems.end(), [](const TFontVendor& a, const TFontVendor& b) {
    return AsciiUpper(a.Id) < AsciiUpper(b.Id);
  });
}

// Compares exactly, case and padding included, so aId must already be padded to four characters.
int32_t TFontVendors::IndexOf(const std::string& aId) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].Id == aId) return static_cast<int32_t>(i);
  return -1;
}

std::string TFontVendors::GetVendor(const std::string& aId) const {
  const int32_t i = IndexOf(aId);
  return i < 0 ? std::string() : fItems[static_cast<size_t>(i)].Name;
}

// A new ID goes to the end, so the sorted order holds only until the next insertion.
void TFontVendors::AddOrReplaceVendor(const std::string& aId, const std::string& aName) {
  if (TrimView(aId).empty()) return;
  const std::string id = PadId(aId);
  const int32_t i = IndexOf(id);
  if (i >= 0)
    fItems[static_cast<size_t>(i)].Name = aName;
  else
    fItems.push_back(TFontVendor{id, aName});
}

}  // namespace vc
