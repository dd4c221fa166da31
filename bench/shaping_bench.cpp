// Shaping throughput in layout mode: DejaVu Sans on 1.67 MB of Latin text
// (/usr/share/common-licenses, repeated) and Noto Naskh Arabic (the
// preview's common Arabic face) on 1 MB of Arabic text, one glyph run per
// line (ClearAndInit, AddString, Prepare, ApplyToRun per segment); Noto
// Sans CJK JP on a Japanese paragraph of 351 characters and Noto Nastaliq
// Urdu on an Urdu one, each repeated as its own lines. The peer
// is HarfBuzz's library in this process on the same lines with the same
// feature list, less the joining forms it applies by joining
// (hb_buffer_add_utf8, hb_buffer_guess_segment_properties, hb_shape),
// nothing written out on either side. The two sides alternate
// which runs first in a round; the counters are the medians over the
// rounds, wall and CPU time of both, and the median of the per-round
// ratios of HarfBuzz's time to ours with its range (the aim: at least 0.5).
//
// Layout: the same passes also lay every line out on one line at scale 1
// (CalcPositions) and report that time beside the shaping time; a third
// benchmark shapes one paragraph of 20,000 glyphs (one segment) once and
// lays it out wrapped at 60 em. HarfBuzz has no layout to compare with; the
// aim is a small fraction of the shaping time.

#include <benchmark/benchmark.h>
#include <hb.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/model/model_test_support.h"
#include "bench_cpu_time.h"
#include "bench_import.h"
#include "bench_paired_runs.h"
#include "layout/otlf_featureset.h"
#include "layout/otspec_features.h"
#include "layout/shaping/otlf_shapingengine.h"
#include "model/fontcontainer.h"
#include "runtime/streams_stream.h"
#include "runtime/utils_garbagecollector.h"
#include "tables/open_type_importer.h"
#include "variation/variation_metrics.h"

namespace {

std::unique_ptr<vc::TFontContainer> Import(const char* aPath) {
  vc::testing::EnsureReferenceData();
  vc::TGarbageCollector::SetActive(false);
  auto font = std::make_unique<vc::TFontContainer>();
  vc::bench::ImportFirstFace(*font, aPath);
  return font;
}

// aSeed's lines repeated until the text holds aBytes bytes; written to a
// file for the peer.
struct TText {
  std::vector<std::string> Lines;
  std::string Path;
  size_t Bytes = 0;
};

TText Repeat(const std::vector<std::string>& aSeed, size_t aBytes, const std::string& aName) {
  TText text;
  std::string all;
  while (text.Bytes < aBytes)
    for (const std::string& line : aSeed) {
      if (line.empty()) continue;
      text.Lines.push_back(line);
      text.Bytes += line.size() + 1;
      all += line + "\n";
      if (text.Bytes >= aBytes) break;
    }
  text.Path = (std::filesystem::temp_directory_path() / aName).string();
  std::ofstream(text.Path, std::ios::binary) << all;
  return text;
}

const TText& LatinText() {
  static const TText text = [] {
    std::vector<std::string> seed;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) seed.push_back(line);
    }
    return Repeat(seed, 1670000, "vc-shaping-bench-latin.txt");
  }();
  return text;
}

