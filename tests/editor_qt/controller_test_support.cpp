/*
 * Stands in for the window and the command layer around a real glyph controller and builds the
 * small font that the tests edit. The window double keeps working scroll and zoom arithmetic but
 * turns requests for repaints, dialogs and context panels into text entries that tests count or
 * compare. The command double writes down each command with its arguments and the selected glyphs,
 * and changes the document only for point moves, when asked to. The fixture joins these to a
 * document, helper and painter; the controller refers to them, so it is built last and destroyed
 * first.
 */
#include "editor_qt/controller_test_support.h"

#include <algorithm>
#include <sstream>

#include "document/font_actions_points.h"
#include "geometry/contour.h"
#include "geometry/outline_contours.h"
#include "model/glyphcontainer.h"
#include "model/guide_line_settings.h"
#include "model/selected_glyph_list.h"
#include "outline/base_glyph_layer.h"
#include "outline/glyph_layer_new.h"
#include "outline/glyph_layers.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"
#include "outline/outline_metrics.h"
#include "tables/open_type_importer.h"

namespace vc::testing {

// The entry is logged in any case. The layer is updated only once Controller is set, which happens
// after the controller's constructor has returned, and only while it has a valid glyph.
void TRecordingWindow::RefreshGlyph() {
  Log.push_back("RefreshGlyph");
  if (Controller && Controller->ValidGlyph()) Controller->UpdateActiveLayer();
}

void TRecordingWindow::SetActualZoomFactor(double aValue, bool aStop) {
  // The middle of the canvas is read in units before Zoom changes; afterwards the same pixel would
  // give another position and the view would drift.
  const double cx = CanvasXToUnits(Width / 2.0f), cy = CanvasYToUnits(Height / 2.0f);
  // The lower limit keeps Zoom above zero, as CenterCoordinate divides by it.
  Zoom = std::clamp(aValue, 0.001, 500.0);
  CenterCoordinate({static_cast<float>(cx), static_cast<float>(cy)});
  if (aStop && Controller) Controller->AutoCenterAndZoomGlyph = false;
}

void TRecordingWindow::CenterCoordinate(const TPointF& aPointUnits) {
  // Half the canvas in units is taken off the point: width 1000, zoom 2 and x 500 give 500 - 250 =
  // 250 at the left edge.
  ScrollX = aPointUnits.X - Width / 2.0 / Zoom;
  // Units grow upwards and the canvas downwards, hence the sign. Height 800, zoom 2 and y 400 give
  // -(400 + 200) = -600, so unit 600 is at the top.
  ScrollY = -(aPointUnits.Y + Height / 2.0 / Zoom);
}

// Opens nothing and returns null; the guideline's text goes into the log, or "none" for a null
// pointer.
TGuideline* TRecordingWindow::EditGuideline(TGuideLineSettings&, TGuideline* aGuideline) {
  Log.push_back("EditGuideline " + (aGuideline ? aGuideline->ToString() : std::string("none")));
  return nullptr;
}

// Only whole entries match, so arguments are part of what is counted, as in "ScrollByPixels 20
// 10".
int TRecordingWindow::Count(const std::string& aEntry) const {
  return static_cast<int>(std::count(Log.begin(), Log.end(), aEntry));
}

std::string TRecordingCommands::D(double aValue) {
  std::ostringstream s;
  // Seventeen digits tell any two doubles apart, while whole numbers stay short: 30 prints as
  // "30", but 0.1 as "0.10000000000000001".
  s.precision(17);
  s << aValue;
  return s.str();
}

// Gives left, bottom and size of the points' bounds, control points included: the "box" glyph
// yields "100 0 200x200". Without points the result is "0 0 0x0".
std::string TRecordingCommands::BoxOf(const TOutlineContours& aContours) {
  double left = 0, bottom = 0, right = 0, top = 0;
  bool any = false;
  for (int32_t c = 0; c < aContours.Count(); ++c)
    for (int32_t i = 0; i < aContours[c]->Count(); ++i) {
      const TCoordinatePoint& p = aContours[c]->Items(i)->Coordinate;
      // The first point seeds all four sides; starting from zero would stretch the box to the
      // origin.
      if (!any) {
        left = right = p.X;
        bottom = top = p.Y;
        any = true;
      }
      left = std::min(left, p.X);
      right = std::max(right, p.X);
      bottom = std::min(bottom, p.Y);
      top = std::max(top, p.Y);
    }
  std::ostringstream out;
  out << left << ' ' << bottom << ' ' << (right - left) << 'x' << (top - bottom);
  return out.str();
}

void TRecordingCommands::Record(const std::string& aName, const std::vector<std::string>& aArgs) {
  TCommandCall call;
  call.Name = aName;
  for (size_t i = 0; i < aArgs.size(); ++i) call.Args += (i ? " " : "") + aArgs[i];
  // The selection is copied at the time of the call, so later changes to it do not alter the
  // record.
  const TSelectedGlyphList& s = fDocument.SelectedGlyphList();
  for (int32_t i = 0; i < s.Count(); ++i) call.SelectedGlyphs.push_back(s.Items(i));
  Calls.push_back(call);
}

std::vector<std::string> TRecordingCommands::Names() const {
  std::vector<std::string> names;
  for (const TCommandCall& c : Calls) names.push_back(c.Name);
  return names;
}

void TRecordingCommands::GlyphMoveSelectedElements(double x, double y) {
  Record("GlyphMoveSelectedElements", {D(x), D(y)});
}

void TRecordingCommands::GlyphMoveSelectedPoints(double x, double y, TPointActions a, double m) {
  std::string actions;
  // Lists the set's members by number in rising order, up to and including paJoin, which gives
  // text such as "{0,1,14}".
  for (int i = 0; i <= static_cast<int>(TPointAction::paJoin); ++i)
    if (a.Contains(static_cast<TPointAction>(i))) actions += (actions.empty() ? "" : ",") + std::to_string(i);
  Record("GlyphMoveSelectedPoints", {D(x), D(y), "{" + actions + "}", D(m)});
  // By default-independent choice of the test, a move is either only recorded or also carried out;
  // the record is made first in both cases.
  if (!ApplyMoves) return;
  // The document's point move: one action at the active layer, one step.
  std::unique_ptr<TActionBase> action =
      fDocument.CreateAction(TActionType::atOutlineMovePoints, TSelectionTarget::stActiveLayer);
  // A cast to a reference throws if the action is of another type, so a wrong action cannot pass
  // unnoticed.
  auto& move = dynamic_cast<TActionOutlineMovePoints&>(*action);
  move.fActions = a;
  move.fOffset = {x, y};
  move.fJoinMargin = m;
  fDocument.PerformSelectionAction(move);
}

void ControllerFixture::SetUp() {
  fDocument = std::make_unique<TTrueTypeFontManager>();
  TFontContainer& font = Font();
  font.GlobalMetrics().fUnitsPerEm = 1000;
  font.ForceDefaultInstance();
  font.BeginUpdate();
  AddGlyph("box", 0x62, 400, 100, 0, 300, 200);
  AddGlyph("empty", 0x65, 500, 0, 0, 0, 0);
  // The zero box makes AddGlyph leave out the square; the triangle is added by hand below because
  // it needs cubic curves and three points.
  TGlyphContainer* tri = AddGlyph("tri", 0x74, 600, 0, 0, 0, 0);
  auto c = std::make_unique<TContour>(TBezierCurve::bcCubicCFF);
  c->AddNewPointDouble(0, 0, true);
  c->AddNewPointDouble(250, 500, true);
  c->AddNewPointDouble(500, 0, true);
  c->SetClosed(true);
  tri->MainOutline()->Elements().AddPath(std::move(c));
  font.EndUpdate(false);
  fCommands = std::make_unique<TRecordingCommands>(*fDocument);
  fPainter = MakePainter();
  fHelper = std::make_unique<TGlyphSelectionHelper>(*fDocument, *fCommands);
  fController = std::make_unique<TControllerGlyph>(&fFrame, &fWindow, *fDocument, *fHelper, *fPainter);
  fWindow.Controller = fController.get();
  fController->UpdateActiveLayer();
  fController->SetGlyphContainer(Glyph("box"));
  // Building the controller and choosing a glyph may log entries, so tests start counting from an
  // empty log.
  fWindow.Log.clear();
}

void ControllerFixture::TearDown() {
  // The controller is switched off and destroyed while the painter, helper and document it refers
  // to still exist. The check covers a SetUp that stopped before creating it.
  if (fController) fController->SetAvailable(false);
  fController.reset();
  fPainter.reset();
  fHelper.reset();
  fDocument.reset();
}

TGlyphContainer* ControllerFixture::Glyph(const std::string& aName) {
  for (int32_t i = 0; i < Font().GlyphCount(); ++i)
    if (Font().Items(i)->Name() == aName) return Font().Items(i);
  // Marks the test as failed without stopping it, so the caller goes on with a null pointer.
  ADD_FAILURE() << "no glyph " << aName;
  return nullptr;
}

TGlyphContainer* ControllerFixture::AddGlyph(const std::string& aName, int32_t aCodePoint, double aWidth, double x0,
                                             double y0, double x1, double y1) {
  TFontContainer& font = Font();
  TGlyphContainer* g = font.AddGlyph();
  g->SetName(aName);
  g->DefaultMetrics()->InitAW(aWidth);
  // A box without width or height gives a glyph with no contour.
  if (x1 > x0 && y1 > y0) {
    auto c = std::make_unique<TContour>(TBezierCurve::bcQuadraticTTF);
    // Points run from bottom left up, right and down. For "box" they are 0 (100, 0), 1 (100, 200),
    // 2 (300, 200) and 3 (300, 0), the indexes the tests select by.
    c->AddNewPointDouble(x0, y0, true);
    c->AddNewPointDouble(x0, y1, true);
    c->AddNewPointDouble(x1, y1, true);
    c->AddNewPointDouble(x1, y0, true);
    c->SetClosed(true);
    g->MainOutline()->Elements().AddPath(std::move(c));
  }
  // A negative code point leaves the glyph without a character.
  if (aCodePoint >= 0) font.AddCharacter(aCodePoint, g->GlyphIndex());
  return g;
}

void ControllerFixture::Key(uint16_t aKey, TShiftState aShift, bool aHold) {
  uint16_t k = aKey;
  fController->FormKeyDown(k, aShift);
  if (aHold) return;
  // Set again so that a change FormKeyDown made to the variable does not reach the release.
  k = aKey;
  fController->FormKeyUp(k, aShift);
}

void ImportFontFile(TTrueTypeFontManager& aDocument, const std::string& aPath) {
  TOpenTypeImporter importer(&aDocument.FontContainer());
  importer.SetFixGlyphNames(TFixGlyphNames::fgnNever);
  importer.ImportFromFile(aPath);
}

// The font is imported before the controller exists; no glyph is chosen here, so that is left to
// the test.
TControllerOnFont::TControllerOnFont(const std::string& aPath) {
  ImportFontFile(Document, aPath);
  Controller = std::make_unique<TControllerGlyph>(&Frame, &Window, Document, Helper, Painter);
  Window.Controller = Controller.get();
  Controller->UpdateActiveLayer();
}

TControllerOnFont::~TControllerOnFont() {
  Controller->SetAvailable(false);
  // Destroyed by hand so that it goes before the members it refers to, in whatever order those are
  // declared.
  Controller.reset();
}

// Context entries go into their own list, so Count, which searches Log, does not see them.
void TRecordingWindow::ShowContextInfo(uint8_t aKind) { Context.push_back("ShowContextInfo " + std::to_string(aKind)); }
void TRecordingWindow::HideContextInfo() { Context.push_back("HideContextInfo"); }
void TRecordingWindow::ShowDecorationInfo(const std::string& aName, TPathDecorationType aType, double aScaleX,
                                          double aScaleY, int32_t aAlign, int32_t aContourIndex, int32_t aNodeIndex) {
  std::ostringstream s;
  s << "Decoration " << aName << ' ' << static_cast<int>(aType) << ' ' << aScaleX << ' ' << aScaleY << ' '
    << aAlign << ' ' << aContourIndex << ' ' << aNodeIndex;
  Context.push_back(s.str());
}
void TRecordingWindow::ShowSmartInfo(TCompositeMember* aMember, int32_t aElementIndex) {
  // The pointer is kept beside the text, which holds only the element index, so a test can check
  // which member was passed.
  ContextMember = aMember;
  Context.push_back("Smart " + std::to_string(aElementIndex));
}
void TRecordingWindow::ShowAnchorInfo(const std::string& aName, bool aIsMark, int32_t aX, int32_t aY) {
  Context.push_back("Anchor " + aName + (aIsMark ? " mark " : " base ") + std::to_string(aX) + ' ' +
                    std::to_string(aY));
}
void TRecordingWindow::ShowStrokeInfo(const std::vector<int32_t>& aIndices) {
  // An empty list gives just "Stroke"; indexes 0 and 2 give "Stroke 0 2".
  std::string s = "Stroke";
  for (int32_t i : aIndices) s += ' ' + std::to_string(i);
  Context.push_back(s);
}

}  // namespace vc::testing
