#pragma once
// The "Font Properties" panel: the font-wide data of the active font
// document in tabs of collapsible sections. The panel never changes the
// font itself: every edit becomes one change record (TChangedFontData) that
// the font document records as an undoable step, and after each change the
// main window has the panel rewrite every control from the model (SetData).
//
// Text-like controls (edits, number boxes, combo boxes, date and time
// pickers) have no change handlers: the main window commits them when the
// focus leaves them or Enter is pressed, asking DetermineChangedFontData
// for the record of the control that had the focus. Check boxes, the "Now"
// buttons, the range buttons and the sort switches record at once. While
// the panel fills its controls (the update guard) no handler records.
//
// The first tab ("Font") edits the family name, units per em, version,
// timestamps, legal and vendor names, embedding, vendor ID, the OS/2
// ranges, the meta languages and the last-resort flag. The "Masters" tab
// edits the masters (names, locations, per-master metrics, gasp limits)
// with the font-wide typo, vertical and gasp settings beside them.

#include <QDate>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fontdata/combinedproperties.h"
#include "fontdata/font_data_types.h"
#include "fontdata/font_data_types_records.h"
#include "runtime/qt/kbl_language_manager_qt.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QTreeView;
class QScrollArea;
class QStackedWidget;
class QStringListModel;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QVBoxLayout;
class QWheelEvent;
class QWindow;

namespace vc {

class TAppSettings;
class TBaseLayer;
class TAxisLocationBox;
struct TCombinedMasterProperties;
struct TCombinedInstanceProperties;
class TFontContainer;
class TFontMaster;
class TGaspRanges;
class TSingleNameList;
class TStatAxisValue;
class TTrueTypeFontManager;
class TVarInstance;
class TVariationAxes;
class TVariationAxis;
class TVendorItemDelegate;

// The dialogs the panel opens; the main window gives the program's own,
// tests give doubles. Each edits its argument in place and answers true on
// OK.
class IFontPropertiesDialogs {
public:
  virtual ~IFontPropertiesDialogs() = default;
  // The localized-name editor for one name list (of name ID aNameID, -1
  // when it has none); aInstance may be null.
  virtual bool EditLocalizedNames(QWidget* aOwner, TFontContainer& aFont, TVarInstance* aInstance,
                                  const std::string& aCaption, bool aSingleLine, int32_t aNameID,
                                  TSingleNameList& aNames) = 0;
  // The Unicode-range dialog offering the bits of OS/2 version aVersion.
  virtual bool EditUnicodeRanges(QWidget* aOwner, std::array<uint32_t, 4>& aRanges, bool aSort, int aVersion) = 0;
  virtual bool EditCodePageRanges(QWidget* aOwner, std::array<uint32_t, 2>& aRanges, bool aSort) = 0;
  // The gasp range dialog over the font's ranges: aIndex -1 for a new
  // range, else the range to change; the limit and behaviour in and out.
  virtual bool EditGaspRange(QWidget* aOwner, const TGaspRanges& aRanges, int aIndex, int32_t& aMaxPPEM,
                             int32_t& aBehavior) = 0;
  // The axis/value pair of a multi-axis value over the font's axes: aAxis
  // null for a new pair; the axis and value in and out.
  virtual bool EditAxisValueCombination(QWidget* aOwner, TVariationAxes& aAxes, TVariationAxis*& aAxis,
                                        double& aValue) = 0;
};

// What the panel asks of the main window about the active document.
class IFontPropertiesHost {
public:
  virtual ~IFontPropertiesHost() = default;
  // The active font document when it is available; null otherwise.
  virtual TTrueTypeFontManager* FontManager() = 0;
  // The active document's activation counter, and whether the document is
  // available and unchanged since aCounter was read.
  virtual int32_t Counter() = 0;
  virtual bool IsAvailableAt(int32_t aCounter) = 0;
  // Commits the focused control's pending edit now.
  virtual void CommitPendingEdit() = 0;
  virtual TAppSettings& Settings() = 0;
  // The dialogs; null while none are installed (the buttons then answer
  // "This command is not available yet.").
  virtual IFontPropertiesDialogs* Dialogs() = 0;
  // Fills the "Add Master" menu as it opens.
  virtual void FillAddMasterPopup(QMenu& aMenu) = 0;
  // Makes aMaster the active editing location.
  virtual void SetMaster(TFontMaster& aMaster) = 0;
  // Makes the instance's location the current location.
  virtual void SetVarInstance(const TVarInstance& aInstance) = 0;
  // The layer the active document shows (a new instance takes its place);
  // null when none.
  virtual TBaseLayer* ActiveBaseLayer() = 0;
  // The active font's derived data (outlines, metrics) is out of date.
  virtual void InvalidateActiveFont() = 0;
  // Controls the panel made after CommitControls was asked (the rows of a
  // location editor appear with the first font that has axes): they are
  // committed like the others from now on.
  virtual void CommitControlsAdded(const std::vector<QWidget*>& aControls) = 0;
};

// A titled part of a tab: a header (bold title and toggle button) over the
// content, which the button hides and shows.
class TFontPropertiesSection : public QWidget {
  Q_OBJECT
public:
  TFontPropertiesSection(const char* aName, const char* aTitle, const char* aHint, QWidget* aParent);
  QWidget& Content() const { return *fContent; }
  QLabel& Title() const { return *fTitle; }
  QToolButton& Toggle() const { return *fToggle; }
  bool Collapsed() const;
  void SetCollapsed(bool aCollapsed);

private:
  QLabel* fTitle = nullptr;
  QToolButton* fToggle = nullptr;
  QWidget* fContent = nullptr;
};

class TFontPropertiesFrame : public TQMBaseFrame {
  Q_OBJECT
public:
  explicit TFontPropertiesFrame(IFontPropertiesHost& aHost, QWidget* aParent = nullptr);
  ~TFontPropertiesFrame() override;

