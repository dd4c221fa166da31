#pragma once
// The font validation worker: checks every glyph of a document's font off
// the main thread, optionally repairs what has an automatic repair (all
// repairs of a run form one undo step "Font Validation"), keeps each glyph's
// part of the report in the glyph as a cache, and finally flags the glyphs
// with problems on the main thread.
//
// Use on the main thread: construct (the font enters its mutation bracket
// and an update bracket, so painters skip it and no change events run while
// the worker changes outlines), set the builder's options, run it under the
// progress dialog, destroy it (the brackets close; the changes' events are
// dispatched then). The report root belongs to the caller and is read only
// after the worker finished.
//
// A repair that raises ends the run as failed; the undo step is closed with
// every record written so far, the failing glyph's included, so undoing it
// restores every glyph the run changed. A cancelled run does the same.

#include <cstdint>
#include <memory>

#include "dialogs/problem_report_unit.h"
#include "runtime/threading_progressthread.h"

namespace vc {

class TTrueTypeFontManager;
class TValidationParameters;

class TProblemReportGeneratorThreadEx : public TProgressThreadEx {
public:
  TProblemReportGeneratorThreadEx(TTrueTypeFontManager& aFontManager, TRecurReportList& aProblemReportList);
  ~TProblemReportGeneratorThreadEx() override;

  TProblemReportBuilder& ProblemReportBuilder() { return *fProblemReportBuilder; }
  // Glyphs changed by repairs in this run.
  int32_t FixCount() const { return fFixGlyphs; }

  // The redundant-point settings the run copies into the builder (the
  // program's validation parameters at construction).
  bool DiagonalRedundantOnCurvePointsDetection = false;
  bool DiagonalRedundantOffCurvePointsDetection = false;
  double MaximumRedundantOnCurvePointsDistance = 0.8;
  double MaximumRedundantOffCurvePointsDistance = 0.2;

  // The whole run on the calling thread (the work method calls it).
  void Run();

protected:
  void DoWork() override;

private:
  void RepairPass(uint32_t aSignature);
  void ReportPass(uint32_t aSignature, int64_t aToken, bool aRepairing);
  void FlagValidationIssues();

  TTrueTypeFontManager& fFontManager;
  TRecurReportList& fProblemReportList;
  std::unique_ptr<TProblemReportBuilder> fProblemReportBuilder;
  int32_t fFixGlyphs = 0;
};

}  // namespace vc
