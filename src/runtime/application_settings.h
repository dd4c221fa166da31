/*
 * Turns one macro list into the preference fields, their names and the entries used for storing
 * them. VC_APP_SETTINGS_FIELDS takes another macro as its argument and applies it to each entry,
 * so the class declaration, FieldNames and GetFields follow the same list and order and cannot
 * drift apart. The EnumCount overloads give a number for each enum type used in the list. The
 * recent files are the exception among the preferences: they are used as an object and pass
 * through the text field Recents64B only on loading and saving.
 */
#pragma once
// The user's preferences: one public field per preference, stored in
// "settings.json" in the settings folder as one JSON member per field, named
// like the field. The fields are listed once, in VC_APP_SETTINGS_FIELDS
// (type, name, default); a new entry there is a new field and a new key.

#include <memory>
#include <string>
#include <vector>

#include "fontdata/font_data_types.h"
#include "runtime/base_application_settings.h"
#include "runtime/kbl_recent_files.h"

namespace vc {

// clang-format off
#define VC_APP_SETTINGS_FIELDS(X) \
  X(std::string, Language, {}) \
  X(TSupportedThemes, ActiveTheme, TSupportedThemes{}) \
  X(int32_t, ThemeIndex, 3) \
  X(int32_t, ThemeMode, 0) \
  X(int32_t, SessionCount, 0) \
  X(bool, OnStartupShowWelcome, true) \
  X(bool, OnStartupOpenFonts, true) \
  X(bool, ErrorReportUpload, false) \
  X(std::string, ErrorReportServiceUrl, {}) \
  X(std::string, FilesFromLastTime2, {}) \
  X(std::string, Recents64B, {}) \
  X(bool, LockToolbars, false) \
  X(bool, ShowToolbarStatus, true) \
  X(std::string, CustomColors, {}) \
  X(int32_t, OptionsPage, 0) \
  X(int32_t, SettingsPage, 0) \
  X(int32_t, ExportSettingsPage, 0) \
  X(int32_t, CodePointNotation, 1) \
  X(bool, GroupManagerSorted, true) \
  X(bool, AlwaysCreateBackupCopy, false) \
  X(bool, FontOpenFriendlyGlyphNames, true) \
  X(bool, FontExportExcludeLegacy, true) \
  X(bool, FontExportExcludeUnusedGlyphs, true) \
  X(bool, FontExportCompressOTLF, false) \
  X(bool, FontExportForceNotdef, true) \
  X(bool, FontExportFlattenComponents, false) \
  X(bool, FontExportCalcOverlap, false) \
  X(bool, InstallFontsInFontsFolder, true) \
  X(int32_t, ExchangeOutlineFormat, 1) \
  X(bool, PreviewWritingDirectionVertical, false) \
  X(int32_t, PreviewFontSize, 24) \
  X(int32_t, PreviewFeatures, 1) \
  X(std::string, PreviewFeatureTags, {}) \
  X(int32_t, FontTestID, 0) \
  X(bool, FontTestUnderline, false) \
  X(bool, FontTestStrikeThrough, false) \
  X(bool, FontTestRightToLeftReadingOrder, false) \
  X(std::string, SampleFileName, {}) \
  X(int32_t, PreviewSampleFontSize, 32) \
  X(bool, PreviewSampleUseKerning, true) \
  X(bool, PreviewSampleTextFlowRTL, false) \
  X(std::string, PreviewSampleText, "The quick brown fox.") \
  X(int32_t, PreviewTWFeaturesWidth, 200) \
  X(double, VectorImageEPSPixelsPerEm, 512.0) \
  X(double, VectorImageEPSOriginX, 100.0) \
  X(double, VectorImageEPSOriginY, 600.0) \
  X(bool, VectorImageEPSForceRepositioning, true) \
  X(bool, VectorImageEPSReset, false) \
  X(int32_t, FreeDrawBrushWidth, 64) \
  X(bool, ShowRulers, true) \
  X(bool, ShowScrollbars, true) \
  X(bool, ShowConnectionsBetweenPoints, false) \
  X(bool, ShowCurvatureComb, false) \
  X(bool, ShowContourDirection, true) \
  X(bool, FilledOutline, true) \
  X(bool, GlyphFillApplyAll, false) \
  X(bool, ForceLightGlyphBackground, false) \
  X(bool, ShowBackground, false) \
  X(bool, ShowBackgroundNodes, false) \
  X(bool, EditAcrossLayers, false) \
  X(bool, ShowAnchors, true) \
  X(bool, LockAnchors, false) \
  X(bool, ShowIntersections, false) \
  X(bool, ShowWarningPoints, false) \
  X(bool, EnableGlyphProblemDetection, true) \
  X(int32_t, GlyphOutlineFillMode, 0) \
  X(int32_t, GlyphFillAlpha, 26) \
  X(TGlyphDrawMode, GlyphDrawMode, TGlyphDrawMode::gdmColorIfAvailable) \
  X(bool, OverviewShowSample, true) \
  X(std::string, OverviewSampleFont, "Arial") \
  X(bool, OverviewSmoothGlyphs, false) \
  X(std::string, OverviewColCat, {}) \
  X(double, OverviewGridZoom, 1.0) \
  X(int32_t, OverviewFontZoom, 48) \
  X(int32_t, OverviewCategoryWidth, -250) \
  X(TGlyphCaptionType, GlyphCaptionType, TGlyphCaptionType::gctGlyphName) \
  X(bool, GlyphCaptionAuto, false) \
  X(TGlyphCaptionType, SelectCompositeGlyphCaptionType, TGlyphCaptionType::gctGlyphName) \
  X(double, SelectCompositeGridZoom, 1.0) \
  X(int32_t, SelectCompositeFontZoom, 32) \
  X(TWorkingPoint, TransformWorkingPoint, TWorkingPoint::wpCenter) \
  X(bool, TransformLockAspectRatio, true) \
  X(int32_t, InsertGlyphsPage, 0) \
  X(int32_t, InsertGlyphsCB1, 1) \
  X(int32_t, InsertGlyphsCB2, 1) \
  X(bool, InsertGlyphsRanges, false) \
  X(bool, NewFontIncludeOutlines, false) \
  X(std::string, AddCharactersSelectedFont, {}) \
  X(int32_t, AddCharactersSelectedCharacter, 0) \
  X(int32_t, CompleteCompositesAction, 1) \
  X(std::string, OpenDialogInitialDir, {}) \
  X(std::string, OpenDialogInitialDirTransform, {}) \
  X(std::string, OpenDialogInitialDirImportImage, {}) \
  X(std::string, OpenDialogInitialDirNamingField, {}) \
  X(std::string, OpenDialogInitialDirAutoKerning, {}) \
  X(std::string, OpenDialogInitialDirExtractFromTTC, {}) \
  X(std::string, OpenDialogInitialDirOpenTypeScripts, {}) \
  X(std::string, OpenDialogInitialDirUVS, {}) \
  X(std::string, OpenDialogInitialDirNew, {}) \
  X(std::string, SaveDialogInitialDirNew, {}) \
  X(std::string, KerningFolderImport, {}) \
  X(std::string, KerningFolderExport, {}) \
  X(bool, PanoseValueHexadecimal, false) \
  X(bool, UnicodeRangesSort, false) \
  X(bool, CodePageRangesSort, false) \
  X(bool, CustomNamingShowOutputContent, false) \
  X(std::string, AutoKerningImportFilename, {}) \
  X(int32_t, AutoKerningWhiteSpace, 0) \
  X(int32_t, AutoKerningMinAbsKernValue, 0) \
  X(bool, AutoKerningExcludeLowerUpper, false) \
  X(bool, AutoKerningExcludeLowerLower, false) \
  X(bool, AutoKerningUseBaseMetrics, false) \
  X(bool, AutoKerningAllowForPositiveKerningValues, false) \
  X(int32_t, AutoKerningReplaceKerning, 0) \
  X(int32_t, AutoKerningReplacePercentage, 0) \
  X(bool, AutoKerningBreakGroups, false) \
  X(bool, AutoKerningHarmonizeValues, false) \
  X(int32_t, AutoKerningHarmonizeValue, 0) \
  X(int32_t, AutoMetricsOpticalFactor, 0) \
  X(int32_t, AutoMetricsOpticalFigures, 0) \
  X(std::string, AutoMetricsOpticalPreview, {}) \
  X(int32_t, AutoMetricsOptionIndex, 0) \
  X(int32_t, AutoMetricsWhiteSpaceBefore, 0) \
  X(int32_t, AutoMetricsWhiteSpaceAfter, 0) \
  X(int32_t, AutoMetricsFixedAW, 0) \
  X(int32_t, AutoMetricsFixedAH, 0) \
  X(bool, AutoMetricsExcludeEmptyGlyphs, false) \
  X(bool, AutoMetricsSetLSBAtX0, false) \
  X(int32_t, PasteSpecialDestination, 0) \
  X(bool, PasteSpecialGlyphName, false) \
  X(bool, PasteSpecialNoteTagExport, false) \
  X(bool, PasteSpecialGlyphOTType, false) \
  X(bool, PasteSpecialExpressions, false) \
  X(bool, PasteSpecialColorOutlines, true) \
  X(bool, PasteSpecialCodepoints, false) \
  X(int32_t, PasteSpecialCodepointsOption, 0) \
  X(bool, PasteSpecialAllLayers, false) \
  X(bool, PasteSpecialOutlineData, false) \
  X(bool, PasteSpecialOutlineDecompose, false) \
  X(bool, PasteSpecialMetrics, true) \
  X(int32_t, PasteSpecialMetricsOption, 45) \
  X(bool, PasteSpecialAnchors, false) \
  X(bool, PasteSpecialBackground, false) \
  X(bool, PasteSpecialHelperLayers, false) \
  X(bool, PasteSpecialPathDecorations, true) \
  X(int32_t, ImportImageErode, 0) \
  X(double, ImportImageResize, 1.0) \
  X(int32_t, ImportImageThreshold, 192) \
  X(bool, ImportImageInvertBitmap, false) \
  X(double, ImportImageMultiplier, 4.0) \
  X(int32_t, ImportImageGlyphPositionX, 0) \
  X(int32_t, ImportImageGlyphPositionY, 0) \
  X(TBitmapPositionOrigin, ImportImageBitmapPositionOrigin, TBitmapPositionOrigin::bpoLeftBottom) \
  X(TBitmapPositionType, ImportImageBitmapPositionType, TBitmapPositionType::bptContours) \
  X(int32_t, ImportImageImportMode, 0) \
  X(int32_t, ImportImageSmoothFilter, 0) \
  X(bool, DefaultNamingCopyrightIncluded, false) \
  X(bool, DefaultNamingTrademarkIncluded, false) \
  X(bool, DefaultVendorIDIncluded, false) \
  X(bool, DefaultVendorIncluded, false) \
  X(bool, DefaultVendorURLIncluded, false) \
  X(bool, DefaultNamingLicenseAgreementIncluded, false) \
  X(bool, DefaultNamingLicenseAgreementLinkIncluded, false) \
  X(bool, DefaultNamingFontDesignerIncluded, false) \
  X(bool, DefaultNamingFontDesignerLinkIncluded, false) \
  X(std::string, DefaultNamingCopyrightText, "Typeface © (your company). <year>. All Rights Reserved") \
  X(std::string, DefaultNamingTrademarkText, "<font family>™ Trademark of (your company).") \
  X(int32_t, DefaultPersFontEmbeddingItemIndex, 1) \
  X(std::string, DefaultPersVendorIDText, "QM  ") \
  X(std::string, DefaultPersVendorText, {}) \
  X(std::string, DefaultPersVendorURLText, {}) \
  X(std::string, DefaultNamingLicenseAgreementText, {}) \
  X(std::string, DefaultNamingLicenseAgreementLinkText, {}) \
  X(std::string, DefaultNamingFontDesignerText, {}) \
  X(std::string, DefaultNamingFontDesignerLinkText, {}) \
  X(std::string, GlyphNamesHistorySearch, {}) \
  X(std::string, GlyphNamesHistoryReplace, {}) \
  X(bool, GlyphNamesOptionsCS, true) \
  X(bool, GlyphNamesOptionsRE, false) \
  X(int32_t, ValidationMaxNumberOfPoints, 1000) \
  X(int32_t, ValidationMaxNumberOfContours, 100) \
  X(int32_t, ValidationMaxNumberOfCompositeGlyphMembers, 25) \
  X(bool, LocalExtremeCoordinatesDetection, true) \
  X(bool, DiagonalRedundantOnCurvePointsDetection, false) \
  X(bool, DiagonalRedundantOffCurvePointsDetection, false) \
  X(double, MaximumRedundantOnCurvePointsDistance, 0.8) \
  X(double, MaximumRedundantOffCurvePointsDistance, 0.2) \
  X(bool, TestDuplicateComponents, true) \
  X(bool, TestEmptyComponents, true) \
  X(bool, TestScaledComponents, true) \
  X(bool, TestIntersectingComponents, false) \
  X(bool, TestDuplicateContours, true) \
  X(bool, TestContoursWithOneOrTwoPoints, true) \
  X(bool, TestOffCurveExtremeCoordinates, false) \
  X(bool, TestRedundantPoints, false) \
  X(bool, TestDuplicateKnots, false) \
  X(bool, TestIntersectingCoordinates, false) \
  X(bool, TestContoursWithIncorrectDirection, true) \
  X(bool, TestSuspiciousPoints, true) \
  X(bool, TestIncompatibleLayers, true) \
  X(bool, TestUnbalancedComponents, false) \
  X(bool, TestInterpolationKinks, false) \
  X(bool, TestFixDetectedProblems, false) \
  X(bool, TestSelectValidationIssues, true) \
  X(bool, WarnWhenOpening10OrMoreFonts, false) \
  X(bool, WarnBeforeAnchorDelete, true) \
  X(bool, WarnBeforeCloseOpenTypeDesigner, true) \
  X(bool, WarnImportSmallImage, true) \
  X(bool, WarnExportWarnings, true) \
  X(int32_t, ExportGlyphPropertiesScope, 1) \
  X(int32_t, ExportGlyphPropertiesExportFormat, 0) \
  X(int32_t, ExportGlyphPropertiesOrdering, 0) \
  X(int32_t, ExportGlyphPropertiesFileFormat, 0) \
  X(int32_t, ExportGlyphPropertiesColumns, 11) \
  X(bool, ExportGlyphPropertiesIncludeColumnNames, true) \
  X(bool, ExportGlyphPropertiesExcludeUnencoded, true) \
  X(bool, ExportGlyphPropertiesExcludePUA, false) \
  X(char16_t, ExportGlyphPropertiesDelimiter, u'\t') \
  X(int32_t, ExportGlyphPropertiesEnclosure, 0) \
  X(TAlphaColor, KerningColorGridLines, 0xFFC0C0C0u) \
  X(TAlphaColor, KerningColorBackground, 0xFFFFFFFFu) \
  X(TAlphaColor, KerningColorBaseLine, 0xFFFF0000u) \
  X(TAlphaColor, KerningColorAnchorCloud, 0xFF80B0F0u) \
  X(bool, KerningShowGridLines, false) \
  X(bool, KerningShowBearingLines, true) \
  X(bool, KerningShowBaseLine, true) \
  X(bool, KerningShowAnchorCloud, false) \
  X(TAlphaColor, OTDGlyphFillColor, 0xFF000000u) \
  X(bool, OTDFillGlyphOutlines, true) \
  X(std::string, OTLFEditorSettings, {}) \
  X(int32_t, OpenTypeDesignerTreeWidth, 320) \
  X(double, OpenTypeDesignerZoomFactor, 0.0) \
  X(std::string, OpenTypeDesignerPreviewScript, {}) \
  X(std::string, OpenTypeDesignerPreviewLanguage, {}) \
  X(std::string, OpenTypeDesignerPreviewSampleText, {}) \
  X(int32_t, OpenTypeDesignerPreviewHeight, 150) \
  X(int32_t, OpenTypeDesignerPreviewSampleFontSize, 32) \
  X(int32_t, OpenTypeDesignerPairWidth, 145) \
  X(int32_t, OpenTypeDesignerSingleWidth, 145) \
  X(int32_t, OpenTypeDesignerMarkWidth, 240) \
  X(int32_t, OpenTypeDesignerSimpleWidth, 145) \
  X(bool, OpenTypeDesignerLayoutMode, true) \
  X(int32_t, OpenTypeDesignerSingleKind, 0) \
  X(std::string, OpenTypeDesignerSingleFilter, {}) \
  X(int32_t, OpenTypeDesignerPairKindFirst, 0) \
  X(std::string, OpenTypeDesignerPairFilterFirst, {}) \
  X(int32_t, OpenTypeDesignerPairKindSecond, 0) \
  X(std::string, OpenTypeDesignerPairFilterSecond, {}) \
  X(bool, OpenTypeDesignerCollapsedScripts, false) \
  X(bool, OpenTypeDesignerCollapsedFeatures, false) \
  X(bool, OpenTypeDesignerCollapsedLookups, false) \
  X(bool, OpenTypeDesignerCollapsedVariations, false) \
  X(int32_t, OpenTypeCompilerType, 1) \
  X(bool, OpenTypeCompilerIgnoreUnknownGlyphs, true) \
  X(int32_t, OpenTypeProofingPreviewHeight, 120) \
  X(int32_t, OpenTypeProofingFontSize, 32) \
  X(bool, OpenTypeProofingSpecialFill, true) \
  X(bool, OpenTypeProofingCompact, true) \
  X(bool, OpenTypeProofingFilter, true) \
  X(int32_t, OpenTypeGeneratorCPSPKind, 0) \
  X(double, OpenTypeGeneratorCPSPPerc, 5.0) \
  X(bool, OpenTypeGeneratorIncludeFractionsAdv, false) \
  X(bool, OpenTypeGeneratorIncludeAnchorBased, true) \
  X(bool, OpenTypeGeneratorIncludeCapitalSpacing, true) \
  X(bool, OpenTypeGeneratorIncludeCursive, true) \
  X(bool, OpenTypeGeneratorIncludeFractions, true) \
  X(bool, OpenTypeGeneratorIncludeAltFractions, true) \
  X(bool, OpenTypeGeneratorIncludeLnum, true) \
  X(bool, OpenTypeGeneratorIncludeOnum, true) \
  X(bool, OpenTypeGeneratorIncludeTnum, true) \
  X(bool, OpenTypeGeneratorIncludePnum, true) \
  X(bool, OpenTypeGeneratorIncludeSinf, true) \
  X(bool, OpenTypeGeneratorIncludeZero, true) \
  X(bool, OpenTypeGeneratorIncludeLoclCommon, true) \
  X(bool, OpenTypeGeneratorIncludeLoclCustom, true) \
  X(bool, OpenTypeGeneratorIncludeAalt, true) \
  X(bool, OpenTypeGeneratorIncludeLiga, true) \
  X(bool, OpenTypeGeneratorIncludeHlig, true) \
  X(bool, OpenTypeGeneratorIncludeDlig, true) \
  X(bool, OpenTypeGeneratorIncludeSmallCapitals, true) \
  X(bool, OpenTypeGeneratorIncludePetiteCapitals, true) \
  X(bool, OpenTypeGeneratorIncludeSubs, true) \
  X(bool, OpenTypeGeneratorIncludeSups, true) \
  X(bool, OpenTypeGeneratorIncludeStylisticSets, true) \
  X(bool, OpenTypeGeneratorIncludeSalt, true) \
  X(bool, OpenTypeGeneratorIncludeCharacterVariants, true) \
  X(bool, OpenTypeGeneratorIncludeCase, true) \
  X(bool, OpenTypeGeneratorIncludeTitl, true) \
  X(bool, OpenTypeGeneratorIncludeSwsh, true) \
  X(bool, OpenTypeGeneratorIncludeOrnaments, true) \
  X(bool, OpenTypeGeneratorIncludeNalt, true) \
  X(bool, OpenTypeGeneratorIncludeOrdinals, true) \
  X(bool, OpenTypeGeneratorIncludeOrdinalsExt, true) \
  X(bool, OpenTypeGeneratorIncludeInit, true) \
  X(bool, OpenTypeGeneratorIncludeMedi, true) \
  X(bool, OpenTypeGeneratorIncludeFina, true) \
  X(bool, OpenTypeGeneratorIncludeIsol, true) \
  X(int32_t, InstalledFontsPreviewHeight, -1) \
  X(std::string, InstalledFontsPreviewText, "The quick brown fox jumps...") \
  X(bool, InstalledFontsShowPreview, true) \
  X(std::string, InstalledFontsColumns, {}) \
  X(std::string, ExternalsLocation1, {}) \
  X(std::string, ExternalsTitle1, {}) \
  X(std::string, ExternalsLocation2, {}) \
  X(std::string, ExternalsTitle2, {}) \
  X(std::string, ExternalsLocation3, {}) \
  X(std::string, ExternalsTitle3, {})

// clang-format on

constexpr int EnumCount(TSupportedThemes) { return 3; }
// The parameter has no name because only its type matters: it selects the overload, so
// EnumCount(TWorkingPoint::wpCenter) gives 11, already at compile time. The number is a plain
// literal and not derived from the enum, so nothing here notices when the enum changes; the two
// have to be kept in step by hand.
constexpr int EnumCount(TWorkingPoint) { return 11; }
// Serves two fields, GlyphCaptionType and SelectCompositeGlyphCaptionType, which share the enum
// but are stored separately. Like its neighbours it is constexpr and therefore implicitly inline,
// so the header can be included in many source files without duplicate definitions.
constexpr int EnumCount(TGlyphCaptionType) { return 5; }
// Belongs to the field ImportImageBitmapPositionOrigin. Its enum differs from the one in the next
// overload by the last word only; the argument's type decides between 9 and 2, so the field's
// declared type in the list has to be the right one.
constexpr int EnumCount(TBitmapPositionOrigin) { return 9; }
// Belongs to ImportImageBitmapPositionType, whose default is bptContours.
constexpr int EnumCount(TBitmapPositionType) { return 2; }
// Covers the field GlyphDrawMode. Similar looking choices such as ThemeMode or
// GlyphOutlineFillMode are declared as int32_t in the list, and none of the overloads here accepts
// a plain integer. Giving such a field an enum type therefore calls for an overload of its own
// next to these.
constexpr int EnumCount(TGlyphDrawMode) { return 6; }

// Holds the preferences as plain public members, so any code with the object can change them
// directly, with no notice given and nothing written at that moment. The recent files exist twice:
// fRecents is the live form and Recents64B the stored one. Between a load and the next save the
// text may be out of date, and a value assigned to it directly is lost, because BeforeSave builds
// it anew from fRecents. Changes to the lists therefore go through Recents().
class TAppSettings : public TBaseAppSettings {
public:
  // Creates an empty recent-files object, so Recents() can be used before any settings have been
  // loaded. The preferences need no code here: their defaults come from the initialisers in the
  // member declarations, and an object that never loads a file simply keeps them.
  TAppSettings();
  // Overrides the virtual destructor of the base, so deleting the object through a
  // TBaseAppSettings pointer also frees the recent files and the strings. The body is defaulted
  // and does not call BeforeSave; changes to the recent files that have not been saved by then are
  // gone.
  ~TAppSettings() override;

// Turns a list entry into a member with its default: X(int32_t, ThemeIndex, 3) becomes "int32_t
// ThemeIndex = 3;" and X(std::string, Language, {}) becomes "std::string Language = {};". The
// preprocessor splits arguments at commas and braces do not protect them, so neither a type like
// std::map<int, int> nor a default like {1, 2} can stand in the list directly; a type alias gets
// round the first.
#define VC_DECLARE_SETTINGS_FIELD(Type, Name, Default) Type Name = Default;
  // Each entry's name becomes a public member, so it must be unique and must not clash with
  // Recents, FactoryDefaults or other members. The same name, turned into text, is the storage
  // key: renaming a field means that a value saved under the old name no longer reaches it, and
  // the default applies instead. Defaults may be negative, as with OverviewCategoryWidth at -250
  // and InstalledFontsPreviewHeight at -1, so code that reads a width or height cannot take it for
  // a positive number.
  VC_APP_SETTINGS_FIELDS(VC_DECLARE_SETTINGS_FIELD)
#undef VC_DECLARE_SETTINGS_FIELD

