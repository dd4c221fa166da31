// Grouping instance names by axis value and splitting off the shared words.

#include "model/var_instance_names.h"

#include <algorithm>
#include <cmath>

#include "fontdata/font_data_types.h"
#include "variation/var_instances.h"
#include "variation/variation_axes.h"

namespace vc {

// A word is stored only once it has characters, so leading, trailing and repeated blanks yield no
// empty words: " Semi  Bold " gives "Semi" and "Bold". Other white space, such as a tab, stays
// inside its word.
TWordList SplitWords(const std::string& aText) {
  TWordList words;
  std::string word;
  for (char c : aText) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

namespace {

// Joins the words from aFrom up to but not including aTo. With aFrom equal to aTo the result is
// empty, which is how a member whose words are all shared ends up with no name.
std::string JoinWords(const TWordList& aWords, size_t aFrom, size_t aTo) {
  std::string text;
  for (size_t i = aFrom; i < aTo; ++i) text += (i > aFrom ? " " : "") + aWords[i];
  return text;
}

}  // namespace

void TVarInstanceNamesRef::SortDefaultLast() {
  // The order matters because FindMatching takes its reference words from item 0; a default
  // instance supplies them only when the group has no other member.
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TVarInstanceName* a, const TVarInstanceName* b) { return !a->fIsDefault && b->fIsDefault; });
}

int TVarAxisValueGroup::CommonPrefixCount(const TWordList& aWordsA, const TWordList& aWordsB) {
  const size_t n = std::min(aWordsA.size(), aWordsB.size());
  size_t i = 0;
  while (i < n && aWordsA[i] == aWordsB[i]) ++i;
  return static_cast<int>(i);
}

// The first member's words serve as the reference and the count can only shrink from there.
// "Condensed Bold" starts it at 2; comparing with "Condensed Light" lowers it to 1, leaving
// "Condensed" as the shared part.
bool TVarAxisValueGroup::FindMatching() {
  fVarInstanceNamesRef.SortDefaultLast();
  fMatchingWords.clear();
  fMatchCount = 0;
  if (fVarInstanceNamesRef.Count() == 0) return false;
  fMatchingWords = SplitWords(fVarInstanceNamesRef.Items(0)->fName);
  fMatchCount = static_cast<int>(fMatchingWords.size());
  for (int i = 1; i < fVarInstanceNamesRef.Count(); ++i) {
    const TVarInstanceName* member = fVarInstanceNamesRef.Items(i);
    // Without this skip an empty default name would force the count to 0 for the whole group.
    if (member->fIsDefault && member->fName.empty()) continue;
    fMatchCount = std::min(fMatchCount, CommonPrefixCount(fMatchingWords, SplitWords(member->fName)));
  }
  return fMatchCount > 0;
}

// Works with fMatchCount as it stands now, which ProcessAxis may have lowered since FindMatching
// set it.
void TVarAxisValueGroup::SplitMatching() {
  if (fMatchCount <= 0) return;
  const size_t count = static_cast<size_t>(fMatchCount);
  const std::string shared = JoinWords(fMatchingWords, 0, count);
  fName += (fName.empty() ? "" : " ") + shared;
  const TWordList prefix(fMatchingWords.begin(), fMatchingWords.begin() + fMatchCount);
  for (int i = 0; i < fVarInstanceNamesRef.Count(); ++i) {
    TVarInstanceName* member = fVarInstanceNamesRef.Items(i);
    const TWordList words = SplitWords(member->fName);
    // A member that lacks the full prefix, such as an empty default, keeps its name. With one
    // shared word "Condensed Bold" becomes "Bold".
    if (CommonPrefixCount(prefix, words) == fMatchCount) member->fName = JoinWords(words, count, words.size());
  }
}

// The comparison is with the value that opened the group; later members do not shift it.
void TVarAxisValueGroups::AddByValue(double aValue, TVarInstanceName* aName) {
  for (const auto& group : fItems)
    if (std::abs(group->fValue - aValue) <= 1e-4) {
      group->fVarInstanceNamesRef.Add(aName);
      return;
    }
  fItems.push_back(std::make_unique<TVarAxisValueGroup>(aValue));
  fItems.back()->fVarInstanceNamesRef.Add(aName);
}

void TVarAxisValueGroups::SortByValue() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) { return a->fValue < b->fValue; });
}

void TVarAxisValueGroups::SplitMatching() {
  for (const auto& group : fItems) group->SplitMatching();
}

TVarInstanceName* TVarInstanceNames::AddInstance(TVarInstance* aVarInstance, bool aIsDefault) {
  fItems.push_back(std::make_unique<TVarInstanceName>(aVarInstance, aIsDefault, aVarInstance->StyleName.DefaultName()));
  return fItems.back().get();
}

bool TVarInstanceNames::ProcessAxis(TVariationAxis& aAxis) {
  TVarAxisValueGroups& groups = fVarAxisValueGroups;
  groups.Clear();
  for (const auto& name : fItems) {
    double value = 0;
    const TVarInstance& instance = *name->fVarInstance;
    // An axis in use takes the instance's own coordinate, converted to user units. Otherwise the
    // value comes from the instance's class fields or its name, and a tag not handled here leaves
    // 0, putting all names in one group.
    if (aAxis.axisUsed) {
      value = aAxis.DesignSpaceToUser(instance.Coordinates.Get(aAxis.LocationIndex()));
    } else if (aAxis.AxisTag == TTag("wght")) {
      value = instance.WeightClass;
    } else if (aAxis.AxisTag == TTag("wdth")) {
      value = WidthClassToPercent(instance.WidthClass);
    } else if (aAxis.AxisTag == TTag("ital")) {
      // Tests the name as already shortened by earlier axes, so the order of ProcessAxis calls
      // matters: "Bold Italic" gives 0 until another axis has taken "Bold".
      value = name->fName == "Italic" ? 1 : 0;
    }
    groups.AddByValue(value, name.get());
  }
  groups.SortByValue();
  int matching = 0;
  for (int i = 0; i < groups.Count(); ++i)
    if (groups.Items(i).FindMatching()) ++matching;
  // One group may lack shared words: with three groups, two matches pass and one fails. A single
  // group passes even with no match.
  if (matching <= groups.Count() - 2) return false;
  // A last word every value shares ("Italic" in an all-italic family)
  // names none of them.
  while (groups.Count() >= 2) {
    // "Light Italic" and "Bold Italic" start with counts 2 and 2; the equal last words lower both
    // to 1, then "Light" and "Bold" differ and the loop ends. A count of 0 also ends it, so counts
    // never turn negative.
    bool shared = true;
    const TVarAxisValueGroup& first = groups.Items(0);
    for (int i = 0; i < groups.Count() && shared; ++i) {
      const TVarAxisValueGroup& g = groups.Items(i);
      shared = g.fMatchCount > 0 && first.fMatchCount > 0 &&
               g.fMatchingWords[size_t(g.fMatchCount - 1)] == first.fMatchingWords[size_t(first.fMatchCount - 1)];
    }
    if (!shared) break;
    for (int i = 0; i < groups.Count(); ++i) --groups.Items(i).fMatchCount;
  }
  groups.SplitMatching();
  // Names such as "Italic Text" and "Italic Display" all gave 0 above, since neither equals
  // "Italic"; the shared word now shows that the value is 1.
  if (!aAxis.axisUsed && aAxis.AxisTag == TTag("ital") && groups.Count() == 1 && groups.Items(0).fName == "Italic")
    groups.Items(0).fValue = 1;
  return true;
}

}  // namespace vc
