#pragma once
// Coloured glyph tags: the font's tag list (each entry a colour with a
// description) and the tag every glyph carries (none, an entry of the list
// by index, or a free colour of its own).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontdata/color_utils.h"
#include "fontdata/font_data_types.h"
#include "layout/otlf_block_pool.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;
class TTagSettings;

struct TTagRecord {
  TAlphaColor TagColor;
  const char* TagDescription;
};

// The five default tags (a new or reset list) and the twelve colour tags
// (the list after InitGlyphs).
extern const TTagRecord kDefaultTags[5];
extern const TTagRecord kColorTags[12];

class TTagEntry : public TObjectEx {
public:
  TAlphaColor TagColor() const { return fTagColor; }
  void SetTagColor(TAlphaColor aColor) { fTagColor = aColor; }
  const std::string& TagDescription() const { return fTagDescription; }
  void SetTagDescription(const std::string& aDescription) { fTagDescription = aDescription; }
  int32_t ItemIndex() const { return fItemIndex; }
  // Position of the colour among the default tags (the last equal one); -1.
  int DefaultIndex() const;

private:
  friend class TTagSettings;
  TAlphaColor fTagColor = 0;
  std::string fTagDescription;
  int32_t fItemIndex = -1;
};

using TOnTagSettingsChanged = std::function<void(TTagSettings* aSettings)>;

class TTagSettings : public TObjectEx {
public:
  TTagSettings();

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises the list's index error outside 0 ... Count - 1.
  TTagEntry& Items(int aIndex) const;
  bool ValidIndex(int aTagIndex) const { return aTagIndex >= 0 && aTagIndex < Count(); }
  void Clear() { fItems.clear(); }

  void Reset();
  void InitGlyphs();
  TTagEntry& AddTag();
  // Copies colour and description of every entry and notifies.
  void Assign(const TTagSettings& aSettings);
  // The entry's colour; 0 for an invalid index.
  TAlphaColor TagColor(int aTagIndex) const;
  // The first entry with exactly this colour, else a new entry for it.
  int ForceColor(TAlphaColor aColor);
  void RebuildIds();

  void SaveToStream(TStream& aStream) const;
  void LoadFromStream(TStream& aStream);

  TOnTagSettingsChanged OnChange;

private:
  std::vector<std::unique_ptr<TTagEntry>> fItems;
};

// True and the position when the colour is one of the twelve colour tags.
bool DefaultTagColorIndex(TAlphaColor aColor, int& aIndex);

class TTagObject : public TObjectEx {
public:
  // Made by the thousand when a font opens: from a block pool.
  VC_POOLED_OBJECT(TTagObject)
  explicit TTagObject(TTagSettings* aTags) : fTags(aTags) {}

  TTagSettings* Tags() const { return fTags; }
  TTagType TagType() const { return fTagType; }
  void SetTagType(TTagType aType);
  int32_t TagData() const { return fTagData; }
  TAlphaColor TagColor() const;
  void SetTagColor(TAlphaColor aColor);
  int TagIndex() const;
  void SetTagIndex(int aIndex);
  bool Available() const { return fTagType != TTagType::ttNone && TagColor() != 0; }
  // No type and no data: the state of a tag that was never set.
  bool IsUntagged() const { return fTagType == TTagType::ttNone && fTagData == 0; }
  // Reads a tag record into aTag, or, where there is no tag yet (null),
  // into the one aMake makes, made only when the record is not untagged:
  // the same values and change reports as a tag that existed before.
  static void LoadOnFirstUse(TStream& aStream, TTagObject* aTag, const std::function<TTagObject&()>& aMake);

  void Assign(const TTagObject& aSource);
  bool EqualsEx(const TTagObject& aTagObject) const;

  void SaveToStream(TStream& aStream) const;
  void LoadFromStream(TStream& aStream);

  std::function<void(TTagObject* aTag)> OnChange;

private:
  void SetTagData(int32_t aData);
  void DoChange() {
    if (OnChange) OnChange(this);
  }

  TTagSettings* fTags;  // not owned
  TTagType fTagType = TTagType::ttNone;
  int32_t fTagData = 0;
};

}  // namespace vc
