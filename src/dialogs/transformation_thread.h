#pragma once
// The transformation worker: runs a transform script over a range of glyphs
// and layers of one document's font, off the main thread, recording each
// glyph before its first change, and always ends by writing one complete
// transformation record (layout in document/transform_recorder.h) into
// Stream. The document keeps the record as the undo step "Glyph
// Transformer", or replays it at once when the run was cancelled or failed.
//
// Use on the main thread: construct (the font enters an update bracket and
// its mutation bracket until destruction), set the script and the options,
// fill SelectedGlyphList with the document's selection, run it under the
// progress dialog, read Stream and SelectedGlyphList (the selection after
// the run), destroy it.

#include <cstdint>
#include <memory>
#include <optional>

#include "document/transform_recorder.h"
#include "model/selected_glyph_list.h"
#include "runtime/streams_stream.h"
#include "runtime/threading_progressthread.h"
#include "tools/transform_run.h"

namespace vc {

class TTransformProgram;
class TTrueTypeFontManager;
struct TTransformationRequest;
struct TTransformationWorker;

class TTransformationThread final : public TProgressThreadEx, private ITransformRunHost {
public:
  explicit TTransformationThread(TTrueTypeFontManager& aFontManager);
  ~TTransformationThread() override;

  bool Success() const { return fSuccess; }
  TMemoryStream& Stream() { return fStream; }
  TSelectedGlyphList& SelectedGlyphList() { return fSelectedGlyphList; }

  std::shared_ptr<const TTransformProgram> TransformProgram;
  // True: the run starts on SelectedGlyphList; false: on every glyph.
  bool UseRangeSelection = false;
  // The document's active layer (the target stActiveLayer).
  TBaseLayer* Layer = nullptr;
  TSelectionTarget Target = TSelectionTarget::stAllLayers;
  // The random effects' seed (unset: from the system).
  std::optional<uint64_t> Seed;

protected:
  void DoWork() override;

private:
  void RecordGlyph(int32_t aGlyphIndex) override;
  void RecordAllGlyphs() override;
  void InsertGlyphs(const TTransformFeatureGlyphInsertGlyphs& aFeature) override;
  void InsertCharacters(const TTransformFeatureGlyphInsertCharacters& aFeature) override;
  void CompleteComposites(int32_t aMechanism, const std::vector<int32_t>& aRange) override;
  void Progress(const std::string& aText, int32_t aPercent) override;
  bool Stopped() override;

  TTrueTypeFontManager& fFontManager;
  TFontContainer& fFont;
  bool fSuccess = false;
  TSelectedGlyphList fSelectedGlyphList;
  TTransformRecorder fRecorder;
  TMemoryStream fStream;
};

// The document's transformation worker slot: a new worker, not started,
// set up from the request.
TTransformationWorker MakeTransformationWorker(const TTransformationRequest& aRequest);

}  // namespace vc
