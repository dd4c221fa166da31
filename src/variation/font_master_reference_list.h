#pragma once
// A list of font masters that does not own them (TFontMasterReferenceList):
// the masters a glyph or an anchor uses, collected once each, ordered by
// their distance from an origin master and searched for the region of one
// of them the way the interpolators search.

#include <vector>

namespace vc {

class TBaseLayer;
class TFontMaster;
class TVarTuple;

class TFontMasterReferenceList {
public:
  int Count() const { return static_cast<int>(fItems.size()); }
  // Raises EListError outside 0 ... Count - 1.
  TFontMaster* Items(int aIndex) const;
  TFontMaster* operator[](int aIndex) const { return Items(aIndex); }
  std::vector<TFontMaster*>::const_iterator begin() const { return fItems.begin(); }
  std::vector<TFontMaster*>::const_iterator end() const { return fItems.end(); }

  // Appends the master (repeats allowed); returns its index.
  int Add(TFontMaster* aFontMaster);
  // Appends the master unless the list holds that very object; two masters
  // at one location are two entries.
  void AddUnique(TFontMaster* aFontMaster);
  // The index of that very object, -1 when absent.
  int IndexOf(const TFontMaster* aFontMaster) const;
  // Raises EListError outside 0 ... Count - 1.
  void Delete(int aIndex);
  void Clear() { fItems.clear(); }

  // Orders the masters by the Euclidean distance of their tuples from
  // aOrigin's, nearest first; masters at equal distance keep their order.
  // Raises EListError when a tuple has fewer coordinates than aOrigin's.
  void SortByOrigin(const TFontMaster& aOrigin);

  // The region of aMaster among the list's masters, by the interpolators'
  // region search (FindRegion) over their tuples in list order: returns
  // whether one was found; aTupleStart and aTupleEnd get its ends (copies
  // of aMaster's tuple when none was found).
  bool FindSE(const TBaseLayer& aMaster, TVarTuple& aTupleStart, TVarTuple& aTupleEnd) const;

private:
  std::vector<TFontMaster*> fItems;
};

}  // namespace vc
