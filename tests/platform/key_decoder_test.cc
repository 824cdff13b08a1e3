/*
 * Checks how KeyDecoder turns the bytes of a terminal into key codes. Two tables of cases go
 * through Decode, which feeds a new decoder byte by byte and ends with Timeout as the end of
 * input, first for code page 437 text, then for UTF-8 text. Decode keeps only the codes, so the
 * last three tests drive a decoder by hand to follow the outcome of single calls and the Idle
 * state between them. Input that is consumed but stands for no served key is expected as the pair
 * Extended, Unknown.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"

namespace morvalix {
namespace {

// Feeds the bytes as a stream does, with the end of input after the last one, into text of
// `encoding`.
std::vector<int> Decode(std::string_view bytes, TextEncoding encoding = TextEncoding::Cp437) {
  // A new decoder for each call, so that a sequence left unfinished by one case cannot leak into
  // the next.
  KeyDecoder decoder;
  decoder.SetTextEncoding(encoding);
  std::vector<int> codes;
  for (const char c : bytes) {
    // Where char is signed, '\xc3' is held as -61; the cast hands over the byte value 195.
    const DecodedKeys keys = decoder.Feed(static_cast<unsigned char>(c));
    // One byte can settle two keys, so all codes of a call are taken in order: the x after a held
    // Esc brings 27 and 'x'.
    for (const int code : keys.Codes()) codes.push_back(code);
  }
  // What is still held when the bytes run out comes out here: a lone Esc as 27, the unfinished
  // "\x1b[1;" as one unknown key. After a plain CR nothing more may come.
  const DecodedKeys last = decoder.Timeout();
  for (const int code : last.Codes()) codes.push_back(code);
  return codes;
}

// The bytes are a std::string because a case may contain NUL. The codes form one flat list, in
// which an extended key takes two entries.
struct Case {
  const char* name;
  std::string bytes;
  std::vector<int> codes;
};

constexpr int X = key::Extended;
constexpr int Unknown = key::Unknown;

// In "\r\n\n" the CR gives 13, the first LF belongs to it and gives nothing, and the second LF
// gives 13 again. Modifiers are dropped, so "\x1b[1;5A" gives the same 72 as "\x1b[A".
TEST(KeyDecoder, DecodesTheKeyTable) {
  // An unknown sequence must be consumed up to its final byte, or its tail would arrive as typed
  // letters: "\x1b[99~a" gives one unknown key and then 'a'.
  const std::vector<Case> cases = {
      {"letter", "a", {'a'}},
      {"Enter from CR", "\r", {13}},
      {"Enter from LF", "\n", {13}},
      {"Enter from CR LF is one key", "\r\n", {13}},
      {"two CRs are two keys", "\r\r", {13, 13}},
      {"two LFs are two keys", "\n\n", {13, 13}},
      {"CR LF LF", "\r\n\n", {13, 13}},
      {"BackSpace from DEL", "\x7f", {8}},
      {"BackSpace from Ctrl+H", "\x08", {8}},
      {"Tab, Ctrl+C", "\t\x03", {9, 3}},
      {"Ctrl+S, Ctrl+Q, Ctrl+Z", "\x13\x11\x1a", {19, 17, 26}},
      {"NUL is no extended prefix", std::string("\0", 1), {X, Unknown}},
      {"CursorUp", "\x1b[A", {X, 72}},
      {"CursorDown", "\x1b[B", {X, 80}},
      {"CursorRight", "\x1b[C", {X, 77}},
      {"CursorLeft", "\x1b[D", {X, 75}},
      {"cursor keys, application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {X, 72, X, 80, X, 77, X, 75}},
      {"Home", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {X, 71, X, 71, X, 71, X, 71}},
      {"End", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {X, 79, X, 79, X, 79, X, 79}},
      {"Insert, Delete", "\x1b[2~\x1b[3~", {X, 82, X, 83}},
      {"PgUp, PgDn", "\x1b[5~\x1b[6~", {X, 73, X, 81}},
      {"F1 to F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {X, 59, X, 60, X, 61, X, 62}},
      {"F1 to F4, vt220", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {X, 59, X, 60, X, 61, X, 62}},
      {"F1 to F5, Linux console", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {X, 59, X, 60, X, 61, X, 62, X, 63}},
      {"F5 to F10", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {X, 63, X, 64, X, 65, X, 66, X, 67, X, 68}},
      {"F11, F12", "\x1b[23~\x1b[24~", {X, 133, X, 134}},
      {"Ctrl+CursorUp is CursorUp", "\x1b[1;5A", {X, 72}},
      {"Shift+PgUp is PgUp", "\x1b[5;2~", {X, 73}},
      {"Ctrl+F1 from xterm is F1", "\x1b[1;5P", {X, 59}},
      {"SS3 with a modifier", "\x1bO5D", {X, 75}},
      {"lone Esc at the end of input", "\x1b", {27}},
      {"Esc followed by a letter", "\x1bx", {27, 'x'}},
      {"Esc Esc", "\x1b\x1b", {27, 27}},
      {"Esc then Enter", "\x1b\r", {27, 13}},
      {"Esc then CursorUp", "\x1b\x1b[A", {27, X, 72}},
      {"unknown CSI is one unserved key", "\x1b[99~", {X, Unknown}},
      {"Shift+Tab is unserved", "\x1b[Z", {X, Unknown}},
      {"private CSI consumed whole", "\x1b[?1;2c", {X, Unknown}},
      {"unknown SS3", "\x1bOz", {X, Unknown}},
      {"long CSI consumed whole", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12~", {X, Unknown}},
      {"unknown CSI then a letter", "\x1b[99~a", {X, Unknown, 'a'}},
      {"CSI cut off by the end of input", "\x1b[1;", {X, Unknown}},
      {"CSI broken by a control byte", "\x1b[1\r", {X, Unknown, 13}},
      {"UTF-8 a with diaeresis", "\xc3\xa4", {132}},
      {"UTF-8 A with diaeresis, o with diaeresis", "\xc3\x84\xc3\xb6", {142, 148}},
      {"UTF-8 box corner", "\xe2\x95\x94", {201}},
      {"UTF-8 one half", "\xc2\xbd", {171}},
      {"UTF-8 no-break space", "\xc2\xa0", {255}},
      {"euro sign is not in the code page", "\xe2\x82\xac", {X, Unknown}},
      {"smiley is the glyph of a control byte", "\xe2\x98\xba", {X, Unknown}},
      {"four-byte character", "\xf0\x9f\x98\x80", {X, Unknown}},
      {"invalid lead byte", "\xff", {X, Unknown}},
      {"stray continuation byte", "\xa4", {X, Unknown}},
      {"overlong slash", "\xc0\xaf", {X, Unknown, X, Unknown}},
      {"cut-off character then a letter", "\xc3z", {X, Unknown, 'z'}},
      {"cut-off character at the end", "\xe2\x82", {X, Unknown}},
  };
  for (const Case& c : cases) {
    // All cases share one expectation, so only this name tells which of them failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.codes);
  }
}

// The code is the character's Unicode value: E2 82 AC carries the bits 2, 02 and 2C, which join to
// 0x20AC.
TEST(KeyDecoder, EveryTypedCharacterArrivesAsItsUnicodeValueForUtf8Text) {
  // Ill-formed input gives one unknown key for each byte that cannot belong to a character, so E0
  // 80 AF gives three. A valid beginning that is cut off, such as F0 9F 98, gives only one.
  const std::vector<Case> cases = {
      {"ASCII as ever", "a~", {'a', '~'}},
      {"two bytes: a with diaeresis", "\xc3\xa4", {0xE4}},
      {"two bytes: l with stroke, o with acute", "\xc5\x82\xc3\xb3", {0x142, 0xF3}},
      {"two bytes: no-break space", "\xc2\xa0", {0xA0}},
      {"two bytes: y with diaeresis is no scan code", "\xc3\xbf", {0xFF}},
      {"three bytes: euro sign", "\xe2\x82\xac", {0x20AC}},
      {"three bytes: a wide character", "\xe6\x97\xa5", {0x65E5}},
      {"three bytes: a combining mark", "e\xcc\x81", {'e', 0x301}},
      {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
      {"four bytes: the last character", "\xf4\x8f\xbf\xbf", {0x10FFFF}},
      {"a C1 control is no character", "\xc2\x85", {X, Unknown}},
      {"invalid lead byte", "\xff", {X, Unknown}},
      {"stray continuation byte", "\xa4", {X, Unknown}},
      {"overlong slash", "\xc0\xaf", {X, Unknown, X, Unknown}},
      {"overlong three bytes", "\xe0\x80\xaf", {X, Unknown, X, Unknown, X, Unknown}},
      {"a surrogate", "\xed\xa0\x80", {X, Unknown, X, Unknown, X, Unknown}},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {X, Unknown, X, Unknown, X, Unknown, X, Unknown}},
      {"cut-off character then a letter", "\xe2\x82z", {X, Unknown, 'z'}},
      {"cut-off character at the end", "\xf0\x9f\x98", {X, Unknown}},
      {"keys around a character", "\x1b[D\xc3\xa4\r", {X, 75, 0xE4, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes, TextEncoding::Utf8), c.codes);
  }
  // The parentheses around the vector keep the macro from splitting its argument at the comma
  // inside the braces.
  EXPECT_EQ(Decode("\xe2\x82\xac", TextEncoding::Cp437), (std::vector<int>{X, Unknown}))
      << "code page 437 text still lacks the euro sign";
}

TEST(KeyDecoder, SequencesSplitAcrossReadsNeedMoreUntilComplete) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.Idle());
  // Esc may be a key of its own or the start of a sequence, so the decoder has to wait for the
  // next byte or a timeout.
  EXPECT_EQ(decoder.Feed(0x1b).outcome, DecodeOutcome::NeedMore);
  EXPECT_FALSE(decoder.Idle());
  EXPECT_EQ(decoder.Feed('[').outcome, DecodeOutcome::NeedMore);
  EXPECT_EQ(decoder.Feed('1').outcome, DecodeOutcome::NeedMore);
  EXPECT_EQ(decoder.Feed('5').outcome, DecodeOutcome::NeedMore);
  // Only the final byte completes the key: the digits 1 and 5 were gathered to 15, which is F5
  // with scan code 63.
  const DecodedKeys f5 = decoder.Feed('~');
  EXPECT_EQ(f5.outcome, DecodeOutcome::Key);
  EXPECT_EQ(std::vector<int>(f5.Codes().begin(), f5.Codes().end()), (std::vector<int>{X, 63}));
  EXPECT_TRUE(decoder.Idle());

  // The same decoder goes on, which shows that the finished sequence left nothing behind. The
  // tables expect a single key for C3 A4 in both encodings.
  EXPECT_EQ(decoder.Feed(0xc3).outcome, DecodeOutcome::NeedMore);
  EXPECT_EQ(decoder.Feed(0xa4).outcome, DecodeOutcome::Key);
}

TEST(KeyDecoder, LineFeedAfterCarriageReturnIsNotAKey) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.Feed('\r').outcome, DecodeOutcome::Key);
  EXPECT_FALSE(decoder.Idle());  // a LF may still follow
  // The LF is taken as the second half of the Enter already reported.
  EXPECT_EQ(decoder.Feed('\n').outcome, DecodeOutcome::NotAKey);
  // Only one LF is absorbed for each CR, so this one counts as an Enter of its own.
  EXPECT_EQ(decoder.Feed('\n').outcome, DecodeOutcome::Key);
}

TEST(KeyDecoder, TimeoutTurnsAPendingEscIntoTheEscKey) {
  KeyDecoder decoder;
  (void)decoder.Feed(0x1b);
  const DecodedKeys esc = decoder.Timeout();
  EXPECT_EQ(esc.outcome, DecodeOutcome::Key);
  // Stops the test here unless there is exactly one code, since the next line reads the first
  // entry.
  ASSERT_EQ(esc.count, 1);
  EXPECT_EQ(esc.codes[0], 27);
  // The first timeout used up the held Esc, so a second one must not report it again.
  EXPECT_EQ(decoder.Timeout().outcome, DecodeOutcome::NotAKey);
  EXPECT_TRUE(decoder.Idle());
}

}  // namespace
}  // namespace morvalix
