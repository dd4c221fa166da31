#pragma once
// "Edit Naming Field": a modal multi-line text editor with "&Load...",
// "&Save..." and "Fix Line Breaks". The options dialog opens it for a
// default naming text; the glyph window opens it captioned "Edit SVG", with
// SVG file filters, on a glyph's SVG document.
//
// Caller order: create, SetCaption (optional), SetFileFilters (optional),
// SetText, exec(); on mrOk read Text(). The text keeps its exact line
// breaks (see TNamingTextEdit). Escape cancels.

#include <QStringList>

#include <string>

#include "runtime/qt/vcl_forms_qmbase.h"

class QFileDialog;
class QPushButton;

namespace vc {

class TAppSettings;
class TNamingTextEdit;

class TAdvancedEditForm : public TQMBaseDialog {
public:
  explicit TAdvancedEditForm(QWidget* aOwner = nullptr);

  // The caption, kept over the form's own (also after a language switch).
  void SetCaption(const std::string& aCaption);
  // The filters of both file dialogs in Qt's form ("SVG Files (*.svg)") and
  // the suffix a saved file gets when none is typed.
  void SetFileFilters(const QStringList& aFilters, const QString& aDefaultSuffix);
  // The text with its exact line breaks (UTF-8).
  std::string Text() const;
  void SetText(const std::string& aText);

  // Start folder of "&Load..." (OpenDialogInitialDirNamingField); not
  // owned, may stay null (the folder is then not remembered).
  TAppSettings* AppSettings = nullptr;

  TNamingTextEdit* Memo;
  QPushButton* btnLoad;
  QPushButton* btnSave;
  QPushButton* btnFixLineBreaks;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QFileDialog* OpenDialog;
  QFileDialog* SaveDialog;

  // Escape and the close box give mrCancel.
  void reject() override;

  // What "&Load..." does after the open dialog: the file's text replaces
  // the memo's; a failure is reported and leaves the memo as it was.
  bool LoadFromFile(const std::string& aFileName);

  void LanguageChanged(const std::string& aLang) override;

protected:
  void showEvent(QShowEvent* aEvent) override;

private:
  std::string fCaption;

  void UpdateControls();
};

}  // namespace vc
