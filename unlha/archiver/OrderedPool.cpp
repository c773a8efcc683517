#include "unlha/archiver/OrderedPool.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ravolk::unlha {

unsigned poolThreadCount() {
  if (const char* env = std::getenv("UNLHA_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && n > 0) return static_cast<unsigned>(n > 256 ? 256 : n);
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

namespace {

bool runInline(const OrderedPoolJob& job) {
  for (size_t i = 0; i < job.count; ++i) {
    if (!job.prepare(i) || !job.consume(i)) return false;
  }
  return true;
}

enum class State : char { Waiting, Ready, Failed };

}  // namespace

bool runOrdered(const OrderedPoolJob& job) {
  unsigned threads = job.threads == 0 ? 1 : job.threads;
  if (threads > job.count) threads = static_cast<unsigned>(job.count);
  if (threads <= 1) return runInline(job);

  auto weightOf = [&](size_t i) -> uint64_t { return job.weight ? job.weight(i) : 1; };
  std::mutex mutex;
  std::condition_variable canTake;   // workers wait here for room
  std::condition_variable oneReady;  // the consumer waits here
  std::vector<State> state(job.count, State::Waiting);
  size_t nextToTake = 0;
  size_t nextToConsume = 0;
  uint64_t inFlightWeight = 0;
  bool stop = false;

  auto roomFor = [&](size_t i) {
    if (i == nextToConsume) return true;
    return i - nextToConsume < job.maxItems && inFlightWeight + weightOf(i) <= job.maxWeight;
  };

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      canTake.wait(lock, [&] { return stop || nextToTake >= job.count || roomFor(nextToTake); });
      if (stop || nextToTake >= job.count) return;
      const size_t item = nextToTake++;
      inFlightWeight += weightOf(item);
      lock.unlock();
      const bool ok = job.prepare(item);
      lock.lock();
      state[item] = ok ? State::Ready : State::Failed;
      if (item == nextToConsume) oneReady.notify_one();
    }
  };

  std::vector<std::thread> pool;
  try {
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  } catch (const std::system_error&) {
    // Fewer threads than asked for still work; none at all means doing it here.
    if (pool.empty()) return runInline(job);
  }

  bool ok = true;
  for (size_t i = 0; ok && i < job.count; ++i) {
    State result;
    {
      std::unique_lock lock(mutex);
      oneReady.wait(lock, [&] { return state[i] != State::Waiting; });
      result = state[i];
    }
    ok = result == State::Ready && job.consume(i);
    {
      std::lock_guard lock(mutex);
      inFlightWeight -= weightOf(i);
      nextToConsume = i + 1;
      if (!ok) stop = true;
    }
    canTake.notify_all();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  canTake.notify_all();
  for (std::thread& t : pool) t.join();
  return ok;
}

}  // namespace ravolk::unlha
