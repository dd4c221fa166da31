#pragma once
// The working lists that turn named-instance names into STAT axis values.
// Each instance name (TVarInstanceName) starts as the instance's style name;
// for one axis at a time the names are grouped by the instance's value on
// that axis (TVarAxisValueGroup), the leading words that all members of a
// group share become the name of that value, and those words are taken off
// the members' names, so the words left over can name other axes ("Condensed
// Bold": "Condensed" for the width, then "Bold" for the weight).

#include <memory>
#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"

namespace vc {

class TVarInstance;
class TVariationAxis;

using TWordList = std::vector<std::string>;

// The words of a text, split at blanks (runs of blanks split once).
TWordList SplitWords(const std::string& aText);

class TVarInstanceName : public TObjectEx {
public:
  TVarInstanceName(TVarInstance* aVarInstance, bool aIsDefault, std::string aName)
      : fVarInstance(aVarInstance), fIsDefault(aIsDefault), fName(std::move(aName)) {}

  TVarInstance* fVarInstance;  // not owned
  // The instance lies at the default location of every axis.
  bool fIsDefault;
  // The style name, shortened as axes take their words.
  std::string fName;
};

// Members of one group (not owned).
class TVarInstanceNamesRef {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVarInstanceName* Items(int aIndex) const { return fItems.at(static_cast<size_t>(aIndex)); }
  void Add(TVarInstanceName* aName) { fItems.push_back(aName); }
  void Clear() { fItems.clear(); }
  // Members that are not default first (stable).
  void SortDefaultLast();

private:
  std::vector<TVarInstanceName*> fItems;
};

class TVarAxisValueGroup : public TObjectEx {
public:
  explicit TVarAxisValueGroup(double aValue) : fValue(aValue) {}

  // Sorts the members default last, takes the first member's words and
  // counts the leading words every member shares (a default member without
  // words does not count); true when at least one is shared.
  bool FindMatching();
  // With shared words: they become the group's name and leave the members'
  // names that begin with them.
  void SplitMatching();
  // The number of equal leading words (exact, case-sensitive).
  static int CommonPrefixCount(const TWordList& aWordsA, const TWordList& aWordsB);

  TVarInstanceNamesRef fVarInstanceNamesRef;
  double fValue;  // user value
  std::string fName;
  TWordList fMatchingWords;
  int fMatchCount = 0;
};

class TVarAxisValueGroups {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVarAxisValueGroup& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  void Clear() { fItems.clear(); }
  // Into the first group of that value (1e-4), else a new group.
  void AddByValue(double aValue, TVarInstanceName* aName);
  // Ascending by value (stable).
  void SortByValue();
  void SplitMatching();

private:
  std::vector<std::unique_ptr<TVarAxisValueGroup>> fItems;
};

class TVarInstanceNames {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  TVarInstanceName& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }
  // Adds the instance with its default style name.
  TVarInstanceName* AddInstance(TVarInstance* aVarInstance, bool aIsDefault);
  // Groups the names by their value on the axis and names the values from
  // the shared words; false (groups left for inspection, names unchanged)
  // when fewer than all groups but one find shared words.
  bool ProcessAxis(TVariationAxis& aAxis);
  TVarAxisValueGroups& VarAxisValueGroups() { return fVarAxisValueGroups; }

private:
  std::vector<std::unique_ptr<TVarInstanceName>> fItems;
  TVarAxisValueGroups fVarAxisValueGroups;
};

}  // namespace vc
