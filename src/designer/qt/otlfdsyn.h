#pragma once
// The code editor's highlighter for the own layout-feature language.

#include "designer/qt/feature_highlighter.h"

namespace vc {

class TSynOTLFDSyn : public TSynFeatureHighlighter {
  Q_OBJECT
public:
  explicit TSynOTLFDSyn(QObject* aParent = nullptr) : TSynFeatureHighlighter(TFeatureLanguage::flOTLFD, aParent) {}
};

}  // namespace vc
