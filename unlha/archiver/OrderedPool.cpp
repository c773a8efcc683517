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

}  // namespace

bool runOrdered(const OrderedPoolJob& job) {
  unsigned threads = job.threads == 0 ? 1 : job.threads;
  if (threads > job.count) threads = static_cast<unsigned>(job.count);
  if (threads <= 1) return runInline(job);

  const size_t window = job.window ? job.window : size_t(threads) * 4;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<char> state(job.count, 0);  // 0 waiting, 1 ready, 2 failed
  size_t nextToTake = 0;
  size_t nextToConsume = 0;
  bool stop = false;

  auto worker = [&] {
    for (;;) {
      size_t item;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
          return stop || nextToTake >= job.count || nextToTake < nextToConsume + window;
        });
        if (stop || nextToTake >= job.count) return;
        item = nextToTake++;
      }
      const bool ok = job.prepare(item);
      {
        std::lock_guard lock(mutex);
        state[item] = ok ? 1 : 2;
      }
      changed.notify_all();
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
    char result;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return state[i] != 0; });
      result = state[i];
    }
    ok = result == 1 && job.consume(i);
    {
      std::lock_guard lock(mutex);
      nextToConsume = i + 1;
      if (!ok) stop = true;
    }
    changed.notify_all();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& t : pool) t.join();
  return ok;
}

}  // namespace ravolk::unlha
