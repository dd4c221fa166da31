#pragma once
// The known font vendor IDs of the OS/2 table with their names.

#include <cstdint>
#include <string>
#include <vector>

namespace vc {

class TStream;

class TFontVendor {
public:
  std::string Id;    // four characters, blank-padded
  std::string Name;
};

class TFontVendors {
public:
  void Clear() { fItems.clear(); }
  // Raises the file stream's exception when the file cannot be opened.
  void LoadFromFile(const std::string& aFilename);
  // Replaces the list with the vendors of a UTF-8 text (byte-order mark
  // allowed): "ID<tab or blank>Name" lines, ";" comments; then adds the fixed
  // rows and sorts by ID.
  void LoadFromStream(TStream& aStream);
  // The same for the bytes of such a text.
  void LoadFromText(const std::string& aText);

  int32_t IndexOf(const std::string& aId) const;
  std::string GetVendor(const std::string& aId) const;
  const TFontVendor& Get(int32_t aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  void AddOrReplaceVendor(const std::string& aId, const std::string& aName);

private:
  std::vector<TFontVendor> fItems;
};

// The program-wide list; owned by the reference data module.
extern TFontVendors* FontVendorList;

}  // namespace vc