  // Once, after the main window is made: the Font tab first, the scroll
  // boxes at the top, the sort switches from the settings, the vendor list.
  void Initialize();
  // Binds the panel (first call) and rewrites every control from the model.
  void SetData();
  // Repaints the lists when the active document changed since the last
  // full refresh; nothing while unbound.
  void RefreshData();
  // The record of a committed control; false (record reset) when the
  // control is none of the panel's or its text cannot be read.
  bool DetermineChangedFontData(const QObject* aControl, TChangedFontData& aChangedFontData) const;
  // The controls the main window commits when the focus leaves them.
  std::vector<QWidget*> CommitControls() const;
  // The list toolbars take the style's button-face colour.
  void StyleChanged();
  // Fetches the icons of the widget's scale and makes the section titles
  // one point larger and bold; run again whenever the density of the
  // panel's screen changes.
  void ReinitDPIAwareness();
  void LanguageChanged(const std::string& aLanguage) override;

  bool IsUpdatingUI() const { return fUpdateUICount > 0; }
  int32_t ViewCounter() const { return fViewCounter; }

  // ---- handlers (public so the main window and tests reach them)
  void EditLocalizedName(TUniversalFontProperty aProperty);
  void CheckSampleText();
  void OpenAddress(QLineEdit& aEdit);
  void SetTimestampNow(TUniversalFontProperty aProperty);
  void CalculateUnicodeRanges();
  void CalculateCodePageRanges();
  void EditUnicodeRanges();
  void EditCodePageRanges();
  void ApplyUnicodeRanges(const std::array<uint32_t, 4>& aRanges);
  void ApplyCodePageRanges(const std::array<uint32_t, 2>& aRanges);
  // The range list's texts (one per set bit, sorted when the switch is on).
  static QStringList UnicodeRangeTexts(const std::array<uint32_t, 4>& aRanges, bool aSort);
  static QStringList CodePageRangeTexts(const std::array<uint32_t, 2>& aRanges, bool aSort);
  // Axes tab commands.
  void AddAxis(const std::string& aTag);
  void AddGlobalAxis();
  void DeleteAxes();
  void MoveAxis(TOrderAction aOrderAction);
  void AddAxisValue(int32_t aFormat);
  void DeleteAxisValues();
  void GenerateAxisValues(bool aFromInstances);
  void AddAxisValueCombination();
  void ModifyAxisValueCombination();
  void DeleteAxisValueCombinations();
  // Instances tab commands.
  void AddInstance();
  void DeleteInstances();
  void GenerateInstances();
  // A click on a header section of the instances list: that column sorts
  // ascending, the sort column again reverses.
  void SortInstancesBy(int aColumn);
  void SetPanoseHex(bool aOn);
  // Masters tab commands.
  void DeleteMasters();
  void SetMasterAsDefault();
  void CalculateMasters(TCalcProperty aWhat);
  void AddGaspRange();
  void ModifyGaspRange();
  void DeleteGaspRange();
  void GenerateGaspRanges();
  void SetIncludesVertical(bool aOn);
  // The gasp list's texts for a behaviour (bits 0-1, bits 2-3).
  static QString GaspStandardText(int32_t aBehavior);
  static QString GaspClearTypeText(int32_t aBehavior);