const TText& ArabicText() {
  static const TText text = Repeat(
      {"\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 \xD9\x88\xD8\xB1\xD8\xAD\xD9\x85\xD8\xA9 "
       "\xD8\xA7\xD9\x84\xD9\x84\xD9\x87 \xD9\x88\xD8\xA8\xD8\xB1\xD9\x83\xD8\xA7\xD8\xAA\xD9\x87",
       "\xD9\x81\xD9\x8A \xD8\xA7\xD9\x84\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9 \xD9\x83\xD8\xAA\xD8\xA8 \xD9\x83\xD8\xAB\xD9\x8A\xD8\xB1\xD8\xA9 "
       "\xD9\x88\xD9\x85\xD9\x83\xD8\xAA\xD8\xA8\xD8\xA7\xD8\xAA \xD9\x82\xD8\xAF\xD9\x8A\xD9\x85\xD8\xA9 \xD9\x8A\xD9\x82\xD8\xB1\xD8\xA3\xD9\x87\xD8\xA7 "
       "\xD8\xA7\xD9\x84\xD9\x86\xD8\xA7\xD8\xB3",
       "\xD8\xA8\xD9\x90\xD8\xB3\xD9\x92\xD9\x85\xD9\x90 \xD8\xA7\xD9\x84\xD9\x84\xD9\x91\xD9\x8E\xD9\x87\xD9\x90 "
       "\xD8\xA7\xD9\x84\xD8\xB1\xD9\x91\xD9\x8E\xD8\xAD\xD9\x92\xD9\x85\xD9\x8E\xD9\x86\xD9\x90 \xD8\xA7\xD9\x84\xD8\xB1\xD9\x91\xD9\x8E\xD8\xAD\xD9\x90\xD9\x8A\xD9\x85\xD9\x90"},
      1000000, "vc-shaping-bench-arabic.txt");
  return text;
}

