/*
 * Checks the base behaviour of a feature set: nested update brackets, reporting of failed
 * conditions, and assignment. TRecordingSet overrides the virtual hooks and counts or stores each
 * call, so the tests can see when a recount, a renumbering or a clear happens. Changes made
 * between BeginUpdate and EndUpdate are gathered into one recount at the outermost end, and
 * assignment opens a bracket of its own.
 */
#include "layout/otlf_featureset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vc {
namespace {

// A feature set that records what its walks are asked to do and what it
// reports through the check hook.
class TRecordingSet : public TOpenTypeFeatureSet {
public:
  using TOpenTypeFeatureSet::TOpenTypeFeatureSet;
  using TOpenTypeFeatureSet::CheckCondition;

  int fRecounts = 0;
  int fRebuilds = 0;
  bool fRebuildRaises = false;
  std::vector<bool> fClears;
  // Mutable because the check hooks that fill it are const.
  mutable std::vector<std::string> fReports;

  void UpdateReferenceCounters() override {
    ++fRecounts;
    TOpenTypeFeatureSet::UpdateReferenceCounters();
  }
  void RebuildIds() override {
    ++fRebuilds;
    // Lets a test make an assignment fail midway, since assigning renumbers the source first.
    if (fRebuildRaises) throw EFeatureSetException("damaged source");
  }
  // Records the call without passing it on, so the content is not cleared.
  void Clear(bool aFull) override { fClears.push_back(aFull); }
  bool CheckCondition(bool aCondition, const std::string& aText) const override {
    if (!aCondition) fReports.push_back(aText);
    // The condition is handed back unchanged, so the caller still takes its own path for a failed
    // check.
    return aCondition;
  }

protected:
  bool CheckConditionFmt(bool aCondition, const std::string& aFormat, const TVarRecs& aArgs) const override {
    if (!aCondition) fReports.push_back(Format(aFormat, aArgs));
    return aCondition;
  }
};

TEST(FeatureSetRoot, BelongsToItsFontContainer) {
  alignas(16) static unsigned char storage[16];
  // No container is ever constructed here; the address alone matters, so the set must not read
  // through it.
  auto* font = reinterpret_cast<TFontContainer*>(storage);
  TOpenTypeFeatureSet set(font);
  EXPECT_EQ(set.FontContainer(), font);
  EXPECT_EQ(set.UpdateCount(), 0);
}

TEST(FeatureSetRoot, RaisesItsOwnExceptionClass) {
  TOpenTypeFeatureSet set(nullptr);
  try {
    set.RaiseError("Unsupported Lookup type \"%d\"", {9});
    FAIL() << "no exception";
  } catch (const EFeatureSetException& e) {
    EXPECT_EQ(e.Message(), "Unsupported Lookup type \"9\"");
    EXPECT_STREQ(e.ClassName(), "EFeatureSetException");
  }
}

TEST(FeatureSetRoot, BracketsNestAndRecountOnceAtTheOutermostEnd) {
  TRecordingSet set(nullptr);
  set.Changed();
  // Outside a bracket a change recounts at once.
  EXPECT_EQ(set.fRecounts, 1);
  set.BeginUpdate();
  set.BeginUpdate();
  set.Changed();
  set.Changed();
  EXPECT_EQ(set.UpdateCount(), 2);
  set.EndUpdate();
  // The inner end lowers the depth from 2 to 1 and must not recount yet.
  EXPECT_EQ(set.fRecounts, 1);
  set.EndUpdate();
  EXPECT_EQ(set.fRecounts, 2);
  EXPECT_EQ(set.UpdateCount(), 0);
  EXPECT_TRUE(set.fReports.empty());
}

TEST(FeatureSetRoot, UnpairedEndUpdateIsReportedAndKeepsTheDepthAtZero) {
  TRecordingSet set(nullptr);
  set.EndUpdate();
  EXPECT_EQ(set.fReports, std::vector<std::string>{"EndUpdate without BeginUpdate!"});
  EXPECT_EQ(set.UpdateCount(), 0);
  // The unpaired call still recounts, but the depth must not fall to -1, or the next BeginUpdate
  // would only bring it back to 0.
  EXPECT_EQ(set.fRecounts, 1);
  // The next bracket still holds the recount back until it closes.
  set.BeginUpdate();
  set.Changed();
  EXPECT_EQ(set.fRecounts, 1);
  set.EndUpdate();
  EXPECT_EQ(set.fRecounts, 2);
}

TEST(FeatureSetRoot, GuardClosesTheBracketWhenAnEditRaises) {
  TRecordingSet set(nullptr);
  try {
    TFeatureSetUpdate outer(set);
    TFeatureSetUpdate inner(set);
    EXPECT_EQ(set.UpdateCount(), 2);
    throw std::runtime_error("edit failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(set.UpdateCount(), 0);
  // Changed was not called, so closing the outermost bracket recounts by itself.
  EXPECT_EQ(set.fRecounts, 1);
}

TEST(FeatureSetRoot, AssignRenumbersTheSourceInsideOneBracket) {
  TRecordingSet source(nullptr);
  TRecordingSet dest(nullptr);
  dest.AssignVL14(source);
  EXPECT_EQ(source.fRebuilds, 1);
  EXPECT_EQ(dest.fRebuilds, 0);
  EXPECT_EQ(dest.fRecounts, 1);
  // A successful assignment does not go through Clear; the failure path does.
  EXPECT_TRUE(dest.fClears.empty());
  EXPECT_EQ(dest.UpdateCount(), 0);

  // A set assigned to itself stays as it is.
  dest.AssignVL14(dest);
  EXPECT_EQ(dest.fRebuilds, 0);
  EXPECT_EQ(dest.fRecounts, 1);
}

TEST(FeatureSetRoot, FailedAssignEmptiesTheSetAndClosesTheBracket) {
  TRecordingSet source(nullptr);
  source.fRebuildRaises = true;
  TRecordingSet dest(nullptr);
  dest.BeginUpdate();
  EXPECT_THROW(dest.AssignVL14(source), EFeatureSetException);
  EXPECT_EQ(dest.fClears, std::vector<bool>{true});
  EXPECT_EQ(dest.UpdateCount(), 1) << "only the assignment's own bracket is closed";
  dest.EndUpdate();
  // The failed assignment was nested in the test's bracket, so its recount waited until now.
  EXPECT_EQ(dest.fRecounts, 1);
}

TEST(FeatureSetRoot, LoadingBinaryTablesThroughTheSetIsReported) {
  TRecordingSet set(nullptr);
  TOpenTypeFeatureFontStream stream;
  stream.WriteBuffer("GSUB", 4);
  stream.SetPosition(0);
  set.DoLoadFromFontStream(stream);
  EXPECT_EQ(set.fReports, std::vector<std::string>{"DoLoadFromFontStream not implemented in \"TRecordingSet\""});
  // The table bytes must stay unread.
  EXPECT_EQ(stream.Position(), 0);
  EXPECT_EQ(set.fRecounts, 0);
}

}  // namespace
}  // namespace vc