  QTabWidget* pcMain = nullptr;
  QScrollArea* sbFont = nullptr;
  TFontPropertiesSection* secFontGeneral = nullptr;
  TFontPropertiesSection* secFontLegal = nullptr;
  TFontPropertiesSection* secFontCoverage = nullptr;

  QLineEdit* edFontName = nullptr;
  QToolButton* btnFontName = nullptr;
  QLineEdit* edUnitsPerEm = nullptr;
  QLineEdit* edVersionMajor = nullptr;
  QLineEdit* edVersionMinor = nullptr;
  QDateEdit* dtCreatedDate = nullptr;
  QTimeEdit* dtCreatedTime = nullptr;
  QToolButton* btnCreatedNow = nullptr;
  QDateEdit* dtModifiedDate = nullptr;
  QTimeEdit* dtModifiedTime = nullptr;
  QToolButton* btnModifiedNow = nullptr;
  QCheckBox* cbAutoModified = nullptr;

  QLineEdit* edCopyright = nullptr;
  QToolButton* btnCopyright = nullptr;
  QLineEdit* edTrademark = nullptr;
  QToolButton* btnTrademark = nullptr;
  QLineEdit* edDescription = nullptr;
  QToolButton* btnDescription = nullptr;
  QLineEdit* edLicense = nullptr;
  QToolButton* btnLicense = nullptr;
  QLineEdit* edLicenseURL = nullptr;
  QToolButton* btnLicenseURL = nullptr;
  QToolButton* btnOpenLicenseURL = nullptr;
  QComboBox* cbEmbedding = nullptr;
  QCheckBox* cbEmbeddingBitmapOnly = nullptr;
  QCheckBox* cbEmbeddingNoSubsetting = nullptr;
  QComboBox* cbVendorID = nullptr;
  QLineEdit* edVendor = nullptr;
  QToolButton* btnVendor = nullptr;
  QLineEdit* edVendorURL = nullptr;
  QToolButton* btnVendorURL = nullptr;
  QToolButton* btnOpenVendorURL = nullptr;
  QLineEdit* edDesigner = nullptr;
  QToolButton* btnDesigner = nullptr;
  QLineEdit* edDesignerURL = nullptr;
  QToolButton* btnDesignerURL = nullptr;
  QToolButton* btnOpenDesignerURL = nullptr;
  QLineEdit* edSampleText = nullptr;
  QToolButton* btnSampleText = nullptr;
  QToolButton* btnCheckSampleText = nullptr;
  QLineEdit* edVarPostScriptPrefix = nullptr;
  QToolButton* btnVarPostScriptPrefix = nullptr;

  QListView* lvUnicodeRanges = nullptr;
  QToolButton* btnCalcUnicodeRanges = nullptr;
  QToolButton* btnSortUnicodeRanges = nullptr;
  QToolButton* btnEditUnicodeRanges = nullptr;
  QListView* lvCodePageRanges = nullptr;
  QToolButton* btnCalcCodePageRanges = nullptr;
  QToolButton* btnSortCodePageRanges = nullptr;
  QToolButton* btnEditCodePageRanges = nullptr;
  QCheckBox* cbAutoCharRanges = nullptr;
  QLineEdit* edDesignLanguages = nullptr;
  QLineEdit* edSupportedLanguages = nullptr;
  QCheckBox* cbLastResort = nullptr;

