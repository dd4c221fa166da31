#pragma once
// The program's list of code points (each glyph's Unicode values, and sets of
// characters the user types), with its text form: single code points and
// ranges in one of the code-point notations, separated by blanks or commas.

#include <cstdint>
#include <string>

#include "runtime/lists_integerlist.h"
#include "runtime/utils_exceptions.h"

namespace vc {

class TStream;

VC_DECLARE_EXCEPTION(ECharacterSelectionException, Exception)

class TCharacterSelection : public TIntegerList {
public:
  // Parses the text in the current code-point notation (or the given one);
  // raises ECharacterSelectionException with the message of the first fault.
  // The list keeps the values read before the fault.
  void AssignCharactersEx(const std::string& aInput);
  void AssignCharactersEx(uint8_t aNotation, const std::string& aInput);
  // The same without raising: false on a fault.
  bool TryAssignCharactersEx(const std::string& aInput);
  bool TryAssignCharactersEx(uint8_t aNotation, const std::string& aInput);
  // Parses and returns the message of the first fault (empty on success).
  std::string ParseCharacters(uint8_t aNotation, const std::string& aInput);

  // The code points of the text's characters above U+0020.
  void AssignStringEx(const std::string& aInput, bool aIsSymbol = false);

  // Runs of consecutive values are folded into ranges; items are separated
  // by ", ".
  std::string ToStringEx(uint8_t aNotation, bool aSort);
  std::string ToStringEx(bool aSort);

  void SortByValue() { Sort(); }
  // Removes later repetitions, keeping the first occurrence and the order.
  int RemoveDuplicates();
  int SortAndRemoveDuplicates();
  // Sorts both lists, then compares them.
  bool MatchesEx(TCharacterSelection& aList);

  // Version-13 project form: a big-endian 32-bit count, then big-endian
  // 32-bit values.
  void LoadFromStreamVL13(TStream& aStream);
};

// Converts a character-selection text between two notations (duplicates
// removed, not sorted). Raises ECharacterSelectionException when the text
// does not parse.
std::string ConvertCharacterTextEx(uint8_t aFromNotation, uint8_t aToNotation, const std::string& aText);
// From the current notation to notation 1, and back.
std::string ConvertCharacterText(const std::string& aText);
std::string ConvertCharacterTextBack(const std::string& aText);

// A code point as a one-character text. With aSymbol, F020-F07E give the
// characters 20-7E and anything else nothing; without, a negative value
// gives a blank. Values that are no Unicode scalar value give U+FFFD.
std::string CodePointToDisplayString(int32_t aCodePoint, bool aSymbol);
uint16_t HighSurrogateOf(int32_t aCodePoint);
uint16_t LowSurrogateOf(int32_t aCodePoint);

}  // namespace vc
