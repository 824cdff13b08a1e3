/*
 * Checks that control bytes come out spelled as \xNN while readable characters pass unchanged, and
 * that the predicted length equals the size of the text produced. A table drives the one-call
 * form; a sink that joins what it receives drives the piecewise form, which must give the same
 * text.
 */
#include "visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zelmor {
namespace {

using namespace std::string_literals;

TEST(VisibleText, ControlCharactersAreWrittenVisibly) {
  struct Case {
    std::string name;
    std::string text;
    std::string shown;
  };
  // The s suffix keeps the NUL inside its text, where a plain literal would end. Some literals are
  // split because a hex escape would otherwise take in the digits after it.
  const Case cases[] = {
      {"plain text", "X1.dat", "X1.dat"},
      {"C0 controls", "\x1b[2J\x07\x00\t\n"s, "\\x1b[2J\\x07\\x00\\x09\\x0a"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"a lone C1 byte",
       "\x9b"
       "31m",
       "\\x9b31m"},
      {"a C1 control in UTF-8",
       "\xc2\x9d"
       "0;t",
       "\\xc2\\x9d0;t"},
      {"UTF-8 letters", "\xc3\x85r \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\x85r \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"the no-break space after C1", "\xc2\xa0", "\xc2\xa0"},
      {"code page 437 letters are bytes 128 to 159",
       "\x8e"
       "LV",
       "\\x8eLV"},
      {"a cut UTF-8 character", "\xc3", "\xc3"},
      {"an overlong form of a C1 control", "\xe0\x82\x9b", "\xe0\\x82\\x9b"},
      {"bytes above 159 alone", "\xa0\xff", "\xa0\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Visible(c.text), c.shown);
    EXPECT_EQ(VisibleLength(c.text), c.shown.size());
  }
}

class CollectingSink final : public ByteSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
    return true;
  }
  std::string text;
  int writes = 0;
};

TEST(VisibleText, LongTextsAreWrittenInPiecesThatKeepCharactersWhole) {
  std::string text;
  // Each round adds a two-byte letter and one escape byte shown as four characters, so 9000 bytes
  // grow to 18000.
  for (int i = 0; i < 3000; ++i) text += "\xc3\x85\x1b";
  CollectingSink sink;
  EXPECT_TRUE(WriteVisible(sink, text));
  EXPECT_EQ(sink.text, Visible(text));
  EXPECT_GT(sink.writes, 1);
}

}  // namespace
}  // namespace zelmor
