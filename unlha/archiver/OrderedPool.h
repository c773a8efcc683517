// Runs work items on a pool of threads and hands their results over in the
// items' order, so the output does not depend on the number of threads.
//
// At most `window` items are prepared ahead of the one being consumed, which
// bounds the memory held by finished but not yet consumed results.
#pragma once

#include <cstddef>
#include <functional>

namespace ravolk::unlha {

// Threads to use: $UNLHA_THREADS when it is a positive number, otherwise
// the hardware's concurrency (at least 1).
unsigned poolThreadCount();

struct OrderedPoolJob {
  size_t count = 0;
  unsigned threads = 1;
  size_t window = 0;  // 0: four items per thread
  // Prepares item i on a worker thread; returns false to stop the run.
  std::function<bool(size_t)> prepare;
  // Consumes item i on the calling thread, strictly in order 0, 1, 2, ...;
  // returns false to stop the run.
  std::function<bool(size_t)> consume;
};

// False when an item failed (its prepare or consume returned false); items
// after a failure are not consumed. When no thread can be started, the items
// are prepared on the calling thread.
bool runOrdered(const OrderedPoolJob& job);

}  // namespace ravolk::unlha
