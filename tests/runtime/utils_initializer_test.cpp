/*
 * Drives the unit initializer through its states: registering, optionally closed, initialised,
 * finalised. Procedures registered with a core append to gCalls when they are called, so a test
 * can compare the exact sequence of calls with the expected one. The fixture gives each of its
 * tests a new core and brings it to the finalised state afterwards. The unload test builds its own
 * cores because it has to watch their destruction, and the last test runs the program-wide
 * initializer once from start to end.
 */
#include "runtime/utils_initializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/utils_exceptions.h"
#include "runtime/utils_performancemanager.h"

namespace vc {
namespace {

// Calls recorded by the test procedures: "<priority>:<event>".
std::vector<std::string> gCalls;
// Registered procedures are plain functions that receive only the event, so a procedure that needs
// the core has to find it here. Set only while a fixture test runs.
TUnitInitializerCore* gCore = nullptr;

std::string EventName(TInitializerEvent aEvent) {
  switch (aEvent) {
    case TInitializerEvent::ieRegister: return "reg";
    case TInitializerEvent::ieInitialize: return "init";
    case TInitializerEvent::ieFinalize: return "fin";
  }
  // Reached only for a value outside the enumeration; it also gives the function a result on every
  // path.
  return "?";
}

// The priority is a template argument so that each number yields a separate plain function that
// knows its own label. It has to be repeated in the call to Register; nothing ties the two
// together.
template <int Priority>
void Proc(TInitializerEvent aEvent) {
  gCalls.push_back(std::to_string(Priority) + ":" + EventName(aEvent));
}

void Failing(TInitializerEvent aEvent) {
  // Recorded before the throw, so the log shows that the procedure was called although it failed.
  gCalls.push_back("failing:" + EventName(aEvent));
  throw Exception("failure inside a unit");
}

std::string LateRegisterMessage;
void RegistersLate(TInitializerEvent aEvent) {
  if (aEvent != TInitializerEvent::ieInitialize) return;
  // The message is caught and kept here because the core does not let exceptions from procedures
  // out of Initialize, so the test could not see it otherwise.
  try {
    gCore->Register(&Proc<99>, 99);
  } catch (const Exception& e) {
    LateRegisterMessage = e.Message();
  }
}

template <class F>
std::string MessageOf(F aCall) {
  try {
    aCall();
  } catch (const Exception& e) {
    return e.Message();
  }
  // Returned as text so that a missing exception shows up as a readable mismatch in the
  // comparison.
  return "(nothing raised)";
}

class UnitInitializer : public testing::Test {
protected:
  void SetUp() override {
    // The log is global and still holds the calls of earlier tests; fCore needs no reset, as
    // googletest builds a new fixture object for each test.
    gCalls.clear();
    gCore = &fCore;
  }
  void TearDown() override {
    // Leave every core finalised, so its destructor has nothing to report.
    if (fCore.GetState() == TUnitInitializerState::isRegistering ||
        fCore.GetState() == TUnitInitializerState::isRegistrationClosed)
      fCore.Initialize();
    // Deliberately not an else: the step above may just have moved the core to isInitialized.
    if (fCore.GetState() == TUnitInitializerState::isInitialized) fCore.Finalize();
    // Cleared last, because the calls above can still run procedures that use it.
    gCore = nullptr;
  }
  TUnitInitializerCore fCore;
};

TEST_F(UnitInitializer, InitialisesByPriorityAndFinalisesInReverse) {
  // Registered as 9, 0, 4, so neither the order of registration nor its reverse would give the
  // expected sequence.
  fCore.Register(&Proc<9>, 9);
  fCore.Register(&Proc<0>, 0);
  fCore.Register(&Proc<4>, 4);
  EXPECT_TRUE(gCalls.empty()) << "registering calls nothing";
  fCore.Initialize();
  EXPECT_EQ(fCore.GetState(), TUnitInitializerState::isInitialized);
  fCore.Finalize();
  EXPECT_EQ(fCore.GetState(), TUnitInitializerState::isFinalized);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"0:init", "4:init", "9:init", "9:fin", "4:fin", "0:fin"}));
}

TEST_F(UnitInitializer, FailingProcedureDoesNotStopTheOthers) {
  fCore.Register(&Proc<1>, 1);
  fCore.Register(&Failing, 2);
  fCore.Register(&Proc<3>, 3);
  EXPECT_NO_THROW(fCore.Initialize());
  EXPECT_EQ(fCore.GetState(), TUnitInitializerState::isInitialized);
  EXPECT_NO_THROW(fCore.Finalize());
  EXPECT_EQ(fCore.GetState(), TUnitInitializerState::isFinalized);
  // The procedure that failed at start-up is still finalised, in its normal place between 3 and 1.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:init", "failing:init", "3:init", "3:fin", "failing:fin", "1:fin"}));
}

