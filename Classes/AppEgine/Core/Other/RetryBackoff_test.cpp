/*
 * Runs the retry timer on a manual clock, so time passes only through `advance`. The first test
 * follows the delays through five failures and two resets; the second covers a retry that is
 * replaced while it waits and a target destroyed before its timer fires. Both judge the outcome by
 * counting calls.
 */
#include "Classes/AppEgine/Core/Other/RetryBackoff.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"

namespace retry_backoff_test {

struct Asker {
  int asked = 0;
};

TEST(RetryBackoff, WaitsLongerAfterEachFailureUpToTheLongestAndStartsOverAfterASuccess) {
  auto clock = pf::installManualClock(1'000'000);
  auto asker = std::make_shared<Asker>();
  RetryBackoff backoff(2, 10);
  auto fail = [&] { return backoff.schedule<Asker>(asker, [](Asker& a) { ++a.asked; }); };

  // The delay doubles from 2 until the limit cuts it: after 8 would come 16, which becomes 10.
  const double expected[] = {2, 4, 8, 10, 10};
  for (double delay : expected) {
    EXPECT_EQ(fail(), delay);
    EXPECT_TRUE(backoff.isScheduled());
    const int before = asker->asked;
    clock->advance(delay - 0.5);
    EXPECT_EQ(asker->asked, before) << "not before its time";
    clock->advance(0.5);
    EXPECT_EQ(asker->asked, before + 1);
    EXPECT_FALSE(backoff.isScheduled());
  }

  backoff.reset();
  EXPECT_EQ(backoff.nextDelay(), 2);
  fail();
  backoff.reset();  // a success while a retry waits: it never runs
  clock->advance(60);
  // Five calls from the loop; the sixth retry was dropped while it waited.
  EXPECT_EQ(asker->asked, 5);
}

TEST(RetryBackoff, ANewFailureReplacesTheWaitingRetryAndATargetThatIsGoneIsNotCalled) {
  auto clock = pf::installManualClock(1'000'000);
  auto asker = std::make_shared<Asker>();
  RetryBackoff backoff(1, 60);
  backoff.schedule<Asker>(asker, [](Asker& a) { a.asked += 1; });
  backoff.schedule<Asker>(asker, [](Asker& a) { a.asked += 10; });  // waits 2 s
  clock->advance(1);
  EXPECT_EQ(asker->asked, 0);
  clock->advance(1);
  EXPECT_EQ(asker->asked, 10) << "only the later retry runs";

  int calledAfterGone = 0;
  // The third failure in a row waits 4 s, so the 60 s below pass well beyond it.
  backoff.schedule<Asker>(asker, [&calledAfterGone](Asker&) { ++calledAfterGone; });
  std::weak_ptr<Asker> gone = asker;
  asker.reset();
  EXPECT_TRUE(gone.expired()) << "the waiting retry does not keep its target";
  clock->advance(60);
  EXPECT_EQ(calledAfterGone, 0);
  backoff.cancel();
  EXPECT_FALSE(backoff.isScheduled());
}

}  // namespace retry_backoff_test
