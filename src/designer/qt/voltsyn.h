#pragma once
// The code editor's highlighter for VOLT project text.

#include "designer/qt/feature_highlighter.h"

namespace vc {

class TSynVoltSyn : public TSynFeatureHighlighter {
  Q_OBJECT
public:
  explicit TSynVoltSyn(QObject* aParent = nullptr) : TSynFeatureHighlighter(TFeatureLanguage::flVOLT, aParent) {}
};

}  // namespace vc
