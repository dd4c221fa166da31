/*
 * Checks the taskbar button's progress and the jump list by reading back what each would show or
 * has committed. Progress runs from the application-wide object through its listener, the global
 * module, to the button, whose state, position and maximum are compared with expected values. The
 * jump list gathers its changes and stores a snapshot at each commit, so counting the snapshots
 * tells when an update was really written. The application id belongs to the process, and a new
 * list takes it over, so the test that alters it sets the program's own id again at its end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/global_datamodule.h"
#include "app/taskbar_integration.h"
#include "runtime/gui_applicationprogress.h"

namespace vc {
namespace {

// What the button should show; fPosition and fMax count only when fValue is true.
struct TShown {
  TProgressState fState;
  bool fValue;
  int32_t fPosition;
  int32_t fMax;
};

// Position and maximum are skipped for a state without a value, so the zeros given with
// pbsNoProgress are placeholders and not checked.
void ExpectShown(const TTaskbarProgress& aProgress, const TShown& aShown) {
  EXPECT_EQ(aProgress.ShownState(), aShown.fState);
  EXPECT_EQ(aProgress.ShowsValue(), aShown.fValue);
  if (aShown.fValue) {
    EXPECT_EQ(aProgress.ShownPosition(), aShown.fPosition);
    EXPECT_EQ(aProgress.ShownMax(), aShown.fMax);
  }
}

// The application-wide progress drives the button through the module.
TEST(TaskbarIntegration, TheApplicationProgressShowsOnTheButton) {
  TdmGlobal module;
  TApplicationProgress progress;
  // The module must listen before BeginProgress, or the button would miss the start.
  progress.AddListener(&module);
  const TTaskbarProgress& button = module.TaskbarProgress1();
  ExpectShown(button, {TProgressState::pbsNoProgress, false, 0, 0});

  progress.BeginProgress();
  ExpectShown(button, {TProgressState::pbsNormal, true, 0, 100});
  progress.SetProgress(37);
  ExpectShown(button, {TProgressState::pbsNormal, true, 37, 100});
  // Pause and error change the state alone: position 37 of 100 stays until EndProgress.
  progress.SetProgressState(TApplicationProgressState::apsPause);
  ExpectShown(button, {TProgressState::pbsPaused, true, 37, 100});
  progress.SetProgressState(TApplicationProgressState::apsError);
  ExpectShown(button, {TProgressState::pbsError, true, 37, 100});
  progress.SetProgressState(TApplicationProgressState::apsNormal);
  ExpectShown(button, {TProgressState::pbsNormal, true, 37, 100});
  progress.EndProgress();
  ExpectShown(button, {TProgressState::pbsNoProgress, false, 0, 0});
  progress.RemoveListener(&module);
}

TEST(TaskbarIntegration, TheButtonShowsTheValueOnlyForStatesWithOne) {
  TTaskbarProgress button;
  button.Progress(3, 8);
  ExpectShown(button, {TProgressState::pbsNormal, true, 3, 8});
  button.SetState(TProgressState::pbsIndeterminate);
  EXPECT_FALSE(button.ShowsValue());
  // SetError after the indeterminate state shows a full bar, 100 of 100, and not the earlier 3 of
  // 8.
  button.SetError();
  ExpectShown(button, {TProgressState::pbsError, true, 100, 100});
}

TEST(TaskbarIntegration, CreatingTheModuleWritesTheNewProjectTaskOnce) {
  TdmGlobal module;
  EXPECT_EQ(GetCurrentProcessAppUserModelID(), "Quillmark.Vellumcraft.16");
  const TTaskBarJumpList& list = module.JumpList();
  ASSERT_EQ(list.Commits().size(), 1u);  // one commit for the whole update
  const TJumpListSnapshot& written = list.Commits()[0];
  EXPECT_EQ(written.ApplicationId, "Quillmark.Vellumcraft.16");
  EXPECT_EQ(written.KnownCategories, std::vector<std::string>{"recent"});
  ASSERT_EQ(written.Tasks.size(), 1u);
  EXPECT_EQ(written.Tasks[0].Title, "New project");
  EXPECT_EQ(written.Tasks[0].Arguments, "/newproject");
  EXPECT_EQ(written.Tasks[0].Description, "Start a new Vellumcraft project");
  EXPECT_FALSE(written.Tasks[0].Location.empty());
  EXPECT_EQ(written.Tasks[0].IconLocation, written.Tasks[0].Location);  // the program's own icon
  EXPECT_EQ(written.Tasks[0].IconIndex, 0);
  EXPECT_TRUE(written.Categories.empty());
}

TEST(TaskbarIntegration, OnlyChangesAndTheLastEndUpdateCommit) {
  TTaskBarJumpList list;
  EXPECT_TRUE(list.Supported());
  EXPECT_EQ(list.Tasks().Name(), "<system.tasks>");
  // Setting a value that is already there makes no commit, even outside an update.
  list.SetShowRecent(false);  // its value already
  list.SetShowFrequent(false);
  EXPECT_TRUE(list.Commits().empty());

  list.BeginUpdate();
  list.AddSimpleTask("One", "", "/one");
  list.AddSimpleTask("Two", "", "/two");
  // Updates nest: the inner EndUpdate brings the depth from 2 to 1 and commits nothing, the outer
  // one brings it to 0 and writes both tasks and the category at once.
  list.BeginUpdate();
  list.SetShowFrequent(true);
  list.EndUpdate();
  EXPECT_TRUE(list.Commits().empty());
  list.EndUpdate();
  ASSERT_EQ(list.Commits().size(), 1u);
  EXPECT_EQ(list.Commits()[0].Tasks.size(), 2u);
  EXPECT_EQ(list.Commits()[0].KnownCategories, std::vector<std::string>{"frequent"});

  // Outside an update a real change commits by itself.
  list.SetShowRecent(true);
  ASSERT_EQ(list.Commits().size(), 2u);
  EXPECT_EQ(list.Commits()[1].KnownCategories, (std::vector<std::string>{"frequent", "recent"}));

  TJumpListCategory* fonts = list.Categories().AddCategory("Fonts");
  fonts->AddItem("Serif")->IconLocation = "/icons/serif.png";
  // An empty update commits the category and the icon set before it, as the third snapshot shows.
  list.BeginUpdate();
  list.EndUpdate();
  ASSERT_EQ(list.Commits().size(), 3u);
  ASSERT_EQ(list.Commits()[2].Categories.size(), 1u);
  EXPECT_EQ(list.Commits()[2].Categories[0].first, "Fonts");
  EXPECT_EQ(list.Commits()[2].Categories[0].second[0].IconLocation, "/icons/serif.png");
  EXPECT_EQ(fonts->GetItem(0)->Parent(), fonts);
}

TEST(TaskbarIntegration, TheApplicationIdRoundTrips) {
  // An empty id is refused.
  EXPECT_FALSE(SetCurrentProcessAppUserModelID(""));
  EXPECT_TRUE(SetCurrentProcessAppUserModelID("Quillmark.Test.1"));
  EXPECT_EQ(GetCurrentProcessAppUserModelID(), "Quillmark.Test.1");
  TTaskBarJumpList list;  // takes the process's id
  EXPECT_EQ(list.ApplicationId(), "Quillmark.Test.1");
  EXPECT_TRUE(SetCurrentProcessAppUserModelID(kVellumcraftAppUserModelId));
  EXPECT_EQ(GetCurrentProcessAppUserModelID(), kVellumcraftAppUserModelId);
}

}  // namespace
}  // namespace vc