  // Names of all persisted fields, in file order.
  static std::vector<std::string> FieldNames();

  // Set for this run when the user asked for the factory defaults at start:
  // the windows then restore no placement, layout or last files. Never read
  // from or written to the settings file.
  bool FactoryDefaults = false;

  // The recent-files lists, kept in Recents64B as Base64 of their stream form.
  TRecentFiles& Recents() { return *fRecents; }

protected:
  // Gives the four dialog folders without a value their default folder
  // (creating it), counts the session and reads the recent files.
  void AfterLoad() override;
  // Writes the lists in fRecents to a memory stream and puts its Base64 text into Recents64B,
  // replacing what was there. It has to run before the field values are written, or the file would
  // get the lists as they were at the last load or save. It is the counterpart of the last step of
  // AfterLoad: a change to the stream form or the encoding has to be made on both sides. Only the
  // text field changes; the live lists stay as they are.
  void BeforeSave() override;
  // Builds the list anew on each call, one entry per field in the order of the macro list, pairing
  // the name as text with this object's member, for instance "ThemeIndex" with ThemeIndex. It
  // needs an object for that, while FieldNames deals in names only and can be static.
  // FactoryDefaults is declared outside the macro list and so gets no entry, which is what keeps
  // it out of the file; a further member meant for one run only should be declared in the same
  // way.
  std::vector<TSettingsField> GetFields() override;

  // Owned by this object alone and created in the constructor. Recents() dereferences it without a
  // test, so it must never be empty. AfterLoad clears and refills the object instead of replacing
  // it, so a reference obtained from Recents() stays valid across a load and for as long as the
  // settings object lives. Being a unique_ptr, it also makes the class impossible to copy; a
  // snapshot of the preferences would have to be taken field by field.
  std::unique_ptr<TRecentFiles> fRecents;
};

}  // namespace vc
