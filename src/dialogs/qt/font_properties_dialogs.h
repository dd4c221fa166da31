#pragma once
// The program's dialogs behind the font properties panel: the localized
// name editor and the Unicode and code-page range dialogs, each run modal
// over the panel.

#include "dialogs/qt/font_properties_frame.h"

namespace vc {

class TFontPropertiesDialogs final : public IFontPropertiesDialogs {
public:
  // aSettings gives the name editor its start folder; it must outlive this.
  explicit TFontPropertiesDialogs(TAppSettings* aSettings) : fSettings(aSettings) {}

  bool EditLocalizedNames(QWidget* aOwner, TFontContainer& aFont, TVarInstance* aInstance,
                          const std::string& aCaption, bool aSingleLine, int32_t aNameID,
                          TSingleNameList& aNames) override;
  bool EditUnicodeRanges(QWidget* aOwner, std::array<uint32_t, 4>& aRanges, bool aSort, int aVersion) override;
  bool EditCodePageRanges(QWidget* aOwner, std::array<uint32_t, 2>& aRanges, bool aSort) override;
  bool EditGaspRange(QWidget* aOwner, const TGaspRanges& aRanges, int aIndex, int32_t& aMaxPPEM,
                     int32_t& aBehavior) override;
  bool EditAxisValueCombination(QWidget* aOwner, TVariationAxes& aAxes, TVariationAxis*& aAxis,
                                double& aValue) override;

private:
  TAppSettings* fSettings;
};

}  // namespace vc
