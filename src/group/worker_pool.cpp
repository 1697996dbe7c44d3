/*
 * Runs one task on every evaluator at once: the caller runs evaluator 0 while the pool threads
 * wake when run() raises the generation count. Each finished thread lowers the pending count under
 * the mutex, and the last one wakes the caller. The first pool-thread exception is kept and thrown
 * after all have finished.
 */
#include "group/worker_pool.h"

namespace tavro {

WorkerPool::WorkerPool(int evaluators) {
  for (int e = 1; e < evaluators; ++e) threads_.emplace_back([this, e] { loop(e); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::loop(int evaluator) {
  unsigned long seen = 0;
  for (;;) {
    Task task = nullptr;
    void* context = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Each thread compares the generation with the last one it ran, so a late wake-up still runs
      // each task exactly once.
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      task = task_;
      context = context_;
    }
    std::exception_ptr failure;
    try {
      task(context, evaluator);
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (failure && !failure_) failure_ = failure;
    if (--pending_ == 0) done_.notify_one();
  }
}

void WorkerPool::run(Task task, void* context) {
  if (threads_.empty()) {
    task(context, 0);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    task_ = task;
    context_ = context;
    pending_ = static_cast<int>(threads_.size());
    failure_ = nullptr;
    ++generation_;
  }
  start_.notify_all();
  std::exception_ptr own;
  try {
    task(context, 0);
  } catch (...) {
    own = std::current_exception();
  }
  std::exception_ptr failure;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
    failure = failure_;
    failure_ = nullptr;
  }
  // If the caller's own task threw, that exception is thrown and any pool-thread failure is
  // dropped.
  if (own) std::rethrow_exception(own);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tavro
