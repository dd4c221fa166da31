#pragma once
// A small bracket markup rendered into a read-only rich-text view:
//
//   [h1]Title[/h1] [h2]Heading[/h2]   headings (the text just before the
//                                     closing tag)
//   [a=https://…]text[/a]              a link to a target
//   [j=name]text[/j]                   a jump, target "$name"
//   [br] [li] [hr]                     line break, bullet line, rule
//   [control=name]                     a widget the owner supplies
//
// CR LF and LF count as [br]. Tags do not nest; text inside an unknown
// element is dropped. Links and jumps become anchors "jump:N", N counting
// the links of one parse from 0; the owner is told each target with the
// view's link counter, which keeps counting across parses.

#include <QTextCharFormat>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QTextBrowser;
class QWidget;

namespace vc {

class TStringStack {
public:
  void Push(const std::string& aString) { fItems.push_back(aString); }
  // The last string, removed; empty when the stack is.
  std::string Pop();
  std::string Peek() const { return fItems.empty() ? std::string() : fItems.back(); }
  bool Empty() const { return fItems.empty(); }
  void Clear() { fItems.clear(); }

private:
  std::vector<std::string> fItems;
};

// The text styles by number: 0 body, 1 heading 1, 2 heading 2, 4 link.
using TRichTextStyles = std::array<QTextCharFormat, 7>;
// The program's styles (the resource module's when it exists).
TRichTextStyles DefaultRichTextStyles();

class TRichUBBParser {
public:
  using TOnNeedControl = std::function<QWidget*(const std::string& aName)>;
  using TOnRegisterURL = std::function<void(int aURLID, const std::string& aURL)>;

  // aRichView is not owned.
  explicit TRichUBBParser(QTextBrowser& aRichView);

  void LoadFromString(const std::string& aContent) { fContent = aContent; }
  void SetStyles(const TRichTextStyles& aStyles) { fStyles = aStyles; }
  void Parse();

  TOnNeedControl OnNeedControl;
  TOnRegisterURL OnRegisterURL;

  // The view's link counter (0 for a view never parsed into).
  static int LinkCounter(const QTextBrowser& aView);
  // The jump number of a link anchor ("jump:3" gives 3); -1 for others.
  static int JumpNumber(const QString& aHref);
  // Moves the controls a parse embedded to their places (after layout).
  static void PlaceControls(QTextBrowser& aView);

private:
  void Emit(const std::string& aText, int aStyle);
  void NewParagraph();
  void OpenTag(const std::string& aTag);
  void CloseTag(const std::string& aTag);
  void InsertControl(const std::string& aName);

  QTextBrowser& fRichView;
  std::string fContent;
  TStringStack fStack;
  std::string fBuffer;
  bool fElemOpen = false;
  bool fNeedNewline = true;
  bool fFirstParagraph = true;
  int fJumpNumber = 0;
  TRichTextStyles fStyles;
};

}  // namespace vc
