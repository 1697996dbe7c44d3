// A small pool of threads that run one task on every evaluator at once and wait for all of
// them: the calling thread takes part as evaluator 0, so a pool of n evaluators keeps n - 1
// threads of its own, started once and parked between tasks, and a pool of one keeps none.
#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tavro {

class WorkerPool {
 public:
  /// The task of one evaluator: `context` as given to run, and the evaluator's number.
  using Task = void (*)(void* context, int evaluator);

  explicit WorkerPool(int evaluators);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int evaluators() const { return static_cast<int>(threads_.size()) + 1; }

  /// Runs task(context, e) for every evaluator e at once and returns when all have returned.
  /// An exception thrown by a task on a pool thread is thrown again here.
  void run(Task task, void* context);

 private:
  void loop(int evaluator);

  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  Task task_ = nullptr;
  void* context_ = nullptr;
  unsigned long generation_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace tavro
