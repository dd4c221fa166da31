// Optical kerning with the real optical metrics on DejaVu Sans against the
// font's own kerning as HarfBuzz applies it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "designer/qt/auto_kern_unit.h"
#include "layout/lookups/otlf_gpos_pair.h"
#include "layout/otlf_featureset.h"
#include "layout/otlf_featureset_lookups.h"
#include "layout/otlf_glyphclass.h"
#include "layout/otlf_gposvalues.h"
#include "support/oracle.h"
#include "support/requires.h"
#include "tools_qt/auto_metrics_test_support.h"

namespace vc::testing {
namespace {

// ---------------------------------------------------------------- real metrics

// The worker with TOpticalMetrics on DejaVu Sans (its ASCII letters) at factor 25 (no
// exclusions, no trim) against the font's own kerning: of the letter pairs
// HarfBuzz kerns by at least 0.02 em, at least 80 % get a kern of the same
// sign.
TEST(OpticalKerningReal, DejaVuKernsAgreeInSignWithTheFont) {
  VC_REQUIRE_FILE("/usr/bin/hb-shape");
  // The ASCII letters of the font (the whole font measures for minutes
  // under the sanitizers; the bench times it).
  TFontContainer& font = *SharedFont(kDejaVuSans, Join({Range('A', 'Z'), Range('a', 'z')}),
                                     "latin");
  auto set = std::make_unique<TOpenTypeFeatureSet>(&font);
  TOpticalKerningOptions options;
  options.OpticalFactor = 25;
  TOpticalMetrics optical(font, font.FontMasters().DefaultMaster());
  SetUpOpticalKerningMetrics(optical, options);
  TOpticalKerningMetrics metrics(optical);
  std::unique_ptr<TAbstractFeatureSetLookup> lookup = TGPOSPairLookup::New(set.get());
  lookup->AddSubTable();
  {
    TOpticalKerningThread worker;
    worker.OpticalMetrics = &metrics;
    worker.Lookup = lookup.get();
    worker.RunHere();
    worker.TakeResult(*set);
  }

  // Our kern of a character pair: the pair of the classes holding them.
  std::map<const TGlyphContainer*, TGlyphClass*> left, right;
  std::map<std::pair<TGlyphClass*, TGlyphClass*>, int> kerns;
  for (TGPOSPair* p : dynamic_cast<TGPOSPairLookupSub*>(lookup->SubTables()[0])->Items()) {
    for (int32_t i = 0; i < p->ClassFirst()->Glyphs().Count(); ++i) left[p->ClassFirst()->Glyphs()[i]] = p->ClassFirst();
    for (int32_t i = 0; i < p->ClassSecond()->Glyphs().Count(); ++i)
      right[p->ClassSecond()->Glyphs()[i]] = p->ClassSecond();
    kerns[{p->ClassFirst(), p->ClassSecond()}] = p->LayersFirst().DefaultMaster()->Value().XAdvance();
  }
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  for (char c = 'a'; c <= 'z'; ++c) letters += c;
  const TOracleResult hb = RunOracle("designer_qt/oracle/hb_pair_kerns.py", {kDejaVuSans, letters});
  ASSERT_EQ(hb.Status, 0);
  const int upm = font.GlobalMetrics().fUnitsPerEm;
  int considered = 0, agreeing = 0;
  for (const std::string& line : hb.Lines()) {
    std::istringstream in(line);
    int a = 0, b = 0, k = 0;
    in >> a >> b >> k;
    if (std::abs(k) < 0.02 * upm) continue;
    ++considered;
    TGlyphContainer *l = nullptr, *r = nullptr;
    font.GlyphByCodepoint(a, l);
    font.GlyphByCodepoint(b, r);
    const auto kern = kerns.find({left[l], right[r]});
    const int ours = kern == kerns.end() ? 0 : kern->second;
    agreeing += (ours < 0) == (k < 0) && ours != 0;
  }
  ASSERT_GT(considered, 50);
  const double rate = 100.0 * agreeing / considered;
  RecordProperty("SignAgreementPercent", std::to_string(rate));
  std::printf("optical kerning sign agreement on DejaVu Sans: %d of %d pairs (%.1f %%)\n", agreeing, considered, rate);
  EXPECT_GE(rate, 80.0);
}

}  // namespace
}  // namespace vc::testing