// One paragraph of Japanese (351 characters) and one of Urdu, repeated as
// lines of their own: short runs, where what a run costs beside its glyphs
// shows.
const TText& JapaneseText() {
  static const TText text = Repeat({
      "\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE7\x8C\xAB\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\xE3\x80\x82\xE5\x90\x8D\xE5\x89\x8D\xE3\x81\xAF\xE3\x81\xBE\xE3\x81\xA0\xE7\x84\xA1\xE3\x81\x84\xE3\x80\x82\xE3\x81\xA9\xE3\x81\x93\xE3\x81\xA7\xE7\x94\x9F\xE3\x82\x8C\xE3\x81\x9F\xE3\x81\x8B\xE3\x81\xA8\xE3\x82\x93\xE3\x81\xA8\xE8\xA6\x8B\xE5\xBD\x93\xE3\x81\x8C\xE3\x81\xA4\xE3\x81\x8B\xE3\x81\xAC\xE3\x80\x82\xE4\xBD\x95\xE3\x81\xA7\xE3\x82\x82\xE8\x96\x84\xE6\x9A\x97\xE3\x81\x84\xE3\x81\x98"
      "\xE3\x82\x81\xE3\x81\x98\xE3\x82\x81\xE3\x81\x97\xE3\x81\x9F\xE6\x89\x80\xE3\x81\xA7\xE3\x83\x8B\xE3\x83\xA3\xE3\x83\xBC\xE3\x83\x8B\xE3\x83\xA3\xE3\x83\xBC\xE6\xB3\xA3\xE3\x81\x84\xE3\x81\xA6\xE3\x81\x84\xE3\x81\x9F\xE4\xBA\x8B\xE3\x81\xA0\xE3\x81\x91\xE3\x81\xAF\xE8\xA8\x98\xE6\x86\xB6\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x82\x8B\xE3\x80\x82\xE5\x90\xBE\xE8\xBC\xA9\xE3\x81\xAF\xE3\x81\x93\xE3\x81\x93\xE3\x81\xA7\xE5\xA7\x8B\xE3\x82\x81\xE3\x81\xA6\xE4\xBA\xBA\xE9\x96\x93"
      "\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE3\x82\x82\xE3\x81\xAE\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\x9F\xE3\x80\x82\xE3\x81\x97\xE3\x81\x8B\xE3\x82\x82\xE3\x81\x82\xE3\x81\xA8\xE3\x81\xA7\xE8\x81\x9E\xE3\x81\x8F\xE3\x81\xA8\xE3\x81\x9D\xE3\x82\x8C\xE3\x81\xAF\xE6\x9B\xB8\xE7\x94\x9F\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE4\xBA\xBA\xE9\x96\x93\xE4\xB8\xAD\xE3\x81\xA7\xE4\xB8\x80\xE7\x95\xAA\xE7\x8D\xB0\xE6\x82\xAA\xE3\x81\xAA\xE7\xA8\xAE\xE6\x97\x8F\xE3\x81\xA7\xE3\x81\x82\xE3\x81\xA3"
      "\xE3\x81\x9F\xE3\x81\x9D\xE3\x81\x86\xE3\x81\xA0\xE3\x80\x82\xE3\x81\x93\xE3\x81\xAE\xE6\x9B\xB8\xE7\x94\x9F\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE3\x81\xAE\xE3\x81\xAF\xE6\x99\x82\xE3\x80\x85\xE6\x88\x91\xE3\x80\x85\xE3\x82\x92\xE6\x8D\x95\xE3\x81\x88\xE3\x81\xA6\xE7\x85\xAE\xE3\x81\xA6\xE9\xA3\x9F\xE3\x81\x86\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE8\xA9\xB1\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\xE3\x80\x82\xE3\x81\x97\xE3\x81\x8B\xE3\x81\x97\xE3\x81\x9D\xE3\x81\xAE\xE5\xBD\x93"
      "\xE6\x99\x82\xE3\x81\xAF\xE4\xBD\x95\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE8\x80\x83\xE3\x82\x82\xE3\x81\xAA\xE3\x81\x8B\xE3\x81\xA3\xE3\x81\x9F\xE3\x81\x8B\xE3\x82\x89\xE5\x88\xA5\xE6\xAE\xB5\xE6\x81\x90\xE3\x81\x97\xE3\x81\x84\xE3\x81\xA8\xE3\x82\x82\xE6\x80\x9D\xE3\x82\x8F\xE3\x81\xAA\xE3\x81\x8B\xE3\x81\xA3\xE3\x81\x9F\xE3\x80\x82\xE3\x81\x9F\xE3\x81\xA0\xE5\xBD\xBC\xE3\x81\xAE\xE6\x8E\x8C\xE3\x81\xAB\xE8\xBC\x89\xE3\x81\x9B\xE3\x82\x89\xE3\x82\x8C\xE3\x81\xA6\xE3\x82\xB9"
      "\xE3\x83\xBC\xE3\x81\xA8\xE6\x8C\x81\xE3\x81\xA1\xE4\xB8\x8A\xE3\x81\x92\xE3\x82\x89\xE3\x82\x8C\xE3\x81\x9F\xE6\x99\x82\xE4\xBD\x95\xE3\x81\xA0\xE3\x81\x8B\xE3\x83\x95\xE3\x83\xAF\xE3\x83\x95\xE3\x83\xAF\xE3\x81\x97\xE3\x81\x9F\xE6\x84\x9F\xE3\x81\x98\xE3\x81\x8C\xE3\x81\x82\xE3\x81\xA3\xE3\x81\x9F\xE3\x81\xB0\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8B\xE3\x80\x82\xE6\x8E\x8C\xE3\x81\xAE\xE4\xB8\x8A\xE3\x81\xA7\xE5\xB0\x91\xE3\x81\x97\xE8\x90\xBD\xE3\x81\xA1"
      "\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6\xE6\x9B\xB8\xE7\x94\x9F\xE3\x81\xAE\xE9\xA1\x94\xE3\x82\x92\xE8\xA6\x8B\xE3\x81\x9F\xE3\x81\xAE\xE3\x81\x8C\xE3\x81\x84\xE3\x82\x8F\xE3\x82\x86\xE3\x82\x8B\xE4\xBA\xBA\xE9\x96\x93\xE3\x81\xA8\xE3\x81\x84\xE3\x81\x86\xE3\x82\x82\xE3\x81\xAE\xE3\x81\xAE\xE8\xA6\x8B\xE5\xA7\x8B\xE3\x81\xA7\xE3\x81\x82\xE3\x82\x8D\xE3\x81\x86\xE3\x80\x82\xE3\x81\x93\xE3\x81\xAE\xE6\x99\x82\xE5\xA6\x99\xE3\x81\xAA\xE3\x82\x82\xE3\x81\xAE\xE3\x81\xA0\xE3\x81\xA8"
      "\xE6\x80\x9D\xE3\x81\xA3\xE3\x81\x9F\xE6\x84\x9F\xE3\x81\x98\xE3\x81\x8C\xE4\xBB\x8A\xE3\x81\xA7\xE3\x82\x82\xE6\xAE\x8B\xE3\x81\xA3\xE3\x81\xA6\xE3\x81\x84\xE3\x82\x8B\xE3\x80\x82\xE7\xAC\xAC\xE4\xB8\x80\xE6\xAF\x9B\xE3\x82\x92\xE3\x82\x82\xE3\x81\xA3\xE3\x81\xA6\xE8\xA3\x85\xE9\xA3\xBE\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xB9\xE3\x81\x8D\xE3\x81\xAF\xE3\x81\x9A\xE3\x81\xAE\xE9\xA1\x94\xE3\x81\x8C\xE3\x81\xA4\xE3\x82\x8B\xE3\x81\xA4\xE3\x82\x8B\xE3\x81\x97\xE3\x81\xA6\xE3\x81\xBE"
      "\xE3\x82\x8B\xE3\x81\xA7\xE8\x96\xAC\xE7\xBC\xB6\xE3\x81\xA0\xE3\x80\x82\xE3\x81\x9D\xE3\x81\xAE\xE5\xBE\x8C\xE7\x8C\xAB\xE3\x81\xAB\xE3\x82\x82\xE3\x81\xA0\xE3\x81\x84\xE3\x81\xB6\xE9\x80\xA2\xE3\x81\xA3\xE3\x81\x9F\xE3\x81\x8C\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAA\xE7\x89\x87\xE8\xBC\xAA\xE3\x81\xAB\xE3\x81\xAF\xE4\xB8\x80\xE5\xBA\xA6\xE3\x82\x82\xE5\x87\xBA\xE4\xBC\x9A"}, 21000, "vc-shaping-bench-japanese.txt");
  return text;
}

