#include "dosutil/text_case.h"

#include <gtest/gtest.h>

namespace morvalix {
namespace {

TEST(TextCase, NationalLettersChangeCaseOnlyInTheFullMapping) {
  const std::string small = "abz\x84\x86\x94\x81";    // a b z ä å ö ü
  const std::string capital = "ABZ\x8e\x8f\x99\x81";  // ü (129) has no mapping
  EXPECT_EQ(UpperCaseText(small), capital);
  EXPECT_EQ(LowerCaseAscii(capital), "abz\x8e\x8f\x99\x81");
  EXPECT_EQ(UpperCaseText("x1_[`{@"), "X1_[`{@");
  EXPECT_EQ(UpperCaseAscii(small), "ABZ\x84\x86\x94\x81");
  EXPECT_EQ(UpperCaseAsciiChar('\x84'), '\x84');
  EXPECT_EQ(UpperCaseAsciiChar('{'), '{');
}

}  // namespace
}  // namespace morvalix
