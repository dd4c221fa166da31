/*
 * Parses the bracket markup in a single pass and appends the result to the end of the view's
 * document. Parse cuts the content at brackets: text outside an element goes to Emit as body text,
 * while text inside one waits in fBuffer until CloseTag picks its style. Paragraph breaks are
 * deferred through fNeedNewline until something follows them. The link counter and the block
 * numbers of embedded controls are kept as Qt properties on the widgets, which lets the static
 * methods work without a parser.
 */
#include "app/utils_richviewubb.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>

#include "app/media/datamodule_resources.h"

namespace vc {
namespace {

constexpr const char* kLinkCounter = "vcLinkCounter";
constexpr const char* kControlBlock = "vcRichControlBlock";

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Only aText is folded, so aPrefix must be given in lower case.
bool StartsWithNoCase(const std::string& aText, const std::string& aPrefix) {
  return aText.size() >= aPrefix.size() && LowerAscii(aText.substr(0, aPrefix.size())) == aPrefix;
}

// The search resumes after the inserted text, so an aTo that contains aFrom cannot loop for ever.
void ReplaceAll(std::string& aText, const std::string& aFrom, const std::string& aTo) {
  for (size_t at = aText.find(aFrom); at != std::string::npos; at = aText.find(aFrom, at + aTo.size()))
    aText.replace(at, aFrom.size(), aTo);
}

bool Blank(const std::string& aText) {
  for (char c : aText)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

}  // namespace

std::string TStringStack::Pop() {
  if (fItems.empty()) return {};
  std::string last = std::move(fItems.back());
  fItems.pop_back();
  return last;
}

TRichTextStyles DefaultRichTextStyles() {
  TRichTextStyles styles;
  if (ResourceModule) {
    for (int i = 0; i < TResourceModule::kStyleCount; ++i) styles[static_cast<size_t>(i)] = ResourceModule->TextStyle(i);
    return styles;
  }
  // Without the resource module: the same sizes, colours and emphasis.
  const struct {
    double Size;
    QColor Color;
    bool Bold, Italic, Underline;
  } kStyles[] = {{10, Qt::black, false, false, false}, {16, Qt::black, true, false, false},
                 {12, QColor(0, 0, 128), true, false, false}, {12, QColor(128, 0, 0), false, true, false},
                 {10, Qt::blue, false, false, true}, {12, Qt::blue, false, true, true},
                 {4, QColor(0, 0, 128), false, false, false}};
  for (size_t i = 0; i < styles.size(); ++i) {
    QTextCharFormat& f = styles[i];
    f.setFontPointSize(kStyles[i].Size);
    f.setForeground(kStyles[i].Color);
    f.setFontWeight(kStyles[i].Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(kStyles[i].Italic);
    f.setFontUnderline(kStyles[i].Underline);
  }
  return styles;
}

TRichUBBParser::TRichUBBParser(QTextBrowser& aRichView) : fRichView(aRichView), fStyles(DefaultRichTextStyles()) {}

int TRichUBBParser::LinkCounter(const QTextBrowser& aView) { return aView.property(kLinkCounter).toInt(); }

// "jump:12" gives 12; "jump:x" and "jump:-1" both give -1.
int TRichUBBParser::JumpNumber(const QString& aHref) {
  if (!aHref.startsWith(QLatin1String("jump:"))) return -1;
  bool ok = false;
  const int n = aHref.mid(5).toInt(&ok);
  return ok && n >= 0 ? n : -1;
}

void TRichUBBParser::Parse() {
  fRichView.clear();
  fStack.Clear();
  fBuffer.clear();
  fElemOpen = false;
  fFirstParagraph = true;
  fJumpNumber = 0;
  std::string content = fContent;
  // CR LF goes first; the LF pass would otherwise leave the CR behind in the text.
  ReplaceAll(content, "\r\n", "[br]");
  ReplaceAll(content, "\n", "[br]");
  fNeedNewline = true;

  // pending is where the unconsumed text or the open bracket starts. In "Hi [h1]T[/h1]" the first
  // bracket emits "Hi " as body and moves pending to 3; the tag's end moves it to 7; the next
  // bracket saves "T" in fBuffer, which CloseTag emits as a heading.
  size_t pending = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '[') {
      fBuffer = content.substr(pending, i - pending);
      if (!fElemOpen) Emit(fBuffer, 0);
      pending = i;
    } else if (c == ']') {
      // A "]" with no "[" before it is text.
      if (content[pending] != '[') continue;
      const std::string tag = content.substr(pending + 1, i - pending - 1);
      pending = i + 1;
      if (!tag.empty() && tag[0] == '/')
        CloseTag(tag.substr(1));
      else
        OpenTag(tag);
    }
  }
  // What follows the last tag comes out as body text, even inside an element never closed; blank
  // leftovers are dropped.
  if (pending < content.size()) {
    const std::string rest = content.substr(pending);
    if (!Blank(rest)) Emit(rest, 0);
  }
}

void TRichUBBParser::NewParagraph() {
  QTextCursor cursor(fRichView.document());
  cursor.movePosition(QTextCursor::End);
  // A cleared document already has one empty block, which the first paragraph uses.
  if (fFirstParagraph) {
    fFirstParagraph = false;
    return;
  }
  cursor.insertBlock(QTextBlockFormat(), fStyles[0]);
}

void TRichUBBParser::Emit(const std::string& aText, int aStyle) {
  if (fNeedNewline) {
    if (aText.empty()) return;
    NewParagraph();
    fNeedNewline = false;
  }
  if (aText.empty()) return;
  QTextCursor cursor(fRichView.document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format = fStyles[static_cast<size_t>(aStyle)];
  if (aStyle == 4) {
    format.setAnchor(true);
    format.setAnchorHref(QStringLiteral("jump:%1").arg(fJumpNumber));
  }
  cursor.insertText(QString::fromStdString(aText), format);
}

void TRichUBBParser::OpenTag(const std::string& aTag) {
  if (StartsWithNoCase(aTag, "a=")) {
    // The target goes under the tag name, and CloseTag pops them in reverse.
    fStack.Push(aTag.substr(2));
    fStack.Push("a");
    fElemOpen = true;
  } else if (StartsWithNoCase(aTag, "j=")) {
    fStack.Push("$" + aTag.substr(2));
    fStack.Push("j");
    fElemOpen = true;
  } else if (StartsWithNoCase(aTag, "control=")) {
    InsertControl(aTag.substr(8));
  } else if (aTag == "br") {
    // A break is already pending, so this one makes a line of its own: "A[br][br]B" becomes A, a
    // line with a space, then B.
    if (fNeedNewline) {
      NewParagraph();
      QTextCursor cursor(fRichView.document());
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(QStringLiteral(" "), fStyles[0]);
    }
    fNeedNewline = true;
  } else if (aTag == "li") {
    // Cleared so that the item's text continues on the bullet's line.
    fNeedNewline = false;
    NewParagraph();
    QTextCursor cursor(fRichView.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\u2022 "), fStyles[0]);
  } else if (aTag == "hr") {
    NewParagraph();
    QTextCursor cursor(fRichView.document());
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    cursor.setBlockFormat(rule);
    fNeedNewline = true;
  } else {
    fStack.Push(aTag);
    fElemOpen = true;
  }
}

void TRichUBBParser::CloseTag(const std::string& aTag) {
  fElemOpen = false;
  if (aTag == "a" || aTag == "j") {
    fStack.Pop();
    const std::string target = fStack.Pop();
    Emit(fBuffer, 4);
    // The view's counter outlives the parse while fJumpNumber restarts: after a first parse with
    // two links, the next one's first anchor is jump:0 but registers as 2. fJumpNumber may rise
    // only after Emit has put it in the anchor.
    const int counter = LinkCounter(fRichView);
    if (OnRegisterURL) OnRegisterURL(counter, target);
    fRichView.setProperty(kLinkCounter, counter + 1);
    ++fJumpNumber;
  } else if (aTag == "h1") {
    Emit(fBuffer, 1);
    fStack.Pop();
  } else if (aTag == "h2") {
    Emit(fBuffer, 2);
    fStack.Pop();
  }
}

void TRichUBBParser::InsertControl(const std::string& aName) {
  if (!OnNeedControl) return;
  QWidget* control = OnNeedControl(aName);
  if (!control) return;
  // The control sits over a paragraph of its own height.
  NewParagraph();
  QTextCursor cursor(fRichView.document());
  cursor.movePosition(QTextCursor::End);
  QTextBlockFormat room;
  // The empty paragraph's top margin reserves the height. Its block number stays right for the
  // rest of the parse because content is only appended.
  room.setTopMargin(control->sizeHint().height());
  cursor.setBlockFormat(room);
  control->setParent(fRichView.viewport());
  control->setProperty(kControlBlock, cursor.block().blockNumber());
  // setParent hides a widget, so it has to be shown again.
  control->show();
  fNeedNewline = true;
}

void TRichUBBParser::PlaceControls(QTextBrowser& aView) {
  QTextDocument* doc = aView.document();
  const int scroll = aView.verticalScrollBar() ? aView.verticalScrollBar()->value() : 0;
  for (QWidget* w : aView.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QVariant block = w->property(kControlBlock);
    if (!block.isValid()) continue;
    const QTextBlock b = doc->findBlockByNumber(block.toInt());
    if (!b.isValid()) {
      w->hide();
      continue;
    }
    const QRectF r = doc->documentLayout()->blockBoundingRect(b);
    // Document coordinates become viewport ones: a block at 500 with the view scrolled by 120 puts
    // the control at y 380.
    w->move(static_cast<int>(r.left() + doc->documentMargin()), static_cast<int>(r.top()) - scroll);
  }
}

}  // namespace vc