TEST_F(UnitInitializer, StateErrors) {
  const std::string tooLate =
      "TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"";
  const std::string notInitialized = "TUnitInitializer.Finalize : State != initialized!";

  // A refused Finalize leaves the state alone: registering still works right after it.
  EXPECT_EQ(MessageOf([&] { fCore.Finalize(); }), notInitialized);

  // Registering while Initialize runs is too late and changes nothing.
  fCore.Register(&RegistersLate, 5);
  fCore.Initialize();
  EXPECT_EQ(LateRegisterMessage, tooLate);
  // Still one entry: the procedure with priority 99 was refused and not added.
  EXPECT_EQ(fCore.GetList().size(), 1u);
  EXPECT_EQ(MessageOf([&] { fCore.Register(&Proc<7>, 7); }), tooLate);
  EXPECT_EQ(fCore.GetList().size(), 1u);

  EXPECT_EQ(MessageOf([&] { fCore.Initialize(); }), "TUnitInitializer.Initialize : Already initialized!\"");
  EXPECT_EQ(MessageOf([&] { fCore.RegisterDone(); }), "TUnitInitializer.RegisterDone : Invalid State Change!\"");
  fCore.Finalize();
  // The finalised state is an end state: neither Finalize nor Initialize is accepted again.
  EXPECT_EQ(MessageOf([&] { fCore.Finalize(); }), notInitialized);
  EXPECT_EQ(MessageOf([&] { fCore.Initialize(); }), "TUnitInitializer.Initialize : Already initialized!\"");
}

TEST_F(UnitInitializer, RegisterDoneClosesRegistrationButAllowsInitialize) {
  fCore.Register(&Proc<1>, 1);
  fCore.RegisterDone();
  EXPECT_EQ(fCore.GetState(), TUnitInitializerState::isRegistrationClosed);
  EXPECT_THROW(fCore.Register(&Proc<2>, 2), Exception);
  EXPECT_THROW(fCore.RegisterDone(), Exception);
  fCore.Initialize();
  // Priority 2 is absent because its registration was refused. Finalisation only happens in
  // TearDown, so no "1:fin" appears yet.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"1:init"}));
}

std::vector<std::string> gMisuses;
void RecordMisuse(const std::string& aMessage) { gMisuses.push_back(aMessage); }

TEST(UnitInitializerUnload, UnfinishedStateIsReportedNotRaised) {
  gMisuses.clear();
  SetInitializerMisuseHandler(&RecordMisuse);
  {
    TUnitInitializerCore unused;  // nothing registered, never started: nothing to report
  }
  EXPECT_TRUE(gMisuses.empty());

  // Capturing has to start before the block, since the message is written by the destructor at its
  // closing brace.
  testing::internal::CaptureStderr();
  {
    TUnitInitializerCore core;
    core.Register(&Proc<1>, 1);
    core.Initialize();
  }  // destroyed while initialised
  const std::string err = testing::internal::GetCapturedStderr();
  // Removes the handler, which is shared by the process, so that cores destroyed later do not add
  // to gMisuses.
  SetInitializerMisuseHandler(nullptr);
  // The same message goes to both places; only the stderr text ends with a line break.
  EXPECT_EQ(err, "TUnitInitializer.Destroy : State != finalized\n");
  EXPECT_EQ(gMisuses, (std::vector<std::string>{"TUnitInitializer.Destroy : State != finalized"}));
}

// The program-wide initializer with the runtime's own registrations: the one
// test that drives it, from start-up to shut-down.
TEST(UnitInitializerProgram, RuntimeUnitsRunThroughStartupAndShutdown) {
  // The program-wide states run one way only, so the test stops here if something has already
  // started them.
  ASSERT_EQ(TUnitInitializer::GetState(), TUnitInitializerState::isRegistering);
  RegisterRuntimeUnits();
  bool perfRegistered = false;
  for (const TInitializerEntry& e : TUnitInitializer::GetList())
    if (e.fProc == &PerformanceManagerInitializer && e.fPriority == 2) perfRegistered = true;
  EXPECT_TRUE(perfRegistered);
  TUnitInitializer::Initialize();
  EXPECT_EQ(TUnitInitializer::GetState(), TUnitInitializerState::isInitialized);
  TUnitInitializer::Finalize();
  EXPECT_EQ(TUnitInitializer::GetState(), TUnitInitializerState::isFinalized);
  // The performance manager was never used: its finalisation found nothing.
  EXPECT_EQ(TPerformanceManager::GetState(), TSingletonState::ssNone);
}

}  // namespace
}  // namespace vc
