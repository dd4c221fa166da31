// Frames: translated once under their own class name wherever they are
// nested, listening to language switches from their first polish to their
// destruction.

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "runtime/kbl_language_manager.h"
#include "runtime/qt/kbl_language_manager_qt.h"
#include "runtime/qt/vcl_forms_qmbase.h"

namespace vc {
namespace {

class TInnerFrame : public TQMBaseFrame {
public:
  explicit TInnerFrame(QWidget* aParent = nullptr) : TQMBaseFrame(aParent) {
    lblInner = new QLabel("Inner", this);
    lblInner->setObjectName("lblInner");
  }
  void LanguageChanged(const std::string& aLanguage) override { changes.push_back(aLanguage); }
  QLabel* lblInner;
  std::vector<std::string> changes;
};

class TOuterFrame : public TQMBaseFrame {
public:
  explicit TOuterFrame(QWidget* aParent = nullptr) : TQMBaseFrame(aParent) {
    auto* layout = new QVBoxLayout(this);
    lblOuter = new QLabel("Outer", this);
    lblOuter->setObjectName("lblOuter");
    inner = new TInnerFrame(this);
    layout->addWidget(lblOuter);
    layout->addWidget(inner);
  }
  QLabel* lblOuter;
  TInnerFrame* inner;
};

class TFrameHostForm : public TQMBaseDialog {
public:
  TFrameHostForm() {
    auto* layout = new QVBoxLayout(this);
    outer = new TOuterFrame(this);
    layout->addWidget(outer);
  }
  TOuterFrame* outer;
};

class BaseFrame : public ::testing::Test {
protected:
  void TearDown() override { LanguageManager().TrySetLang("en"); }
};

TEST_F(BaseFrame, NestedFrameTranslatedOnceUnderItsOwnName) {
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  TFrameHostForm form;
  form.show();
  TInnerFrame* inner = form.outer->inner;
  EXPECT_EQ(form.outer->lblOuter->text(), "Au\xC3\x9F" "en");
  // "Frames.InnerFrame", not the path through the outer frame.
  EXPECT_EQ(inner->lblInner->text(), "Innen");
  EXPECT_TRUE(form.outer->Subscribed());
  EXPECT_TRUE(inner->Subscribed());
  EXPECT_TRUE(LanguageManager().IsSubscribed(inner));
  // A second request in the same pass translates nothing again.
  inner->lblInner->setText("typed");
  inner->Localize();
  form.outer->Localize();
  EXPECT_EQ(inner->lblInner->text(), "typed");
  EXPECT_TRUE(inner->changes.empty());

  // Each switch translates it again and tells it once.
  ASSERT_TRUE(LanguageManager().TrySetLang("en"));
  EXPECT_EQ(inner->changes, (std::vector<std::string>{"en"}));
  EXPECT_EQ(form.outer->lblOuter->text(), "Outer");
  ASSERT_TRUE(LanguageManager().TrySetLang("de"));
  EXPECT_EQ(inner->changes, (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(inner->lblInner->text(), "Innen");
}

TEST_F(BaseFrame, DestroyedFrameLeavesNoListener) {
  auto frame = std::make_unique<TInnerFrame>();
  const void* address = frame.get();
  EXPECT_FALSE(frame->Subscribed());  // nothing happens in the constructor
  frame->ensurePolished();
  EXPECT_TRUE(frame->Subscribed());
  EXPECT_TRUE(LanguageManager().IsSubscribed(address));
  frame.reset();
  EXPECT_FALSE(LanguageManager().IsSubscribed(address));
  EXPECT_FALSE(TFormLocalizer::Instance().IsLocalized(static_cast<const QObject*>(address)));
  // A switch afterwards reaches no freed frame (the sanitizer would report
  // a call into it).
  EXPECT_TRUE(LanguageManager().TrySetLang("de"));

  // A frame never polished never subscribed.
  auto unpolished = std::make_unique<TInnerFrame>();
  const void* unpolishedAddress = unpolished.get();
  unpolished.reset();
  EXPECT_FALSE(LanguageManager().IsSubscribed(unpolishedAddress));
}

}  // namespace
}  // namespace vc