const TText& UrduText() {
  static const TText text = Repeat({
      "\xD8\xA7\xD8\xB1\xD8\xAF\xD9\x88\x20\xD8\xA7\xDB\x8C\xDA\xA9\x20\xDB\x81\xD9\x86\xD8\xAF\x20\xD8\xA2\xD8\xB1\xDB\x8C\xD8\xA7\xD8\xA6\xDB\x8C\x20\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86\x20\xDB\x81\xDB\x92\x20\xD8\xAC\xD9\x88\x20\xD8\xAC\xD9\x86\xD9\x88\xD8\xA8\xDB\x8C\x20\xD8\xA7\xDB\x8C\xD8\xB4"
      "\xDB\x8C\xD8\xA7\x20\xD9\x85\xDB\x8C\xDA\xBA\x20\xD8\xA8\xD9\x88\xD9\x84\xDB\x8C\x20\xD8\xAC\xD8\xA7\xD8\xAA\xDB\x8C\x20\xDB\x81\xDB\x92\xDB\x94\x20\xDB\x8C\xDB\x81\x20\xD9\xBE\xD8\xA7\xDA\xA9\xD8\xB3\xD8\xAA\xD8\xA7\xD9\x86\x20\xDA\xA9\xDB\x8C\x20\xD9\x82\xD9\x88\xD9\x85\xDB\x8C\x20"
      "\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86\x20\xDB\x81\xDB\x92\x20\xD8\xA7\xD9\x88\xD8\xB1\x20\xD8\xA8\xDA\xBE\xD8\xA7\xD8\xB1\xD8\xAA\x20\xDA\xA9\xDB\x8C\x20\xDA\xA9\xD8\xA6\xDB\x8C\x20\xD8\xB1\xDB\x8C\xD8\xA7\xD8\xB3\xD8\xAA\xD9\x88\xDA\xBA\x20\xD9\x85\xDB\x8C\xDA\xBA\x20\xD8\xB3\xD8\xB1\xDA\xA9"
      "\xD8\xA7\xD8\xB1\xDB\x8C\x20\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86\x20\xDA\xA9\xD8\xA7\x20\xD8\xAF\xD8\xB1\xD8\xAC\xDB\x81\x20\xD8\xB1\xDA\xA9\xDA\xBE\xD8\xAA\xDB\x8C\x20\xDB\x81\xDB\x92\xDB\x94\x20\xD9\x86\xD8\xB3\xD8\xAA\xD8\xB9\xD9\x84\xDB\x8C\xD9\x82\x20\xD8\xAE\xD8\xB7\x20\xD9\x85\xDB\x8C"
      "\xDA\xBA\x20\xD9\x84\xDA\xA9\xDA\xBE\xDB\x8C\x20\xD8\xAC\xD8\xA7\xD9\x86\xDB\x92\x20\xD9\x88\xD8\xA7\xD9\x84\xDB\x8C\x20\xDB\x8C\xDB\x81\x20\xD8\xB2\xD8\xA8\xD8\xA7\xD9\x86\x20\xD8\xA7\xD9\xBE\xD9\x86\xDB\x8C\x20\xD8\xAE\xD9\x88\xD8\xA8\xD8\xB5\xD9\x88\xD8\xB1\xD8\xAA\x20\xD8\xAA\xD8\xAD"
      "\xD8\xB1\xDB\x8C\xD8\xB1\x20\xDA\xA9\xDB\x92\x20\xD9\x84\xDB\x8C\xDB\x92\x20\xD9\x85\xD8\xB4\xDB\x81\xD9\x88\xD8\xB1\x20\xDB\x81\xDB\x92\xDB\x94"}, 40000, "vc-shaping-bench-urdu.txt");
  return text;
}

