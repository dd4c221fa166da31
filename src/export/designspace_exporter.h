#pragma once
// Saves a variable font design as a designspace document (format 5.0) and
// one UFO per master in the folder "masters" beside it: axes with their
// maps and STAT labels, masters as sources, named instances, the feature
// variations as rules, the variable fonts and a small lib.
//
// The document is built from a private copy of the font whose glyph names
// are made unique; the master UFOs are written from the caller's font by
// the UFO writer, which derives the same names. The caller's font is only
// read. Master names become folder names made safe for the file system
// and unique regardless of case; the sources' file names match them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "export/base_exporter.h"
#include "export/designspace_labels.h"

namespace vc {

class TFontContainer;
class TFontMaster;
class TOpenTypeFeatureVariation;
class TOpenTypeFeatureVariationList;
class TVarConditions;
class TVarFeatureSubstitutions;
class TSingleList;

// Feature variations with equal substitutions, their conditions together.
class TVariationGroup : public TObjectEx {
public:
  explicit TVariationGroup(const TVarFeatureSubstitutions& aSubstitutions) : fSubstitutions(aSubstitutions) {}
  void AddConditions(const TVarConditions& aConditions) { fConditionsSet.push_back(&aConditions); }
  const TVarFeatureSubstitutions& Substitutions() const { return fSubstitutions; }
  const std::vector<const TVarConditions*>& ConditionsSet() const { return fConditionsSet; }

private:
  const TVarFeatureSubstitutions& fSubstitutions;
  std::vector<const TVarConditions*> fConditionsSet;
};

class TVariationGroups : public TObjectEx {
public:
  // Each variation joins the first group whose substitutions match its
  // own, else starts a new group.
  void BuildGroups(const TOpenTypeFeatureVariationList& aVariations);
  int Count() const { return static_cast<int>(fItems.size()); }
  TVariationGroup& Items(int aIndex) const { return *fItems.at(static_cast<size_t>(aIndex)); }

private:
  std::vector<std::unique_ptr<TVariationGroup>> fItems;
};

class TDesignSpaceExporter : public TBaseExporter {
  VC_LOG_TAG("DesignSpaceExporter")

public:
  TDesignSpaceExporter() = default;

  // Writes the document to aFile and the master UFOs beside it. An abort
  // during the document saves no document (the first master UFO is still
  // written); an abort during the master UFOs finishes the one being
  // written. Raises what the UFO writer raises, EInOutError when the
  // document cannot be saved, FontException for a text XML cannot carry.
  void ExportToFile(TFontContainer& aFontContainer, const std::string& aFile);

  // The document's lines (after ExportToFile, or BuildDocument).
  const TStringBuilderEx& Builder() const { return fBuilder; }
  // Builds the document of aFontContainer (the copy ExportToFile makes)
  // without saving; false when aborted.
  bool BuildDocument(TFontContainer& aFontContainer);
  // The folder names of the masters, in master order ("New Master",
  // "New Master 2", ...).
  const std::vector<std::string>& MasterFolderNames() const { return fMasterNames; }
  // The relay of a master UFO's progress into the whole run.
  void RelayProgress(const std::string& aActivity, int32_t aPercent);
  void SetMasterPhase(int32_t aCount, int32_t aIndex) {
    fMasterCount = aCount;
    fMasterIndex = aIndex;
  }

private:
  void MakeMasterNames(TFontContainer& aFont);
  void ExportAxes(TFontContainer& aFont);
  void ExportLocation(TFontContainer& aFont, const TSingleList& aCoordinates);
  void ExportSources(TFontContainer& aFont);
  void ExportInstances(TFontContainer& aFont);
  void ExportRules(TFontContainer& aFont);
  void ExportSubstitutions(const TVarFeatureSubstitutions& aSubstitutions);
  void ExportVariableFonts(TFontContainer& aFont);
  void ExportLib(TFontContainer& aFont);

  TStringBuilderEx fBuilder;
  std::vector<std::string> fMasterNames;
  int32_t fMasterCount = 0;
  int32_t fMasterIndex = -1;
  TTag fRulesFeature{"rvrn"};
  std::vector<std::string> fMasterDisplayNames;
};

}  // namespace vc
