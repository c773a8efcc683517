// Runs work items on a pool of threads and hands their results over in the
// items' order, so the output does not depend on the number of threads.
//
// Memory stays bounded: an item is started only while the results waiting
// to be consumed weigh less than `maxWeight` (the caller's measure, e.g. the
// bytes a result keeps in memory) and fewer than `maxItems` are in flight.
// The next item to be consumed is always allowed, so a heavy item cannot
// stall the run. Items are prepared in no fixed order: when all of them fit
// in the limits at once, the heaviest go first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ravolk::unlha {

// Threads to use: $UNLHA_THREADS when it is a positive number, otherwise
// the hardware's concurrency (at least 1).
unsigned poolThreadCount();

struct OrderedPoolJob {
  size_t count = 0;
  unsigned threads = 1;
  size_t maxItems = 4096;
  uint64_t maxWeight = 64u << 20;
  // Weight of item i while it is in flight (default: 1 each).
  std::function<uint64_t(size_t)> weight;
  // Prepares item i on a worker thread; returns false to stop the run.
  std::function<bool(size_t)> prepare;
  // Consumes item i on the calling thread, strictly in order 0, 1, 2, ...;
  // returns false to stop the run.
  std::function<bool(size_t)> consume;
  // When set, runs once on the calling thread before the first consume,
  // while the workers already prepare items (the consumer's own set-up, such
  // as creating the file it writes); returns false to stop the run.
  std::function<bool()> beforeConsume;
};

// False when an item failed (its prepare or consume returned false); items
// after a failure are not consumed. When no thread can be started, the items
// are prepared on the calling thread; the calling thread also prepares the
// next item to consume itself when no worker has taken it yet.
bool runOrdered(const OrderedPoolJob& job);

// Work for the process's workers while no run needs them: `piece` does one
// small piece of it (a run that comes waits for at most one piece per
// worker) and returns false when it has nothing to do. Null: none. Replacing
// it waits until no worker is inside the former one.
void setBackgroundWork(std::function<bool()> piece);
// There is background work again: wakes the waiting workers, making them
// first when fewer than `threads` exist.
void backgroundWorkAdded(unsigned threads);

}  // namespace ravolk::unlha
