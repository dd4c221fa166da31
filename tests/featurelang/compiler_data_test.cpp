#include <gtest/gtest.h>

#include <memory>

#include "featurelang/framework/otlf_compiler_utils.h"
#include "featurelang/framework/tokenizer_parser.h"
#include "layout/lookups/otlf_gsub_single.h"
#include "layout/otlf_featureset.h"
#include "support/test_language.h"

namespace vc {
namespace {

using test::TTestToken;
using TData = TCompilerData<TTestToken>;

TData* DataOf(const TObjectExData& aObject) { return dynamic_cast<TData*>(aObject.UserData()); }

TEST(CompilerData, AttachMoveAndDetachKeepObjectsAndRegistryInStep) {
  TOpenTypeFeatureSet set(nullptr);
  TTestToken ref(3, 1), decl(9, 5);
  auto placeholder = std::make_unique<TCompilerLookup>(&set);
  auto lookup = std::make_unique<TGSUBSingleLookup>(&set);
  auto other = std::make_unique<TGSUBSingleLookup>(&set);
  TCompilerDataRegistry registry;

  TData* data = registry.Attach(placeholder.get(), &ref, TCompilerDataState::udsReference);
  EXPECT_EQ(DataOf(*placeholder), data);
  EXPECT_EQ(data->RefToken(), &ref);
  EXPECT_EQ(data->DeclToken(), nullptr);
  EXPECT_EQ(data->SetObject(), placeholder.get());
  data->SetDeclToken(&decl);
  TData* declared = registry.Attach(other.get(), &decl, TCompilerDataState::udsDeclared);
  EXPECT_EQ(declared->DeclToken(), &decl);
  EXPECT_EQ(declared->RefToken(), nullptr);
  EXPECT_EQ(registry.Count(), 2);

  try {
    registry.Attach(other.get(), &ref, TCompilerDataState::udsReference);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Object already has userdata assigned! Assigning it again will cause a memory leak!");
  }
  EXPECT_EQ(DataOf(*other), declared);

  // Moving to the concrete lookup keeps both tokens and names the new owner.
  auto* moved = registry.Move(placeholder.get(), lookup.get());
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(placeholder->UserData(), nullptr);
  EXPECT_EQ(moved->BaseRefToken(), &ref);
  EXPECT_EQ(DataOf(*lookup)->RefToken(), &ref);
  EXPECT_EQ(moved->BaseDeclToken(), &decl);
  EXPECT_EQ(moved->SetObject(), lookup.get());
  EXPECT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.Move(placeholder.get(), other.get()), nullptr);

  // An object freed with its data leaves the registry.
  placeholder.reset();
  other.reset();
  EXPECT_EQ(registry.Count(), 1);
  registry.DetachAll();
  EXPECT_EQ(lookup->UserData(), nullptr);
  EXPECT_EQ(registry.Count(), 0);
}

TEST(CompilerData, AFinishedCompileLeavesNoDataOnTheObjects) {
  TOpenTypeFeatureSet set(nullptr);
  auto lookup = std::make_unique<TGSUBSingleLookup>(&set);
  {
    TTestToken token(1, 1);
    TCompilerDataRegistry registry;
    registry.Attach(lookup.get(), &token, TCompilerDataState::udsDeclared);
  }
  EXPECT_EQ(lookup->UserData(), nullptr);
}

}  // namespace
}  // namespace vc
