#pragma once
// The lexer shared by the code editor's three highlighters (otlfdsyn,
// voltsyn, feasyn): it styles the editor's text with the tokens of the
// Qt-free feature-language scanner, one style per attribute. Styles are
// numbered in the order of the attributes: ClassRef, Comment,
// DeclarationKeyword, Identifier, LookupFlags, Section, Symbol. No style
// sets a background of its own; the identifier style (also used for
// unknown characters) has the editor's text colour.

#include <Qsci/qscilexercustom.h>

#include <QColor>
#include <QFont>
#include <QString>

#include "designer/feature_language_scanner.h"

namespace vc {

class TSynFeatureHighlighter : public QsciLexerCustom {
  Q_OBJECT
public:
  enum TStyle { stClassRef, stComment, stDeclarationKeyword, stIdentifier, stLookupFlags, stSection, stSymbol };
  static constexpr int kStyleCount = 7;

  TSynFeatureHighlighter(TFeatureLanguage aLanguage, QObject* aParent);

  TFeatureLanguage Language() const { return fLanguage; }
  // The style a token kind is shown with (tkNull: the identifier style).
  static int StyleOf(TtkTokenKind aKind);
  // The attribute names, in style order ("ClassRef" ...).
  static QString AttributeName(int aStyle);

  // The keyword list of the language (sorted, comma-separated).
  QString GetKeyWords() const;
  QString GetSampleSource() const { return QStringLiteral("Sample source for: \r\nSyntax Parser/Highlighter"); }
  QString DefaultFilter() const { return QStringLiteral("All files (*.*)|*.*"); }

  // Every style on aFont (bold or italic as its attribute says), the
  // editor's text colour for identifiers, aBack behind every style.
  void ApplyEditorLook(const QFont& aFont, const QColor& aFore, const QColor& aBack);

  // QsciLexerCustom
  const char* language() const override { return ""; }
  QString description(int aStyle) const override;
  void styleText(int aStart, int aEnd) override;
  QColor defaultColor(int aStyle) const override;
  QFont defaultFont(int aStyle) const override;
  QColor defaultPaper(int aStyle) const override;
  bool caseSensitive() const override { return false; }

private:
  TFeatureLanguage fLanguage;
  QFont fFont;
  QColor fFore = Qt::black;
  QColor fBack = Qt::white;
};

}  // namespace vc
