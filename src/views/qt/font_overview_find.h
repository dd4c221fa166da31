#pragma once
// The overview frame's cells and find: installs the cell painter in the
// frame's glyph list and runs the search helper over the frame's category
// tree and list.

#include <memory>

#include "views/font_overview_search.h"

namespace vc {

class TFrameFont;

// The frame as the search helper sees it, with the helper.
class TFrameFontSearch final : public IFontOverviewSearchView {
public:
  explicit TFrameFontSearch(TFrameFont& aFrame);
  TFontOverViewFrmSearchHelper& Helper() { return *fHelper; }

  TFontContainer& SearchFontContainer() override;
  TRootCategory& SearchRootCategory() override;
  TAbstractCategory* SearchGlyphsCategory() override;
  TAbstractCategory* SearchSelectedCategory() override;
  void SearchExecuteCategory(TAbstractCategory& aCategory) override;
  int32_t SearchCellCount() override;
  TGlyphContainer* SearchCellGlyph(int32_t aPosition) override;
  int32_t SearchFirstSelectedCell() override;
  void SearchSelectCell(int32_t aPosition) override;

private:
  TFrameFont& fFrame;
  std::unique_ptr<TFontOverViewFrmSearchHelper> fHelper;
};

}  // namespace vc