// The features both sides apply: the ones HarfBuzz turns on by default for
// these scripts, given to ours as its feature list and to HarfBuzz as its
// user features. The joining forms (isol, fina, medi, init) are left out of
// HarfBuzz's list: it applies them by each letter's joining, and as user
// features they would be on for every glyph (other glyphs, fewer of them).
const char kLatinFeatures[] = "ccmp,locl,rlig,rclt,calt,liga,clig,kern,mark,mkmk";
const char kArabicFeatures[] = "ccmp,locl,isol,fina,medi,init,rlig,rclt,calt,liga,clig,kern,mark,mkmk";

std::vector<hb_feature_t> HarfBuzzFeatures(const std::string& aList) {
  std::vector<hb_feature_t> features;
  std::stringstream in(aList);
  for (std::string tag; std::getline(in, tag, ',');) {
    hb_feature_t feature{};
    if (tag == "isol" || tag == "fina" || tag == "medi" || tag == "init") continue;
    if (hb_feature_from_string(tag.c_str(), int(tag.size()), &feature)) features.push_back(feature);
  }
  return features;
}

// HarfBuzz on the same font file and lines, in this process.
class THarfBuzz {
public:
  THarfBuzz(const char* aFont, const std::string& aFeatures) : fFeatures(HarfBuzzFeatures(aFeatures)) {
    hb_blob_t* blob = hb_blob_create_from_file(aFont);
    hb_face_t* face = hb_face_create(blob, 0);
    fFont = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    fBuffer = hb_buffer_create();
  }
  ~THarfBuzz() {
    hb_buffer_destroy(fBuffer);
    hb_font_destroy(fFont);
  }
  // Shapes every line; answers the glyphs made.
  size_t Pass(const std::vector<std::string>& aLines) {
    size_t glyphs = 0;
    for (const std::string& line : aLines) {
      hb_buffer_clear_contents(fBuffer);
      hb_buffer_add_utf8(fBuffer, line.data(), int(line.size()), 0, int(line.size()));
      hb_buffer_guess_segment_properties(fBuffer);
      hb_shape(fFont, fBuffer, fFeatures.data(), unsigned(fFeatures.size()));
      glyphs += hb_buffer_get_length(fBuffer);
    }
    return glyphs;
  }

private:
  std::vector<hb_feature_t> fFeatures;
  hb_font_t* fFont = nullptr;
  hb_buffer_t* fBuffer = nullptr;
};