  // Axes tab
  QWidget* pnlAxes = nullptr;
  QScrollArea* sbAxes = nullptr;
  QTreeView* lvAxes = nullptr;
  QToolButton* btnAxesAdd = nullptr;
  QMenu* mnuAxesAdd = nullptr;
  QMenu* mnuAxesUnofficial = nullptr;
  // The five registered axes of the "Add Axis" menu with their tags.
  std::vector<std::pair<QAction*, std::string>> fAxisAddActions;
  QAction* acAxisCustom = nullptr;
  QAction* acAxisGlobal = nullptr;
  QToolButton* btnAxesDelete = nullptr;
  QToolButton* btnAxisMoveUp = nullptr;
  QToolButton* btnAxisMoveDown = nullptr;
  QComboBox* cbAxisTag = nullptr;
  QLineEdit* edAxisName = nullptr;
  QToolButton* btnAxisName = nullptr;
  QLineEdit* edAxisOrdering = nullptr;
  QLineEdit* edAxisMappings = nullptr;
  QCheckBox* cbAxisHidden = nullptr;
  QCheckBox* cbAxisDiscrete = nullptr;
  TFontPropertiesSection* secAxisValues = nullptr;
  QTreeView* lvAxisValues = nullptr;
  QToolButton* btnAxisValuesAdd = nullptr;
  QMenu* mnuAxisValuesAdd = nullptr;
  QToolButton* btnAxisValuesDelete = nullptr;
  QToolButton* btnAxisValuesGenerate = nullptr;
  QLineEdit* edAxisValueName = nullptr;
  QToolButton* btnAxisValueName = nullptr;
  QComboBox* cbAxisValueFormat = nullptr;
  QLineEdit* edElidedFallbackName = nullptr;
  QToolButton* btnElidedFallbackName = nullptr;
  QCheckBox* cbAxisValueElidable = nullptr;
  QCheckBox* cbAxisValueOlderSibling = nullptr;
  QStackedWidget* stAxisValueCards = nullptr;
  QWidget* crdAxisValueCommon = nullptr;
  QWidget* crdAxisValueMulti = nullptr;
  QComboBox* cbAxisValueAxis = nullptr;
  QLineEdit* edAxisValueDefault = nullptr;
  QLineEdit* edAxisValueMin = nullptr;
  QLineEdit* edAxisValueMax = nullptr;
  QLineEdit* edAxisValueLinked = nullptr;
  QTreeView* lvAxisValueMulti = nullptr;
  QToolButton* btnAxisValueMultiAdd = nullptr;
  QToolButton* btnAxisValueMultiModify = nullptr;
  QToolButton* btnAxisValueMultiDelete = nullptr;

  // Instances tab
  QWidget* pnlInstances = nullptr;
  QScrollArea* sbInstances = nullptr;
  QTreeView* lvInstances = nullptr;
  QToolButton* btnInstancesAdd = nullptr;
  QToolButton* btnInstancesDelete = nullptr;
  QToolButton* btnInstancesGenerate = nullptr;
  QLineEdit* edInstanceName = nullptr;
  QToolButton* btnInstanceName = nullptr;
  QCheckBox* cbInstanceInclude = nullptr;
  TFontPropertiesSection* secInstanceLocation = nullptr;
  TAxisLocationBox* fInstancesAxisLocationBox = nullptr;
  QComboBox* cbInstanceWeightClass = nullptr;
  QComboBox* cbInstanceWidthClass = nullptr;
  QCheckBox* cbAutoCalcNaming = nullptr;
  QCheckBox* cbAutoCalcNaming2 = nullptr;
  QComboBox* cbInstanceFontSubfamily = nullptr;
  QToolButton* btnInstanceFontSubfamily = nullptr;
  QComboBox* cbFamilyClass = nullptr;
  QComboBox* cbFamilySubclass = nullptr;
  QLineEdit* edPanose = nullptr;
  std::array<QLabel*, 10> lblPanoseDigits{};
  std::array<QComboBox*, 10> cbPanoseDigits{};
  QCheckBox* cbPanoseHex = nullptr;

