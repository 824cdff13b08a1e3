/*
 * Checks the scanning functions against answers worked out separately. PlainCharacters is tried
 * with each byte value at each place of a 20-byte text, from two starting offsets. TextColumns is
 * compared, in both encodings, with a walk that steps by CharacterLength and adds up
 * CharacterColumns, so the three must agree even on malformed text.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace morvalix {
namespace {

TEST(TextEncoding, PlainCharactersEndAtTheFirstByteThatIsNotPrintableAscii) {
  // Every byte at every place of two words of eight, and in the bytes after them.
  for (int byte = 0; byte < 256; ++byte) {
    const bool plain = byte >= 32 && byte < 127;
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(20, 'a');
      text[at] = static_cast<char>(byte);
      ASSERT_EQ(PlainCharacters(text, 0), plain ? text.size() : at) << "byte " << byte << " at " << at;
      // The count runs from the offset, not from the start of the text: byte 127 at 10 gives 7,
      // while at 2 it lies before the offset and all 17 remaining characters count.
      ASSERT_EQ(PlainCharacters(text, 3), plain || at < 3 ? text.size() - 3 : at - 3) << "byte " << byte;
    }
  }
  EXPECT_EQ(PlainCharacters("abc", 3), 0u);
}

TEST(TextEncoding, TheColumnsOfATextAreThoseOfItsCharacters) {
  // Pieces can join up: the cut-off "\xe6\x97" followed by "\x9b" makes one whole UTF-8 character.
  static constexpr std::string_view kPieces[] = {
      "a",        " ",        "\x01", "\x7f", "\xe6\x97\xa5",     "\xcc\x81",
      "\xc5\x82", "\xc2\x9b", "\x9b", "\xff", "\xf0\x9f\x98\x80", "\xe6\x97"};
  std::mt19937 random(2718);
  for (int trial = 0; trial < 5000; ++trial) {
    std::string text;
    const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
    for (int i = 0; i < pieces; ++i)
      text += kPieces[std::uniform_int_distribution<std::size_t>(0, std::size(kPieces) - 1)(random)];
    for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Cp437}) {
      int columns = 0;
      for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at, encoding))
        columns += CharacterColumns(text, at, encoding);
      ASSERT_EQ(TextColumns(text, encoding), columns) << ::testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace morvalix
