#pragma once
// Texts that exist in several languages: one text keyed by Windows language
// ID (TSingleNameList; 1033 is the default entry), and name records as
// (language ID, name ID, text) triples (TNameInfoList).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vc {

class TStream;
class TIntegerList;

constexpr int32_t kDefaultLanguageId = 1033;

class TSingleName {
public:
  TSingleName() = default;
  TSingleName(int32_t aLanguage, std::string aValue) : Language(aLanguage), Value(std::move(aValue)) {}
  bool IsDefault() const { return Language == kDefaultLanguageId; }

  int32_t Language = 0;
  std::string Value;
};

class TSingleNameList {
public:
  TSingleNameList() = default;
  TSingleNameList(const TSingleNameList& aOther) { Assign(aOther); }
  TSingleNameList& operator=(const TSingleNameList& aOther) {
    Assign(aOther);
    return *this;
  }

  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises the list's index error outside 0 ... Count - 1.
  TSingleName& Items(int aIndex) const;
  void Clear() { fItems.clear(); }

  TSingleName* AddName(int32_t aLanguage, const std::string& aText);
  TSingleName* ForceName(int32_t aLanguage, const std::string& aText);
  TSingleName* ForceName(const std::string& aText) { return ForceName(kDefaultLanguageId, aText); }
  TSingleName* FindName(int32_t aLanguage) const;
  std::string NameByLanguage(int32_t aLanguage) const;
  void DeleteName(int32_t aLanguage);
  void ClearEmpty();
  void ClearNonDefault();
  void CollectLanguages(TIntegerList& aList) const;
  void Assign(const TSingleNameList& aSource);
  // Sorts both lists by language, then compares languages and texts.
  bool Same(TSingleNameList& aOther);
  void SortByLanguage();

  bool ContainsDefault() const { return FindName(kDefaultLanguageId) != nullptr; }
  std::string DefaultName() const { return NameByLanguage(kDefaultLanguageId); }
  void SetDefaultName(const std::string& aText) { ForceName(kDefaultLanguageId, aText); }
  int NonDefaultCount() const;

  void SaveToStream(TStream& aStream) const;
  // aOldForm: the form of early version-14 project files (each entry with a
  // second, ignored 32-bit value).
  void LoadFromStream(TStream& aStream, bool aOldForm = false);

private:
  std::vector<std::unique_ptr<TSingleName>> fItems;
};

class TNameInfo {
public:
  int32_t LanguageID = 0;
  int32_t NameID = 0;
  std::string NameString;
};

class TNameInfoList {
public:
  TNameInfoList() = default;
  TNameInfoList(const TNameInfoList& aOther) { Assign(aOther); }
  TNameInfoList& operator=(const TNameInfoList& aOther) {
    Assign(aOther);
    return *this;
  }

  int Count() const { return static_cast<int>(fItems.size()); }
  TNameInfo& Items(int aIndex) const;
  void Clear() { fItems.clear(); }

  TNameInfo* AddName(int32_t aLanguage, int32_t aNameId, const std::string& aText);
  TNameInfo* ForceName(int32_t aLanguage, int32_t aNameId, const std::string& aText);
  TNameInfo* FindByLangName(int32_t aLanguage, int32_t aNameId) const;
  bool Exists(int32_t aLanguage, int32_t aNameId) const { return FindByLangName(aLanguage, aNameId) != nullptr; }
  std::string DefaultName(int32_t aNameId) const;
  void SetDefaultName(int32_t aNameId, const std::string& aText) { ForceName(kDefaultLanguageId, aNameId, aText); }
  void AddNonDefault(const TSingleNameList& aList, int32_t aNameId);
  void DeleteByLanguageName(int32_t aLanguage, int32_t aNameId);
  // Removes and frees aInfo when it is a record of this list; true then.
  bool Delete(const TNameInfo* aInfo);
  void Assign(const TNameInfoList& aSource);
  void SortByNameId();
  // Rewrites the naming-template tags of projects written before the fifth
  // form of the tags.
  void UpdateTagsToV5();

  void SaveToStream(TStream& aStream) const;
  void LoadFromStream(TStream& aStream);

private:
  std::vector<std::unique_ptr<TNameInfo>> fItems;
};

}  // namespace vc