vc::TFontContainer* Font(const char* aFont) {
  // Never freed: freeing it after the program's own statics are gone
  // would fail at exit.
  static vc::TFontContainer* font = nullptr;
  static std::string loaded;
  if (loaded != aFont) {
    font = Import(aFont).release();
    loaded = aFont;
  }
  return font;
}

double Seconds(std::chrono::steady_clock::time_point aStart) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
}

void Shape(benchmark::State& state, const char* aFont, const TText& aText, const char* aFeatures) {
  using vc::bench::CpuSeconds;
  using vc::bench::Median;
  using vc::bench::WallSeconds;
  vc::TFontContainer* font = Font(aFont);
  vc::TBaseLayer* layer = font->LayerInstance().Layer();
  vc::TGlyphRun run(font);
  vc::TOpenTypeFeatureTagRecList features;
  features.LoadFromString(aFeatures);
  THarfBuzz harfBuzz(aFont, aFeatures);
  size_t glyphs = 0, peerGlyphs = 0;
  vc::bench::TPairs pairs;
  std::vector<double> layouts;
  const auto peer = [&](vc::bench::TSeconds& aSeconds) {
    aSeconds = vc::bench::TimeOnce([&] { peerGlyphs = harfBuzz.Pass(aText.Lines); });
    return true;
  };
  for (auto _ : state) pairs.Add([&] {
    glyphs = 0;
    double shapeWall = 0, shapeCpu = 0, layoutWall = 0;
    for (const std::string& line : aText.Lines) {
      double wall = WallSeconds(), cpu = CpuSeconds();
      run.ClearAndInit(false);
      run.AddString(line, layer);
      run.Prepare(0);
      for (int32_t s = 0; s < run.Count(); ++s) {
        vc::TOpenTypeFeatureTagRecList tags;
        tags.Assign(features);
        font->FeatureSet().ApplyToRun(*run.Items(s), tags, 0, true);
        glyphs += static_cast<size_t>(run.Items(s)->Count());
      }
      shapeWall += WallSeconds() - wall;
      shapeCpu += CpuSeconds() - cpu;
      if (run.Count() == 0) continue;
      wall = WallSeconds();
      run.CalcPositions(vc::TRect{0, 0, 1 << 30, 1 << 20}, 1.0, vc::TPointF{0, 0}, true, false,
                        vc::TWritingMode::wmHorizontalTB, run.Items(0)->MetricsInstance()->Metrics(), false, false,
                        vc::TGlyphDrawMode::gdmMonochrome);
      layoutWall += WallSeconds() - wall;
    }
    layouts.push_back(layoutWall);
    return vc::bench::TSeconds{shapeWall, shapeCpu};
  }, peer);
  const vc::bench::TTimes& ours = pairs.Ours;
  const vc::bench::TTimes& peerTimes = pairs.Peer;
  state.counters["shape_ms"] = Median(ours.Wall) * 1000;
  state.counters["shape_cpu_ms"] = Median(ours.Cpu) * 1000;
  state.counters["hb_ms"] = Median(peerTimes.Wall) * 1000;
  state.counters["hb_cpu_ms"] = Median(peerTimes.Cpu) * 1000;
  state.counters["layout_ms"] = Median(layouts) * 1000;
  state.counters["layout_share"] = Median(layouts) / Median(ours.Wall);
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.counters["hb_glyphs"] = static_cast<double>(peerGlyphs);
  state.counters["MB"] = static_cast<double>(aText.Bytes) / 1e6;
  // HarfBuzz's time per pass over ours: the median of the per-round ratios
  // (above 1: we are faster), wall and CPU.
  vc::bench::PutRatios(state, "ratio", peerTimes.Wall, ours.Wall);
  vc::bench::PutRatios(state, "ratio_cpu", peerTimes.Cpu, ours.Cpu);
  state.counters["load1"] = vc::bench::LoadAverage();
  std::string label = std::string("features ") + aFeatures + " on both sides";
  if (label.find("init") != std::string::npos) label += " (HarfBuzz: the joining forms by its own joining)";
  state.SetLabel(label);
}

