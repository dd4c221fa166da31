/*
 * Entries sit in vectors that are searched from the front, so they keep the order in which they
 * were first met and a repeat is dropped. The set and each lookup have lists of their own, and
 * ToText joins them with the set first.
 */
#include "featurelang/decompiler/otlf_decompiler_report.h"

#include <algorithm>

namespace vc {

namespace {
void AddOnce(std::vector<std::string>& aList, const std::string& aWhat) {
  if (std::find(aList.begin(), aList.end(), aWhat) == aList.end()) aList.push_back(aWhat);
}
}  // namespace

// Lookups are told apart by name alone, so two of the same name share one entry.
void TDecompileReport::AddLookup(const std::string& aLookup, const std::string& aWhat) {
  for (TLookupEntry& entry : fLookups) {
    if (entry.first == aLookup) {
      AddOnce(entry.second, aWhat);
      return;
    }
  }
  fLookups.push_back({aLookup, {aWhat}});
}

void TDecompileReport::AddSet(const std::string& aWhat) { AddOnce(fSet, aWhat); }

void TDecompileReport::Clear() {
  fLookups.clear();
  fSet.clear();
}

std::vector<std::string> TDecompileReport::LookupEntries(const std::string& aLookup) const {
  for (const TLookupEntry& entry : fLookups)
    if (entry.first == aLookup) return entry.second;
  return {};
}

std::string TDecompileReport::ToText() const {
  std::string text;
  for (const std::string& what : fSet) text += what + "\n";
  for (const TLookupEntry& entry : fLookups) {
    text += entry.first + ":";
    for (size_t i = 0; i < entry.second.size(); ++i) text += (i == 0 ? " " : ", ") + entry.second[i];
    text += "\n";
  }
  return text;
}

}  // namespace vc
