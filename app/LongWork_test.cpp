/*
 * Drives LongWork with a job that blocks on a promise and with one that spins on Step. It checks
 * that Start is refused while work runs and again after it ends until a Poll, and that exactly one
 * Poll carries the outcome and the last progress. It also checks that Cancel turns Step to false.
 */
#include "app/LongWork.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

namespace tavelo {
namespace {

TEST(LongWork, TellsTheOutcomeOnceAndOnlyThenTakesNewWork) {
    LongWork work;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    ASSERT_TRUE(work.Start([released](IProgress& progress) {
        progress.Step(3, 4);
        released.wait();
        return std::string("已备份");
    }));
    // Refused because the first job is still blocked on the promise.
    EXPECT_FALSE(work.Start([](IProgress&) { return std::string(); }));
    release.set_value();
    work.Wait();
    // The work has ended but has not been polled, so Start is still refused.
    EXPECT_FALSE(work.Start([](IProgress&) { return std::string(); }));
    const LongWork::State state = work.Poll();
    ASSERT_TRUE(state.ended);
    EXPECT_TRUE(state.ended->ok);
    EXPECT_EQ(state.ended->message, "已备份");
    EXPECT_EQ(state.done, 3u);
    EXPECT_EQ(state.total, 4u);
    // The end is reported only once.
    EXPECT_FALSE(work.Poll().ended);

    ASSERT_TRUE(work.Start([](IProgress&) -> std::string { throw std::runtime_error("磁盘已满"); }));
    work.Wait();
    const LongWork::State failed = work.Poll();
    ASSERT_TRUE(failed.ended);
    EXPECT_FALSE(failed.ended->ok);
    EXPECT_EQ(failed.ended->message, "磁盘已满");
}

TEST(LongWork, ACancelReachesTheWorkAtItsNextStep) {
    LongWork work;
    ASSERT_TRUE(work.Start([](IProgress& progress) -> std::string {
        while (progress.Step(1, 2)) {
            std::this_thread::yield();
        }
        // The job reports a cancel by throwing WorkCancelled, which Start records as cancelled
        // rather than failed.
        throw WorkCancelled();
    }));
    EXPECT_TRUE(work.Poll().running);
    work.Cancel();
    work.Wait();
    const LongWork::State state = work.Poll();
    ASSERT_TRUE(state.ended);
    EXPECT_TRUE(state.ended->cancelled);
    EXPECT_FALSE(state.ended->ok);
}

}  // namespace
}  // namespace tavelo