  // Masters tab
  QWidget* pnlMasters = nullptr;
  QScrollArea* sbMasters = nullptr;
  QTreeView* lvMasters = nullptr;
  QToolButton* btnMastersAdd = nullptr;
  QMenu* mnuMastersAdd = nullptr;
  QToolButton* btnMastersDelete = nullptr;
  QAction* acMastersSetAsDefault = nullptr;
  QLineEdit* edMasterName = nullptr;
  QCheckBox* cbMasterIncludeMetrics = nullptr;
  TFontPropertiesSection* secMasterLocation = nullptr;
  TAxisLocationBox* fMastersAxisLocationBox = nullptr;
  // The metric boxes by property.
  std::vector<std::pair<TUniversalFontProperty, QLineEdit*>> fMasterBoxes;
  QLineEdit* edMasterItalicAngle = nullptr;
  QLineEdit* edMasterCaretSlope = nullptr;
  QLineEdit* edMasterVertCaretSlope = nullptr;
  QLabel* lblMasterItalicAngleRiseRun = nullptr;
  QLabel* lblMasterCaretSlopeRiseRun = nullptr;
  QLabel* lblMasterVertCaretSlopeRiseRun = nullptr;
  QToolButton* btnCalcHorizontal = nullptr;
  QToolButton* btnCalcCapx = nullptr;
  QToolButton* btnCalcAdditional = nullptr;
  QCheckBox* cbUseTypoMetrics = nullptr;
  QCheckBox* cbIncludeVertical = nullptr;
  QCheckBox* cbAutoMetrics = nullptr;
  QTreeView* lvGasp = nullptr;
  QToolButton* btnGaspAdd = nullptr;
  QToolButton* btnGaspModify = nullptr;
  QToolButton* btnGaspDelete = nullptr;
  QToolButton* btnGaspDefault = nullptr;
  QPlainTextEdit* memMasterNote = nullptr;

protected:
  void resizeEvent(QResizeEvent* aEvent) override;
  // The first show hooks the panel to its window's screen: a change of the
  // screen or of its density runs ReinitDPIAwareness.
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
  // Increments the update count for its lifetime.
  class TUpdateGuard {
  public:
    explicit TUpdateGuard(TFontPropertiesFrame& aFrame) : fFrame(aFrame) { ++fFrame.fUpdateUICount; }
    ~TUpdateGuard() { --fFrame.fUpdateUICount; }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;

  private:
    TFontPropertiesFrame& fFrame;
  };
  struct TNameRow {
    TUniversalFontProperty Property;
    QLineEdit* Edit;
    QToolButton* Button;
  };

