#include "unlha/archiver/OrderedPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include "unlha/codec/LhCodec.h"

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
  ThreadEncoderTables tables;  // kept from one member to the next
  if (job.beforeConsume && !job.beforeConsume()) return false;
  for (size_t i = 0; i < job.count; ++i) {
    if (!job.prepare(i) || !job.consume(i)) return false;
  }
  return true;
}

enum class State : char { Waiting, Ready, Failed };

// The process's worker threads, made when first needed and kept for every
// later run (a batch of small archives would otherwise pay for new threads
// each time). They end when the library is unloaded or the process exits.
class WorkerPool {
 public:
  static WorkerPool& instance() {
    static WorkerPool pool;
    return pool;
  }

  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      quitting_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // One task run on several workers at once.
  struct Run {
    explicit Run(const std::function<void()>& t) : task(&t) {}
    const std::function<void()>* task;
    unsigned wanted = 0;
    unsigned taken = 0, done = 0;
    std::condition_variable finished;
  };

  // Starts `run` on up to `count` workers; the number started (0 when no
  // thread could be made: nothing runs then).
  unsigned start(Run& run, unsigned count) {
    std::lock_guard lock(mutex_);
    try {
      while (threads_.size() < count) threads_.emplace_back(&WorkerPool::serve, this);
    } catch (const std::system_error&) {
      if (threads_.size() < count) count = static_cast<unsigned>(threads_.size());
    }
    run.wanted = count;
    if (count == 0) return 0;
    queue_.push_back(&run);
    // One worker is woken here and each one wakes two more (serve): waking
    // all of them from this thread would cost it as much as a small member.
    work_.notify_one();
    return count;
  }

  // Returns when every worker of `run` has returned from its task.
  void wait(Run& run) {
    std::unique_lock lock(mutex_);
    run.finished.wait(lock, [&] { return run.done == run.wanted; });
  }

 private:
  void serve() {
    ThreadEncoderTables tables;  // this worker's, for every member it compresses
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return quitting_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Run* run = queue_.front();
      if (++run->taken == run->wanted) queue_.pop_front();
      if (!queue_.empty()) {
        work_.notify_one();
        work_.notify_one();
      }
      lock.unlock();
      (*run->task)();
      lock.lock();
      if (++run->done == run->wanted) run->finished.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<Run*> queue_;
  std::vector<std::thread> threads_;
  bool quitting_ = false;
};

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

  // When all the items fit in the limits at once, the heaviest are started
  // first, so that a short run does not end waiting for a large item that
  // happened to come last. Otherwise they are taken in order.
  std::vector<size_t> order;
  if (job.count <= job.maxItems) {
    std::vector<uint64_t> weights(job.count);
    uint64_t total = 0;
    for (size_t i = 0; i < job.count; ++i) total += weights[i] = weightOf(i);
    if (total <= job.maxWeight) {
      order.resize(job.count);
      std::iota(order.begin(), order.end(), size_t{0});
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[a] > weights[b]; });
    }
  }
  auto itemTakenAt = [&](size_t k) { return order.empty() ? k : order[k]; };

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      canTake.wait(lock, [&] {
        return stop || nextToTake >= job.count || roomFor(itemTakenAt(nextToTake));
      });
      if (stop || nextToTake >= job.count) return;
      const size_t item = itemTakenAt(nextToTake++);
      inFlightWeight += weightOf(item);
      lock.unlock();
      const bool ok = job.prepare(item);
      lock.lock();
      state[item] = ok ? State::Ready : State::Failed;
      if (item == nextToConsume) oneReady.notify_one();
    }
  };

  // The workers run while this thread consumes; fewer threads than asked
  // for still work, and none at all means doing it here.
  const std::function<void()> task = worker;
  WorkerPool::Run run(task);
  if (WorkerPool::instance().start(run, threads) == 0) return runInline(job);

  // Every member that is ready is taken at once: one wake-up and one lock
  // for a run of small members, not one each.
  bool ok = !job.beforeConsume || job.beforeConsume();
  size_t next = 0;
  while (ok && next < job.count) {
    size_t end;
    bool failed;
    {
      std::unique_lock lock(mutex);
      oneReady.wait(lock, [&] { return state[next] != State::Waiting; });
      end = next;
      while (end < job.count && state[end] == State::Ready) ++end;
      failed = end < job.count && end == next;  // the first one failed
    }
    uint64_t consumedWeight = 0;
    for (; next < end && ok; ++next) {
      ok = job.consume(next);
      consumedWeight += weightOf(next);
    }
    if (failed) ok = false;
    {
      std::lock_guard lock(mutex);
      inFlightWeight -= consumedWeight;
      nextToConsume = next;
      if (!ok) stop = true;
    }
    canTake.notify_all();
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  canTake.notify_all();
  WorkerPool::instance().wait(run);
  return ok;
}

}  // namespace ravolk::unlha
