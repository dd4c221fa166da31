#pragma once
// What every fuzz target shares: the one-time set-up of the program-wide
// state a reader needs (reference data, settings and data folders pointed
// at a private temporary folder, garbage collector off) and a private
// folder for targets whose reader takes a file name.
//
// A target is a file <name>_fuzzer.cpp in this folder defining
// LLVMFuzzerTestOneInput: it calls vc::fuzz::Setup(), feeds the bytes to
// the entry the program uses, catches the reader's own refusals
// (vc::Exception) and lets everything else through, so a crash, a
// sanitizer report or a stray exception of another kind is a finding.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vc::fuzz {

// Runs once per process; later calls return at once.
void Setup();

// The private folder of this process (made by Setup).
const std::string& TempFolder();

// Writes aData to aName in the private folder (through a temporary name)
// and returns the full path.
std::string WriteTempFile(const std::string& aName, const uint8_t* aData, size_t aSize);

}  // namespace vc::fuzz
