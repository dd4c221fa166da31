/*
 * Answers a glyph layer's questions from public fields or constants and turns its notifications
 * into text entries in one log. A test sets the fields, lets the layer act on the stack, then
 * reads which entries came, how often and in what order. Questions leave no entry, so the log
 * holds notifications alone. The base layer pairs a type fixed at construction with a tuple that
 * callers may change.
 */
#pragma once
// Test doubles for the glyph layer tests: the layer stack as a layer sees
// it (recording what the layers ask of it) and a named design-space layer.

#include <string>
#include <vector>

#include "outline/base_glyph_layer.h"
#include "variation/base_layer.h"

namespace vc::testing {

class TTestBaseLayer : public TBaseLayer {
public:
  explicit TTestBaseLayer(TLayerType aType) : fType(aType) {}
  TVarTuple* GetTuple() const override { return &fTuple; }
  TLayerType GetLayerType() const override { return fType; }
  std::string GetName() const override { return "Bold"; }

private:
  TLayerType fType;
  // Mutable because the const GetTuple hands out a writable pointer to it; the pointer is good for
  // as long as this layer lives.
  mutable TVarTuple fTuple;
};

class TTestStack : public ILayerStack {
public:
  IComponentGlyph* StackGlyph() const override { return Glyph; }
  double StackItalicAngle(TBaseLayer*) const override { return 0; }
  bool StackGlyphLoading() const override { return false; }
  TBaseGlyphLayer* DefaultMasterGlyphLayer() const override { return Default; }
  void ResetControlPointContour() override { Log.push_back("reset control point"); }
  void StackChanged() override { Log.push_back("stack changed"); }
  void InvalidateAllSelectionBoxes() override { Log.push_back("invalidate all selection boxes"); }
  bool CompatibleLayers() override { return Compatible; }
  void UpdateCompatibilityIssues() override { Log.push_back("update compatibility"); }
  void UpdateCompatibilityIssuesExtended() override { Log.push_back("update extended compatibility"); }
  void InvalidateInstance() override { Log.push_back("invalidate instance"); }
  void InvalidateCompatibility() override { Log.push_back("invalidate compatibility"); }
  // The cast drops the fraction towards zero, so a move by 12.7 is logged as "move members 12" and
  // one by -0.5 as "move members 0".
  void MoveCompositeMembers(double aDiffX) override { Log.push_back("move members " + std::to_string(int(aDiffX))); }
  TTagSettings* StackTags() const override { return const_cast<TTagSettings*>(&Tags); }
  void TagPropertyChanged() override { Log.push_back("tag changed"); }
  bool ExportCalcOverlap() const override { return CalcOverlap; }
  TElementSelection& GlyphColorSelection() override { return ColorSelection; }
  TAnchorSelection& GlyphAnchorSelection() override { return Anchors; }
  int32_t GlyphColorLayerCount() const override { return ColorLayers; }
  TElementSelectionMode GlyphDrawSelectionMode() const override { return TElementSelectionMode::smElement; }
  bool GlyphColorLayerBoundingBox(TBaseLayer*, int32_t, TDoubleRect&) override { return false; }

  // The entries of the log that equal aEntry.
  int Count(const std::string& aEntry) const {
    // Whole entries are compared, and each match adds 1: a log of "tag changed", "stack changed",
    // "tag changed" gives 2 for "tag changed".
    int n = 0;
    for (const auto& e : Log) n += e == aEntry;
    return n;
  }

  // Glyph and Default are borrowed: the stack does not delete them, and they read as null until a
  // test sets them.
  IComponentGlyph* Glyph = nullptr;
  TBaseGlyphLayer* Default = nullptr;
  bool CalcOverlap = false;
  bool Compatible = false;
  int32_t ColorLayers = 0;
  TElementSelection ColorSelection;
  TAnchorSelection Anchors;
  TTagSettings Tags;
  std::vector<std::string> Log;
};

}  // namespace vc::testing
