#pragma once
// The small controls the font properties panel's tabs are built of, each
// with its object name (tests and the settings find controls by it). Texts
// are shown as plain text.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QToolButton>

#include <string>

namespace vc::font_properties {

inline QString Q(const std::string& aText) { return QString::fromStdString(aText); }
inline std::string S(const QString& aText) { return aText.toStdString(); }

inline QLabel* MakeLabel(QWidget* aParent, const char* aName, const char* aText) {
  auto* label = new QLabel(QString::fromUtf8(aText), aParent);
  label->setObjectName(QString::fromLatin1(aName));
  label->setTextFormat(Qt::PlainText);
  return label;
}

inline QToolButton* MakeButton(QWidget* aParent, const char* aName, const char* aText, const char* aHint = "") {
  auto* button = new QToolButton(aParent);
  button->setObjectName(QString::fromLatin1(aName));
  button->setText(QString::fromUtf8(aText));
  if (*aHint) button->setToolTip(QString::fromUtf8(aHint));
  return button;
}

inline QLineEdit* MakeEdit(QWidget* aParent, const char* aName, int aMaxLength = 0) {
  auto* edit = new QLineEdit(aParent);
  edit->setObjectName(QString::fromLatin1(aName));
  if (aMaxLength > 0) edit->setMaxLength(aMaxLength);
  return edit;
}

inline QCheckBox* MakeCheck(QWidget* aParent, const char* aName, const char* aText) {
  auto* box = new QCheckBox(QString::fromUtf8(aText), aParent);
  box->setObjectName(QString::fromLatin1(aName));
  return box;
}

}  // namespace vc::font_properties
