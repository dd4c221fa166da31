#pragma once
// Message dialogs with translated button captions, callable from engine code.
//
// The engine only knows the kinds of dialogs and buttons; the user interface
// installs the function that shows them (runtime/qt/kbl_dialogs_qt.h does so
// for the Qt user interface). Without one, a message goes to standard error
// and the dialog answers mrNone.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace vc {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The message-dialog button kinds, in the order their captions are listed.
enum class TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
constexpr int kMsgDlgBtnCount = 12;

// A set of button kinds: bit n for the n-th kind.
class TMsgDlgButtons {
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> aButtons) {
    for (TMsgDlgBtn b : aButtons) fBits = static_cast<uint16_t>(fBits | Bit(b));
  }
  static constexpr TMsgDlgButtons FromMask(uint16_t aMask) {
    TMsgDlgButtons r;
    r.fBits = aMask & 0x0FFF;
    return r;
  }
  constexpr bool Contains(TMsgDlgBtn aButton) const { return (fBits & Bit(aButton)) != 0; }
  constexpr uint16_t Mask() const { return fBits; }
  constexpr bool operator==(const TMsgDlgButtons&) const = default;

private:
  static constexpr uint16_t Bit(TMsgDlgBtn b) { return static_cast<uint16_t>(1u << static_cast<int>(b)); }
  uint16_t fBits = 0;
};

// Modal results with the framework's numbering (mrYes is 6).
enum TModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrHelp = 9, mrTryAgain = 10, mrContinue = 11, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// The modal result a button of that kind gives.
int ModalResultOfButton(TMsgDlgBtn aButton);

// The button that is the default of a dialog with these buttons: OK when
// present, else Yes when present, else Retry (whether present or not).
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons aButtons);

using TMessageDlgFunction =
    std::function<int(const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons, int aHelpContext)>;

// Installs the user interface's dialog; an empty function uninstalls it.
void SetMessageDlgFunction(TMessageDlgFunction aFunction);
bool HasMessageDlgFunction();

// Shows a modal message dialog whose buttons carry the translated captions of
// the language manager and returns the modal result of the pressed button.
int MessageDlgTranslated(const std::string& aMessage, TMsgDlgType aType, TMsgDlgButtons aButtons,
                         int aHelpContext = 0);

// An error message with an OK button.
int ShowErrorMessage(const std::string& aMessage);

// A one-line text query: the caption and prompt translated by the caller,
// aValue the proposal on entry and the text as entered on OK (untouched on
// Cancel). True on OK. Without an installed function it answers false.
using TInputQueryFunction =
    std::function<bool(const std::string& aCaption, const std::string& aPrompt, std::string& aValue)>;
void SetInputQueryFunction(TInputQueryFunction aFunction);
bool InputQueryTranslated(const std::string& aCaption, const std::string& aPrompt, std::string& aValue);

}  // namespace vc
