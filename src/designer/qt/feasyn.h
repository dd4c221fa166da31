#pragma once
// The code editor's highlighter for feature files.

#include "designer/qt/feature_highlighter.h"

namespace vc {

class TSynFEASyn : public TSynFeatureHighlighter {
  Q_OBJECT
public:
  explicit TSynFEASyn(QObject* aParent = nullptr) : TSynFeatureHighlighter(TFeatureLanguage::flFEA, aParent) {}
};

}  // namespace vc
