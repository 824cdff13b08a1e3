#pragma once
// One task at a time on a thread of its own, beside the caller's: the caller starts a task, goes
// on with its own work, and waits for the task's end before it uses what the task touched. The
// thread takes no signal that is sent to the program (those go to the caller's thread), only the
// SIGPIPE of its own writes and the signals of its own faults.

#include <memory>

namespace morvalix {

/// A thread that runs the tasks given to it one after the other, each while the caller goes on.
class BackgroundThread {
 public:
  /// Work for the thread.
  class Task {
   public:
    virtual void Run() = 0;

   protected:
    ~Task() = default;
  };

  /// No thread yet: it is made at the first Start. Waiting for a task, or for the next one, the
  /// threads first look at it for up to `spin_microseconds` before they sleep: a thread that sleeps
  /// costs a call of the system to wake, and wakes late, where the other side is often about to
  /// hand over. Spinning suits threads that have cores of their own.
  explicit BackgroundThread(int spin_microseconds = 0);
  /// Waits for the task started last and ends the thread.
  ~BackgroundThread();
  BackgroundThread(const BackgroundThread&) = delete;
  BackgroundThread& operator=(const BackgroundThread&) = delete;

  /// Waits for the task before, then starts `task`, which must stay alive until Wait. When the
  /// system gives no thread, `task` runs on the caller's thread before Start returns.
  void Start(Task& task);
  /// Returns once the task started last has ended; everything it wrote is then the caller's to read.
  void Wait();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace morvalix
