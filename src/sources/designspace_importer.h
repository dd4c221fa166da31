#pragma once
// Reading a .designspace document: the XML description of a variable
// design space whose masters are UFO sources. The axes with their maps and
// labels, the location labels, the named instances, the masters, the lib
// keys, the substitution rules and the subset variable fonts go into the
// font of a new document; each source UFO is read by a TUFOImporter into a
// temporary font and merged into the target as a master.
//
// Every message about an element ends with " in <file>, line <n>" (the
// document's bare file name); a source's own errors and warnings start
// with "Source <name>: ". Runs on a worker thread against a font no window
// shows.

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "fontdata/font_data_types.h"
#include "layout/otspec_features.h"
#include "runtime/threading_progressthread.h"
#include "sources/ufo_importer.h"

namespace vc {

class TDesignSpaceImporter;
class TFontContainer;
class TSingleNameList;
class TVarCoordinates;
class TVariationAxis;

// A walker over a property-list dictionary of the document's lib: its
// messages name the document and line.
class TBaseDictDS : public TBaseDict {
public:
  explicit TBaseDictDS(TDesignSpaceImporter* aDesignSpaceImporter) : fDesignSpaceImporter(aDesignSpaceImporter) {}

protected:
  std::string Location(pugi::xml_node aNode) const override;
  TDesignSpaceImporter* fDesignSpaceImporter;  // not owned
};

// The root <lib> dictionary: the feature writers, the additional STAT
// locations, "public.skipExportGlyphs" and the rules' feature tag; other
// keys are skipped.
class TDictDSLib : public TBaseDictDS {
public:
  using TBaseDictDS::TBaseDictDS;

protected:
  void EndDict() override {}
  // Raises "Expecting an array: %s" for a feature-writer value that is not
  // an <array>, and what the value readers raise.
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

// One entry of the feature-writer list: read for its structure, kept not.
class TDictDSFeatureWriters : public TBaseDictDS {
public:
  using TBaseDictDS::TBaseDictDS;

protected:
  void EndDict() override {}
  void ProcessPair(pugi::xml_node, pugi::xml_node) override {}
};

// The additional STAT locations: "Italic" at 0 or 1 adds an "ital" axis
// that is not in use, with its STAT value.
class TDictDSAdditionalLocations : public TBaseDictDS {
public:
  using TBaseDictDS::TBaseDictDS;

protected:
  void EndDict() override {}
  void ProcessPair(pugi::xml_node aKey, pugi::xml_node aValue) override;
};

class TDesignSpaceImporter : public TBaseXML {
  VC_EXCEPTION_CLASS(EUFOException)
  VC_LOG_TAG("DesignSpaceImporter")

public:
  // aFontContainer (not owned): the target, normally a new, empty font;
  // aResource: the path of the .designspace file.
  TDesignSpaceImporter(TFontContainer* aFontContainer, const std::string& aResource);

  // Reads the whole document into the target: axes, labels, instances,
  // sources, lib, rules, variable fonts, then the final steps. Raises
  // EUFOException: "Failed to import UFO <file>[: <reason>, line <n>]" for
  // a file that cannot be read or parsed, "%s not found" (root, required
  // attribute or child), "Expecting an array: %s", the value readers'
  // messages, and a source's errors after "Source <name>: ". The target
  // then holds what was read before. A stop asked through OnCheckAbortEx
  // ends it quietly (Aborted), skipping every later step.
  void Import();

  // Asked before each step, between the sources and inside each.
  TOnCheckAbortEx OnCheckAbortEx;
  // A stop was asked.
  bool Aborted() const { return fAborted; }
  // The warnings of the import in the order they arose: the sources'
  // (after "Source <name>: ") and the document's own.
  const std::vector<std::string>& Warnings() const { return fWarnings; }
  // The curve kind the sources settled (the first imported source's).
  TBezierCurve PreferredBezierCurve() const { return fPreferredBezierCurve; }
  TFontContainer* FontContainer() const { return fFontContainer; }
  // The rules' feature tag: "rvrn" unless the lib or the rules' processing
  // set another.
  TOpenTypeFeatureTagRec RulesFeature() const { return fRulesFeature; }
  void SetRulesFeature(TOpenTypeFeatureTagRec aTag) { fRulesFeature = aTag; }

  std::string Location(pugi::xml_node aNode) const override { return fSource.Location(aNode); }
  // Logs the warning and keeps it in Warnings.
  void Warn(const std::string& aText);

private:
  // False without a handler; else its answer, which Aborted keeps.
  bool CheckAbort();
  void ReadAxes(pugi::xml_node aAxes);
  void ReadAxisLabels(pugi::xml_node aLabels, TVariationAxis& aAxis);
  void ReadLabels(pugi::xml_node aLabels);
  void ReadInstances(pugi::xml_node aInstances);
  void ReadSources(pugi::xml_node aSources);
  void ImportSource(pugi::xml_node aSource, const TVarCoordinates& aCoordinates);
  void ReadLib(pugi::xml_node aLib);
  void ReadRules(pugi::xml_node aRules);
  void ReadRule(pugi::xml_node aRule);
  void ReadVariableFonts(pugi::xml_node aVariableFonts);
  void FinishImport();
  // Glyph tags: a glyph whose layers share one tag colour gets it as its
  // own tag instead.
  void MergeTagColors();

  // Design coordinates, one per axis in use, from aElement's <location>
  // (the axes' defaults without one, or for axes it does not name).
  void ReadLocation(pugi::xml_node aElement, TVarCoordinates& aCoordinates) const;
  // The names of aElement's <labelname> children into aNames.
  void ReadLabelNames(pugi::xml_node aElement, TSingleNameList& aNames) const;
  // A required number attribute.
  double RequireNumber(pugi::xml_node aElement, const char* aName) const;
  // "name", else "stylename", else "filename", else empty.
  static std::string SourceName(pugi::xml_node aSource);
  // The axis a rule's condition names: by internal name, else by default
  // display name; null when neither.
  TVariationAxis* ConditionAxis(const std::string& aName) const;

  TFontContainer* fFontContainer;  // not owned
  std::string fResource;
  int32_t fSourceCount = 0;
  int32_t fSourcesProcessed = 0;
  TBezierCurve fPreferredBezierCurve = TBezierCurve::bcCubicCFF;
  TOpenTypeFeatureTagRec fRulesFeature;
  bool fAborted = false;
  std::vector<std::string> fWarnings;
  TXMLSourceText fSource;
};

}  // namespace vc