void BM_ShapeLatinDejaVuSans(benchmark::State& state) {
  Shape(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", LatinText(), kLatinFeatures);
}
BENCHMARK(BM_ShapeLatinDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShapeArabicNotoNaskhArabic(benchmark::State& state) {
  Shape(state, "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf", ArabicText(), kArabicFeatures);
}
BENCHMARK(BM_ShapeArabicNotoNaskhArabic)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShapeJapaneseNotoSansCJKJP(benchmark::State& state) {
  Shape(state, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", JapaneseText(), kLatinFeatures);
}
BENCHMARK(BM_ShapeJapaneseNotoSansCJKJP)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ShapeUrduNotoNastaliqUrdu(benchmark::State& state) {
  Shape(state, "/usr/share/fonts/truetype/noto/NotoNastaliqUrdu-Regular.ttf", UrduText(), kArabicFeatures);
}
BENCHMARK(BM_ShapeUrduNotoNastaliqUrdu)->Unit(benchmark::kMillisecond)->Iterations(5);

// One Latin paragraph of 20,000 glyphs in one segment, shaped once and laid
// out wrapped at 60 em per iteration.
void BM_LayoutWrappedParagraphDejaVuSans(benchmark::State& state) {
  vc::TFontContainer* font = Font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  std::string paragraph;
  for (const std::string& line : LatinText().Lines) {
    std::string words;
    for (char c : line)
      if (c >= ' ' && c < 127) words += c;
    paragraph += words + " ";
    if (paragraph.size() >= 20000) break;
  }
  paragraph.resize(20000);
  vc::TGlyphRun run(font);
  auto start = std::chrono::steady_clock::now();
  run.AddString(paragraph, font->LayerInstance().Layer());
  run.Prepare(0);
  for (int32_t s = 0; s < run.Count(); ++s) {
    vc::TOpenTypeFeatureTagRecList tags;
    font->FeatureSet().ApplyToRun(*run.Items(s), tags, 0, true);
  }
  const double shapeSeconds = Seconds(start);
  const vc::TVariationMetrics& metrics = run.Items(0)->MetricsInstance()->Metrics();
  const int32_t width = 60 * font->GlobalMetrics().fUnitsPerEm;
  double layoutSeconds = 0;
  for (auto _ : state) {
    start = std::chrono::steady_clock::now();
    run.CalcPositions(vc::TRect{0, 0, width, 1 << 30}, 1.0, vc::TPointF{0, 0}, false, true,
                      vc::TWritingMode::wmHorizontalTB, metrics, false, false, vc::TGlyphDrawMode::gdmMonochrome);
    layoutSeconds += Seconds(start);
  }
  state.counters["segments"] = run.Count();
  state.counters["glyphs"] = run.Items(0)->Count();
  state.counters["lines"] = run.LineCount();
  state.counters["shape_ms"] = shapeSeconds * 1000;
  state.counters["layout_ms"] = layoutSeconds / static_cast<double>(state.iterations()) * 1000;
  state.counters["layout_share"] = layoutSeconds / static_cast<double>(state.iterations()) / shapeSeconds;
}
BENCHMARK(BM_LayoutWrappedParagraphDejaVuSans)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
