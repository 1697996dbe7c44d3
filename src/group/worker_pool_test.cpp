#include "group/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tavro {
namespace {

struct Tally {
  std::vector<int> runs;  // per evaluator, each written by its own evaluator only
  std::atomic<int> total{0};
};

void count(void* context, int evaluator) {
  Tally& t = *static_cast<Tally*>(context);
  ++t.runs[static_cast<std::size_t>(evaluator)];
  ++t.total;
}

// Every evaluator runs each task once, the caller as evaluator 0, for pool sizes from one
// (no thread of its own) up; the pool serves task after task.
TEST(WorkerPool, EveryEvaluatorRunsEachTaskOnce) {
  for (int evaluators : {1, 2, 3, 5}) {
    SCOPED_TRACE(evaluators);
    WorkerPool pool(evaluators);
    EXPECT_EQ(pool.evaluators(), evaluators);
    Tally t;
    t.runs.assign(static_cast<std::size_t>(evaluators), 0);
    for (int task = 0; task < 50; ++task) pool.run(count, &t);
    EXPECT_EQ(t.total.load(), 50 * evaluators);
    for (int runs : t.runs) EXPECT_EQ(runs, 50);
  }
}

void failOnLast(void* context, int evaluator) {
  if (evaluator == *static_cast<int*>(context)) throw std::runtime_error("task failed");
}

// An exception of a task on a pool thread or on the caller reaches the caller once every
// evaluator is done, and the pool runs the next task as before.
TEST(WorkerPool, ATaskExceptionReachesTheCaller) {
  WorkerPool pool(3);
  for (int failing : {0, 2}) {
    EXPECT_THROW(pool.run(failOnLast, &failing), std::runtime_error) << failing;
  }
  Tally t;
  t.runs.assign(3, 0);
  pool.run(count, &t);
  EXPECT_EQ(t.total.load(), 3);
}

}  // namespace
}  // namespace tavro
