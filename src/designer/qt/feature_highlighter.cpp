/*
 * Colours the editor's text by scanning it into tokens and giving each token's bytes a style
 * number. That number is also the index into the attribute table, which supplies name, weight,
 * slant and colour. ApplyEditorLook combines the table with the editor's own font and colours and
 * hands the result to Scintilla, which then asks styleText to style ranges as needed.
 */
#include "designer/qt/feature_highlighter.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>

namespace vc {

namespace {

struct TAttribute {
  const char* Name;
  bool Bold, Italic;
  QRgb Color;  // 0: the editor's text colour
};

// The rows must stay in the order of TStyle, since a style number indexes them directly. Colours
// are 0xRRGGBB: 0x808000 is red 128, green 128, blue 0.
const TAttribute kAttributes[TSynFeatureHighlighter::kStyleCount] = {
    {"ClassRef", true, false, 0x808000},   {"Comment", false, true, 0x008080},
    {"DeclarationKeyword", true, false, 0x008000}, {"Identifier", false, false, 0},
    {"LookupFlags", true, false, 0x800080}, {"Section", true, false, 0x000080},
    {"Symbol", true, false, 0x808080},
};

}  // namespace

TSynFeatureHighlighter::TSynFeatureHighlighter(TFeatureLanguage aLanguage, QObject* aParent)
    : QsciLexerCustom(aParent), fLanguage(aLanguage) {
  // The hint makes Qt look for another typewriter font where Courier New is not installed.
  fFont.setStyleHint(QFont::TypeWriter);
  fFont.setFamily(QStringLiteral("Courier New"));
  fFont.setPointSize(8);
}

int TSynFeatureHighlighter::StyleOf(TtkTokenKind aKind) {
  switch (aKind) {
    case TtkTokenKind::tkClassRef: return stClassRef;
    case TtkTokenKind::tkComment: return stComment;
    case TtkTokenKind::tkDeclarationKeyword: return stDeclarationKeyword;
    case TtkTokenKind::tkLookupFlags: return stLookupFlags;
    case TtkTokenKind::tkSection: return stSection;
    case TtkTokenKind::tkSymbol: return stSymbol;
    case TtkTokenKind::tkIdentifier:
    case TtkTokenKind::tkUnknown:
    case TtkTokenKind::tkNull: break;
  }
  return stIdentifier;
}

QString TSynFeatureHighlighter::AttributeName(int aStyle) {
  if (aStyle < 0 || aStyle >= kStyleCount) return {};
  return QString::fromLatin1(kAttributes[aStyle].Name);
}

QString TSynFeatureHighlighter::description(int aStyle) const { return AttributeName(aStyle); }

QString TSynFeatureHighlighter::GetKeyWords() const {
  return QString::fromStdString(FeatureLanguageTable(fLanguage).KeyWordList);
}

// Because 0 means "use the text colour", the table cannot ask for a fixed black.
QColor TSynFeatureHighlighter::defaultColor(int aStyle) const {
  if (aStyle < 0 || aStyle >= kStyleCount || kAttributes[aStyle].Color == 0) return fFore;
  return QColor::fromRgb(kAttributes[aStyle].Color);
}

QFont TSynFeatureHighlighter::defaultFont(int aStyle) const {
  QFont font = fFont;
  if (aStyle >= 0 && aStyle < kStyleCount) {
    font.setBold(kAttributes[aStyle].Bold);
    font.setItalic(kAttributes[aStyle].Italic);
  }
  return font;
}

QColor TSynFeatureHighlighter::defaultPaper(int) const { return fBack; }

// The fields must be set before the loop, because defaultFont and defaultColor read them.
void TSynFeatureHighlighter::ApplyEditorLook(const QFont& aFont, const QColor& aFore, const QColor& aBack) {
  fFont = aFont;
  fFore = aFore;
  fBack = aBack;
  setDefaultFont(aFont);
  setDefaultColor(aFore);
  setDefaultPaper(aBack);
  for (int style = 0; style < kStyleCount; ++style) {
    setFont(defaultFont(style), style);
    setColor(defaultColor(style), style);
    setPaper(aBack, style);
  }
  // Scintilla's default style (blank space past the text) too.
  setPaper(aBack, QsciScintillaBase::STYLE_DEFAULT);
}

// Positions are byte offsets, not characters, hence the QByteArray. If aStart is 25 in a line that
// begins at 20 and aEnd is 40, the 20 bytes from 20 to 39 are scanned and styled again.
void TSynFeatureHighlighter::styleText(int aStart, int aEnd) {
  QsciScintilla* ed = editor();
  if (!ed || aEnd <= aStart) return;
  // Lines are scanned whole: restart at the line's beginning.
  const long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(aStart));
  const int start = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
  const QByteArray bytes = ed->bytes(start, aEnd);
  // bytes() ends with a NUL of its own.
  const std::string_view text(bytes.constData(), static_cast<size_t>(aEnd - start));
  // Each setStyling call continues where the last one ended, so the token lengths must follow each
  // other without gaps, or later styles would shift.
  startStyling(start);
  for (const TFeatureToken& token : ScanFeatureText(fLanguage, text))
    setStyling(static_cast<int>(token.Length), StyleOf(token.Kind));
}

}  // namespace vc
