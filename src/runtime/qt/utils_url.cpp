/*
 * ExternalAddressOf decides whether a text is a web address; OpenExternalAddress acts on that
 * answer and takes an invalid QUrl as a refusal.
 */
#include "runtime/qt/utils_url.h"

#include <QDesktopServices>
#include <QUrl>

#include "runtime/kbl_dialogs.h"
#include "runtime/kbl_language_manager.h"
#include "runtime/utils_numbers.h"

namespace vc {

namespace {
const TSnippetRec UtilsUrlCannotOpen{"UtilsUrl.CannotOpen", "The address %s cannot be opened."};
}  // namespace

QUrl ExternalAddressOf(const std::string& aText) {
  const QString text = QString::fromStdString(Trim(aText));
  if (text.isEmpty()) return {};
  // fromUserInput can also yield other schemes, such as file for an absolute path, hence the
  // checks below.
  const QUrl url = QUrl::fromUserInput(text);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty())
    return {};
  return url;
}

bool OpenExternalAddress(const std::string& aText) {
  // Blank text must leave before the lookup, which would return an invalid QUrl and so bring up
  // the error message.
  if (Trim(aText).empty()) return false;
  const QUrl url = ExternalAddressOf(aText);
  if (!url.isValid()) {
    MessageDlgTranslated(TranslateSnippetFmt(UtilsUrlCannotOpen, {Trim(aText)}), TMsgDlgType::mtError,
                         {TMsgDlgBtn::mbOK});
    return false;
  }
  return QDesktopServices::openUrl(url);
}

}  // namespace vc
