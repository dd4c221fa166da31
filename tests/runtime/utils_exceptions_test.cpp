#include "runtime/utils_exceptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vc {
namespace {

VC_DECLARE_EXCEPTION(ETestParserException, Exception)

// Records what reaches its hooks.
class TRecording : public TObjectEx {
public:
  bool CheckCondition(bool aCondition, const std::string& aText) const override {
    fChecks.push_back(aText);
    return aCondition;
  }
  void LogError(const std::string& aText) const override { fErrors.push_back(aText); }
  [[noreturn]] void ParserFailure() const { RaiseClassError<ETestParserException>("Unexpected EOF"); }
  // An inherited method raising: the class of the object decides what.
  [[noreturn]] void Fail() const { RaiseError("failed %d times", {3}); }

  mutable std::vector<std::string> fChecks;
  mutable std::vector<std::string> fErrors;
};

class TWriterLike : public TRecording {
  VC_EXCEPTION_CLASS(EWriteException)
};

TEST(ObjectEx, EqualsAndToStringAreSignalledMisuses) {
  TRecording obj, other;
  EXPECT_FALSE(obj.Equals(&obj));
  EXPECT_FALSE(obj.Equals(&other));
  EXPECT_EQ(obj.ToString(), "");
  EXPECT_EQ(obj.fChecks, (std::vector<std::string>{
                             "TObjectEx.Equals -> This is probably not what you are looking for!",
                             "TObjectEx.Equals -> This is probably not what you are looking for!",
                             "TObjectEx.ToString -> This is probably not what you are looking for!"}));
  // The base checks return the condition and never raise.
  TObjectEx plain;
  EXPECT_FALSE(plain.Equals(&plain));
  EXPECT_TRUE(plain.CheckCondition(true, "%d", {"misfit"}));
  EXPECT_FALSE(plain.CheckCondition(false, "text"));
}

TEST(ObjectEx, RaiseErrorUsesTheClassesExceptionClass) {
  TRecording base;
  TWriterLike writer;
  try {
    writer.RaiseError("plain message");
    FAIL();
  } catch (const EWriteException& e) {
    EXPECT_EQ(e.Message(), "plain message");
  }
  // A format that does not fit its arguments gives SafeFormat's diagnostic
  // as the message, not a format error.
  try {
    writer.RaiseError("%d of %s", {"seven", 7});
    FAIL();
  } catch (const EWriteException& e) {
    EXPECT_EQ(e.Message().rfind("Format raised an EConvertError exception for %d of %s Message: ", 0), 0u)
        << e.Message();
  }
  // Dispatch follows the object's class, also from inherited methods.
  EXPECT_THROW(writer.Fail(), EWriteException);
  try {
    base.Fail();
    FAIL();
  } catch (const EWriteException&) {
    FAIL() << "the base class raises its own class";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "failed 3 times");
  }
  // Class-level, without an object.
  EXPECT_THROW(TObjectEx::RaiseErrorOf<TWriterLike>("x"), EWriteException);
  try {
    TObjectEx::RaiseErrorOf<TWriterLike>("%s=%d", {"a", 1});
  } catch (const EWriteException& e) {
    EXPECT_EQ(e.Message(), "a=1");
  }
}

class N : public TRecording {
  VC_EXCEPTION_CLASS(EWriteException)
};

TEST(ObjectEx, RaiseClassErrorLogsThenRaisesTheGivenClass) {
  N n;
  try {
    n.ParserFailure();
    FAIL();
  } catch (const ETestParserException& e) {
    EXPECT_EQ(e.Message(), "N.Unexpected EOF");
  }
  EXPECT_EQ(n.fErrors, (std::vector<std::string>{"N.Unexpected EOF"}));
}

// A stand-in log collector: numbers tags from 1000 in order of first
// registration, and records every registration and command.
std::map<std::string, int> gTags;
std::vector<std::string> gRegistrations;
std::vector<std::string> gCommands;
int RegTag(const std::string& aName) {
  gRegistrations.push_back(aName);
  auto it = gTags.find(aName);
  if (it != gTags.end()) return it->second;
  const int tag = 1000 + static_cast<int>(gTags.size());
  gTags[aName] = tag;
  return tag;
}
void Command(const std::string& aText, int aTag) { gCommands.push_back(aText + "@" + std::to_string(aTag)); }

class TOwnTag : public TObjectEx {
  VC_LOG_TAG("TOwnTag")
};
class TOtherPlain : public TObjectEx {};

TEST(ObjectEx, LogTagsReachTheLogCollectorAndAreCachedPerClass) {
  gTags.clear();
  gRegistrations.clear();
  gCommands.clear();
  TObjectEx plain;
  TOwnTag own;
  // Without a log collector nothing is numbered, and nothing is cached.
  SetLogCollectorHooks(nullptr, nullptr);
  EXPECT_EQ(own.GetLogTag(), 0);
  own.LogCommand("lost", 5);

  SetLogCollectorHooks(&RegTag, &Command);
  const int ownTag = own.GetLogTag();
  const int defaultTag = plain.GetLogTag();
  EXPECT_NE(ownTag, defaultTag);
  EXPECT_EQ(gTags.at("TOwnTag"), ownTag);
  EXPECT_EQ(gTags.at("Default"), defaultTag);
  // Every class without its own tag shares "Default"; each is registered once.
  TOtherPlain other;
  EXPECT_EQ(other.GetLogTag(), defaultTag);
  EXPECT_EQ(own.GetLogTag(), ownTag);
  EXPECT_EQ(gRegistrations, (std::vector<std::string>{"TOwnTag", "Default"}));
  const int extra = plain.RegLogTag("Extra");
  EXPECT_EQ(extra, gTags.at("Extra"));

  own.LogCommand("CleanUp", 7);
  EXPECT_EQ(gCommands, (std::vector<std::string>{"CleanUp@7"}));
  SetLogCollectorHooks(nullptr, nullptr);
}

struct IShape {
  virtual ~IShape() = default;
  virtual int Corners() const = 0;
};
struct IUnrelated {
  virtual ~IUnrelated() = default;
};
class TSquareController : public TIObjectExNonRef, public IShape {
public:
  int Corners() const override { return 4; }
};

TEST(ObjectEx, NonRefObjectIgnoresReferenceCounting) {
  TSquareController obj;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(obj.AddRef(), -1);
    EXPECT_EQ(obj.Release(), -1);
    EXPECT_EQ(obj.Release(), -1);
  }
  IShape* shape = nullptr;
  EXPECT_EQ(obj.QueryInterface(shape), S_OK);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Corners(), 4);  // still alive after all the releases
  IUnrelated* unrelated = reinterpret_cast<IUnrelated*>(&obj);
  EXPECT_EQ(obj.QueryInterface(unrelated), E_NOINTERFACE);
  EXPECT_EQ(unrelated, nullptr);
  EXPECT_EQ(E_NOINTERFACE, static_cast<int32_t>(0x80004002u));
}

}  // namespace
}  // namespace vc