  TFontContainer* ActiveFontContainer() const;
  void RefreshAll(int aDirection);
  void UpdateAutoUpdateOptions();
  void UpdateFontTab();
  void ClearFontTab();
  void FillRangeLists();
  void FillVendorList();
  void BuildFontTab();
  // A tab's scroll box named aScrollName holding the page aPageName, whose
  // sections stack in aStack; listed with the frame's scroll boxes.
  QScrollArea* AddScrollPage(QWidget* aParent, const char* aScrollName, const char* aPageName, QWidget*& aPage,
                             QVBoxLayout*& aStack);
  // A collapsible section appended to aStack of aPage, with its grid.
  std::pair<TFontPropertiesSection*, QGridLayout*> AddSection(QWidget* aPage, QVBoxLayout* aStack, const char* aName,
                                                              const char* aTitle, const char* aHint);
  void BuildAxesTab();
  void UpdateAxes(int aDirection);
  void UpdateAxesSelection(int aDirection);
  void UpdateAxisValues(int aDirection);
  void UpdateAxisValuesSelection(int aDirection);
  void UpdateAxisValuesMulti(int aDirection);
  void UpdateAxisValuesMultiSelection(int aDirection);
  void UpdateElidedFallbackName();
  void UpdateAxesAddMenu();
  // The single selected axis value of format 1 to 4; null otherwise.
  TStatAxisValue* SelectedAxisValue() const;
  bool DetermineAxesData(const QObject* aControl, TChangedFontData& aChange) const;
  void BuildInstancesTab();
  void UpdateInstances(int aDirection);
  void UpdateInstancesSelection(int aDirection);
  void UpdateInstancesLocationBox();
  void RebuildInstanceAxisColumns();
  // Row order of the instances: their indexes sorted by the sort column.
  std::vector<int> SortedInstances() const;
  void ShowWeightClass(const TCombinedInteger& aValue);
  void ShowFamilyClass(const TCombinedPair& aValue);
  void FillFamilySubclasses(int aClass);
  void ShowPanose(const TCombinedPanose& aValue);
  void FillPanoseLists(int aFamilyKind);
  bool DetermineInstancesData(const QObject* aControl, TChangedFontData& aChange) const;
  void BuildMastersTab();
  void UpdateMasters(int aDirection);
  void UpdateMastersSelection(int aDirection);
  void UpdateMastersLocationBox();
  // Gives aBox the active font's axes (hidden without a font) and hands
  // the edit boxes of rows it makes to the host for committing.
  void UpdateLocationBox(TAxisLocationBox& aBox);
  void PlaceLocationBox(TAxisLocationBox& aBox, QWidget& aContent);
  void RebuildAxisColumns();
  void FillMastersList();
  void FillGaspList(const TCombinedMasterProperties& aProperties, bool aInterpolated);
  void UpdateGaspButtons();
  void ShowRiseRun(QLineEdit& aBox, QLabel& aLabel);
  bool DetermineMastersData(const QObject* aControl, TChangedFontData& aChange) const;
  QToolButton* AddNameRow(QWidget& aParent, QGridLayout& aGrid, int aRow, const char* aCaption,
                          TUniversalFontProperty aProperty, QLineEdit*& aEdit, const char* aName, int aMaxLength = 0);
  void WriteAutoOption(const char* aKey, bool aValue);
  void RecordDirect(const TChangedFontData& aChange);
  // The host's dialogs; null after saying that they are not there yet.
  IFontPropertiesDialogs* InstalledDialogs();
  // The list under the wheel that can still scroll its way takes it.
  bool WheelTakenByList(QScrollArea& aBox, QWheelEvent& aEvent);

  void WatchScreen();

  IFontPropertiesHost& fHost;
  QWindow* fWatchedWindow = nullptr;
  QMetaObject::Connection fScreenConnection;
  QMetaObject::Connection fDpiConnection;
  bool fBound = false;
  int32_t fViewCounter = 0;
  int fUpdateUICount = 0;
  bool fUnicodeRangesSort = false;
  bool fCodePageRangesSort = false;
  std::array<uint32_t, 4> fShownUnicodeRanges{};
  std::array<uint32_t, 2> fShownCodePageRanges{};
  std::vector<TNameRow> fNameRows;
  std::vector<TFontPropertiesSection*> fSections;
  std::vector<QScrollArea*> fScrollBoxes;
  QStringListModel* fUnicodeRangesModel = nullptr;
  QStringListModel* fCodePageRangesModel = nullptr;
  TVendorItemDelegate* fVendorDelegate = nullptr;
  int fMasterAxisColumns = -1;
  struct TInstanceNameRow {
    TUniversalFontProperty Property;
    QLineEdit* Edit;
    QToolButton* Button;
    TCombinedName TCombinedInstanceProperties::*Field;
  };
  std::vector<TInstanceNameRow> fInstanceNameRows;
  int fInstancesSortColumn = -1;
  bool fInstancesSortAscending = true;
  // The title of the sort column, found again when the axis columns are
  // rebuilt; empty for "Preview" and for no sort column.
  std::string fInstancesSortColumnText;
  bool fDisplayAsHex = false;
  TCombinedPanose fCurrentPanose;
  bool fPanoseListsFilled = false;
};

}  // namespace vc
