/*
 * Checks the text that describes a transformation: the command's word, the source name and, where
 * the command takes one, a second name or a number.
 */
#include "transform/formula_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvalix {
namespace {

TEST(FormulaText, TheWordTheNamesAndTheParameter) {
  // Whether the integer is shown depends on the command, not on its value: with -1, DIFFE gives
  // DIFFE(X) but LAGLD gives LAGLD(X, -1). The operand "A" is passed to commands that do not use
  // it, to show that it stays out of the text. SCALE writes its factor with as many digits as it
  // needs, without an exponent, and negative zero as 0. SAVE and UNDO make no variable, so their
  // text is empty.
  const struct {
    Transformation transformation;
    const char* source;
    const char* operand;
    const char* formula;
  } cases[] = {
      {{Command::Logae, -1, -1.0}, "PRICEA", "PRICEA", "LOGAE(PRICEA)"},
      {{Command::Defla, -1, -1.0, 2}, "PRICEB", "CPI", "DEFLA(PRICEB, CPI)"},
      {{Command::Multi, -1, -1.0, 2}, "X", "Y", "MULTI(X, Y)"},
      {{Command::Logar, 10, -1.0}, "S2", "S1", "LOGAR(S2, 10)"},
      {{Command::Scale, -1, 2.5}, "X", "A", "SCALE(X, 2.5)"},
      {{Command::Scale, -1, 0.1}, "X", "A", "SCALE(X, 0.1)"},
      {{Command::Scale, -1, -1000000.0}, "X", "A", "SCALE(X, -1000000)"},
      {{Command::Scale, -1, 0.0000001}, "X", "A", "SCALE(X, 0.0000001)"},
      {{Command::Scale, -1, 1.0 / 3.0}, "X", "A", "SCALE(X, 0.3333333333333333)"},
      {{Command::Scale, -1, -0.0}, "X", "A", "SCALE(X, 0)"},
      {{Command::Power, -2, -1.0}, "X", "A", "POWER(X, -2)"},
      {{Command::Roots, 3, -1.0}, "X", "A", "ROOTS(X, 3)"},
      {{Command::Diffe, -1, -1.0}, "X", "A", "DIFFE(X)"},
      {{Command::Lagld, -1, -1.0}, "X", "A", "LAGLD(X, -1)"},
      {{Command::Ldiff, 4, -1.0}, "X", "A", "LDIFF(X, 4)"},
      {{Command::Pchng, 12, -1.0}, "CPI", "A", "PCHNG(CPI, 12)"},
      {{Command::Sdiff, 12, -1.0}, "X", "A", "SDIFF(X, 12)"},
      {{Command::Rebas, 13, -1.0}, "PRICEA", "A", "REBAS(PRICEA, 13)"},
      {{Command::Movav, 12, -1.0}, "SALES", "A", "MOVAV(SALES, 12)"},
      {{Command::Save, -1, -1.0}, "X", "A", ""},
      {{Command::Undo, -1, -1.0}, "X", "A", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(FormulaText(c.transformation, c.source, c.operand), c.formula);
  }
}

}  // namespace
}  // namespace morvalix
