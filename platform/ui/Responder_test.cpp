/*
 * Checks how the first responder passes from one object to another, with fields whose consent to
 * take or give up the role can be switched. The role is process-wide state, so the test lets it go
 * at the end.
 */
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

namespace pf {
namespace responder_test {

struct Field : Responder {
  bool canBecome = true;
  bool canResign = true;
  bool canBecomeFirstResponder() const override { return canBecome; }
  bool canResignFirstResponder() const override { return canResign; }
};

TEST(Responder, OneFirstResponderAtATime) {
  auto a = std::make_shared<Field>();
  auto b = std::make_shared<Field>();
  EXPECT_TRUE(a->becomeFirstResponder());
  EXPECT_TRUE(b->becomeFirstResponder());  // a resigned for it
  EXPECT_FALSE(a->isFirstResponder());
  EXPECT_EQ(Responder::firstResponder(), b);
  b->canResign = false;
  EXPECT_FALSE(a->becomeFirstResponder());  // b holds on
  EXPECT_TRUE(b->isFirstResponder());
  b->canResign = true;
  EXPECT_TRUE(b->resignFirstResponder());
  EXPECT_FALSE(Responder::firstResponder());
  a->canBecome = false;
  EXPECT_FALSE(a->becomeFirstResponder());
  // A first responder that goes away leaves none.
  EXPECT_TRUE(b->becomeFirstResponder());
  // b was the only owner, and the weak pointer behind firstResponder() does not keep the field
  // alive.
  b.reset();
  EXPECT_FALSE(Responder::firstResponder());
}

}  // namespace responder_test
}  // namespace pf
