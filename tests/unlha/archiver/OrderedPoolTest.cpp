#include "unlha/archiver/OrderedPool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace ravolk::unlha {
namespace {

TEST(OrderedPool, ConsumesInOrderWithinTheWeightBound) {
  const size_t n = 300;
  std::vector<int> delayUs(n);
  std::mt19937 rng(3);
  for (int& d : delayUs) d = static_cast<int>(rng() % 400);
  // With 10 per item and a limit of 100, at most ten items may be between prepare and consume at
  // once.
  std::vector<uint64_t> weights(n, 10);

  std::atomic<uint64_t> inFlight{0};
  std::atomic<uint64_t> maxSeen{0};
  std::vector<size_t> consumed;
  OrderedPoolJob job;
  job.count = n;
  job.threads = 8;
  job.maxWeight = 100;
  job.weight = [&](size_t i) { return weights[i]; };
  job.prepare = [&](size_t i) {
    const uint64_t now = inFlight += weights[i];
    uint64_t seen = maxSeen;
    // Raises the maximum without losing another thread's higher value: a failed exchange reloads
    // `seen`, and the loop ends once `now` is no longer above it.
    while (now > seen && !maxSeen.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs[i]));
    return true;
  };
  job.consume = [&](size_t i) {
    // The weight is given back only here, so an item that is prepared but still waiting for its
    // turn counts as well.
    inFlight -= weights[i];
    consumed.push_back(i);
    return true;
  };
  ASSERT_TRUE(runOrdered(job));
  ASSERT_EQ(consumed.size(), n);
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(consumed[i], i);
  EXPECT_LE(maxSeen.load(), 100u);
  // One item alone weighs 10, so anything above that means at least two were in flight together.
  EXPECT_GT(maxSeen.load(), 10u) << "items were not prepared side by side";
}

// The workers are kept from one run to the next and shared by runs on other
// threads: each run still sees its own items only, in order, and ends.
TEST(OrderedPool, RunsOneAfterAnotherAndSideBySideShareTheWorkers) {
  auto runMany = [](int seed, std::vector<std::string>& failures) {
    for (int round = 0; round < 30; ++round) {
      // Sizes vary from 50 to 89: seed 2 in round 3 gives 50 + 53 % 40 = 63.
      const size_t n = 50 + static_cast<size_t>((seed * 7 + round * 13) % 40);
      std::vector<std::atomic<int>> prepared(n);
      std::vector<size_t> consumed;
      OrderedPoolJob job;
      job.count = n;
      job.threads = 6;
      job.prepare = [&](size_t i) {
        ++prepared[i];
        return true;
      };
      job.consume = [&](size_t i) {
        consumed.push_back(i);
        // A count other than 1 means the item was consumed unprepared or prepared twice, and
        // returning false fails the run.
        return prepared[i].load() == 1;
      };
      if (!runOrdered(job)) failures.push_back("a run failed");
      for (size_t i = 0; i < consumed.size(); ++i)
        if (consumed[i] != i) failures.push_back("out of order");
      if (consumed.size() != n) failures.push_back("items missing");
    }
  };
  std::vector<std::string> a, b;
  // Each thread fills its own list, so neither needs a lock. std::ref is required because
  // std::thread would otherwise copy the argument.
  std::thread other(runMany, 1, std::ref(b));
  runMany(2, a);
  other.join();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(a.empty()) << a.front();
  EXPECT_TRUE(b.empty()) << b.front();
}

TEST(OrderedPool, AnItemHeavierThanTheBoundStillRuns) {
  std::vector<size_t> consumed;
  OrderedPoolJob job;
  job.count = 20;
  job.threads = 4;
  job.maxWeight = 100;
  // Item 7 weighs ten times the limit, so a pool that waited for enough room would never start it.
  job.weight = [](size_t i) { return i == 7 ? 1000u : 10u; };
  job.prepare = [](size_t) { return true; };
  job.consume = [&](size_t i) {
    consumed.push_back(i);
    return true;
  };
  EXPECT_TRUE(runOrdered(job));
  EXPECT_EQ(consumed.size(), 20u);
}

TEST(OrderedPool, FailureStopsBeforeLaterItemsAreConsumed) {
  for (unsigned threads : {1u, 4u}) {
    std::vector<size_t> consumed;
    OrderedPoolJob job;
    job.count = 100;
    job.threads = threads;
    job.prepare = [](size_t i) { return i != 42; };
    job.consume = [&](size_t i) {
      consumed.push_back(i);
      return true;
    };
    EXPECT_FALSE(runOrdered(job));
    // Items 0 to 41 make 42. With four threads, item 43 may already be prepared when 42 fails, but
    // it must not be consumed.
    ASSERT_EQ(consumed.size(), 42u) << threads << " threads";
    EXPECT_EQ(consumed.back(), 41u);
  }
}

// Background work runs on idle workers, leaving one of them to runs, and
// gives way to runs: a run that wants more workers than are free ends even
// while the others are held inside pieces (the calling thread prepares what
// no worker takes), and replacing the work waits for the pieces in progress.
TEST(OrderedPool, BackgroundWorkNeverHoldsUpARun) {
  std::mutex mutex;
  std::condition_variable changed;
  unsigned inside = 0, done = 0;
  bool release = false;
  setBackgroundWork([&] {
    std::unique_lock lock(mutex);
    ++inside;
    changed.notify_all();
    changed.wait(lock, [&] { return release; });
    --inside;
    ++done;
    return false;
  });
  backgroundWorkAdded(16);
  {
    // All the workers background work may have are inside a piece once
    // their number stays.
    std::unique_lock lock(mutex);
    for (unsigned seen = 0; seen != inside || seen == 0;) {
      seen = inside;
      changed.wait_for(lock, std::chrono::milliseconds(200));
    }
    EXPECT_EQ(inside, 15u);
  }
  std::vector<size_t> consumed;
  OrderedPoolJob job;
  job.count = 50;
  job.threads = 16;
  job.prepare = [](size_t) { return true; };
  job.consume = [&](size_t i) {
    consumed.push_back(i);
    return true;
  };
  EXPECT_TRUE(runOrdered(job));
  ASSERT_EQ(consumed.size(), 50u);
  for (size_t i = 0; i < consumed.size(); ++i) ASSERT_EQ(consumed[i], i);
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  changed.notify_all();
  setBackgroundWork(nullptr);
  std::lock_guard lock(mutex);
  EXPECT_EQ(inside, 0u) << "replaced while a piece still ran";
  EXPECT_EQ(done, 15u);
}

}  // namespace
}  // namespace ravolk::unlha
