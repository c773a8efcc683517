#include "unlha/archiver/OrderedPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <numeric>
#include <optional>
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
    count = makeThreads(count);
    run.wanted = count;
    if (count == 0) return 0;
    queue_.push_back(&run);
    // One worker is woken here and each one wakes two more (serve): waking
    // all of them from this thread would cost it as much as a small member.
    work_.notify_one();
    return count;
  }

  // Returns when every worker that took `run` has returned from its task;
  // the workers that have not taken it yet (busy with background work, say)
  // are not waited for and never take it.
  void wait(Run& run) {
    std::unique_lock lock(mutex_);
    if (run.taken < run.wanted) {
      queue_.erase(std::find(queue_.begin(), queue_.end(), &run));
      run.wanted = run.taken;
    }
    run.finished.wait(lock, [&] { return run.done == run.wanted; });
  }

  void setBackground(std::function<bool()> piece) {
    std::unique_lock lock(mutex_);
    backgroundIdle_.wait(lock, [&] { return backgroundRunning_ == 0; });
    background_ = std::move(piece);
  }

  void backgroundAdded(unsigned count) {
    std::lock_guard lock(mutex_);
    // One core is left to the thread that waits for the work (the caller's
    // own run is what matters most).
    const unsigned made = makeThreads(count);
    backgroundLimit_ = made > 1 ? made - 1 : 1;
    ++backgroundAdded_;
    backgroundEmpty_ = false;
    work_.notify_one();  // and each worker that finds work wakes one more (serve)
  }

 private:
  // Makes workers until there are `count`; the number there is, up to `count`.
  unsigned makeThreads(unsigned count) {
    try {
      while (threads_.size() < count) threads_.emplace_back(&WorkerPool::serve, this);
    } catch (const std::system_error&) {
      if (threads_.size() < count) count = static_cast<unsigned>(threads_.size());
    }
    return count;
  }

  bool backgroundWaiting() const {
    return background_ && !backgroundEmpty_ && backgroundRunning_ < backgroundLimit_;
  }

  void serve() {
    ThreadEncoderTables tables;  // this worker's, for every member it compresses
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return quitting_ || !queue_.empty() || backgroundWaiting(); });
      if (!queue_.empty()) {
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
      } else if (quitting_) {
        return;
      } else {
        // Runs come first: a piece at a time, looking at the queue between.
        const uint64_t seen = backgroundAdded_;
        ++backgroundRunning_;
        work_.notify_one();
        lock.unlock();
        const bool did = background_();
        lock.lock();
        if (--backgroundRunning_ == 0) backgroundIdle_.notify_all();
        // A piece done may have made more (a folder walked has files to
        // read): this worker looks again itself. "None" holds only when no
        // work was added meanwhile.
        if (did) {
          backgroundEmpty_ = false;
        } else if (seen == backgroundAdded_) {
          backgroundEmpty_ = true;
        }
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::deque<Run*> queue_;
  std::vector<std::thread> threads_;
  bool quitting_ = false;
  std::function<bool()> background_;
  uint64_t backgroundAdded_ = 0;      // times work was added
  bool backgroundEmpty_ = true;       // the last piece found none
  unsigned backgroundRunning_ = 0;    // workers inside a piece
  unsigned backgroundLimit_ = 1;      // at most this many at once
  std::condition_variable backgroundIdle_;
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
  std::vector<char> taken(job.count, 0);  // by a worker or by this thread
  // The next item a worker may take (skipping those this thread took).
  auto nextFree = [&]() -> size_t {
    while (nextToTake < job.count && taken[order.empty() ? nextToTake : order[nextToTake]]) ++nextToTake;
    return nextToTake < job.count ? (order.empty() ? nextToTake : order[nextToTake]) : job.count;
  };
  auto take = [&](size_t item) {
    taken[item] = 1;
    inFlightWeight += weightOf(item);
  };

  auto worker = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      size_t item = job.count;
      canTake.wait(lock, [&] {
        item = nextFree();
        return stop || item >= job.count || roomFor(item);
      });
      if (stop || item >= job.count) return;
      take(item);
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
  // for a run of small members, not one each. The next member to consume
  // that no worker has taken yet (all of them busy, or not yet awake) is
  // prepared here rather than waited for.
  std::optional<ThreadEncoderTables> ownTables;  // made when first needed
  bool ok = !job.beforeConsume || job.beforeConsume();
  size_t next = 0;
  while (ok && next < job.count) {
    size_t end;
    bool failed;
    {
      std::unique_lock lock(mutex);
      if (!taken[next]) {
        take(next);
        lock.unlock();
        if (!ownTables) ownTables.emplace();
        const bool prepared = job.prepare(next);
        lock.lock();
        state[next] = prepared ? State::Ready : State::Failed;
      }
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

namespace ravolk::unlha {

void setBackgroundWork(std::function<bool()> piece) { WorkerPool::instance().setBackground(std::move(piece)); }

void backgroundWorkAdded(unsigned threads) { WorkerPool::instance().backgroundAdded(threads); }

}  // namespace ravolk::unlha
