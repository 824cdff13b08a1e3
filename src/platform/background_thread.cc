#include "platform/background_thread.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>

namespace morvalix {

// The task is handed over through one atomic pointer, without a lock: the caller stores a task
// where none is, the thread stores null when it has run it. Each waits for the other's store (and
// a wait that finds it done at once costs no call of the system).
struct BackgroundThread::State {
  explicit State(int spin_microseconds) : spin(spin_microseconds) {}

  std::atomic<Task*> task{nullptr};  // the task to run or running; null once it has ended
  std::chrono::microseconds spin;
  bool started = false;  // the thread runs
  bool refused = false;  // the system gave no thread: tasks run on the caller's
  pthread_t thread{};

  // Stands for the end of the thread in `task`.
  struct Stop final : Task {
    void Run() override {}
  };
  Stop stop;

  // Looks at the task for up to `spin` while it holds `value`.
  void SpinWhile(Task* value) {
    if (spin.count() <= 0) return;
    const auto until = std::chrono::steady_clock::now() + spin;
    for (;;) {
      for (int i = 0; i < 64; ++i) {
        if (task.load(std::memory_order_acquire) != value) return;
        Relax();
      }
      if (std::chrono::steady_clock::now() > until) return;
    }
  }

  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  void Serve() {
    for (;;) {
      SpinWhile(nullptr);
      task.wait(nullptr, std::memory_order_acquire);
      Task* const current = task.load(std::memory_order_acquire);
      if (current == &stop) return;
      current->Run();
      task.store(nullptr, std::memory_order_release);
      task.notify_one();
    }
  }

  void Hand(Task* next) {
    task.store(next, std::memory_order_release);
    task.notify_one();
  }

  static void* Begin(void* state) {
    static_cast<State*>(state)->Serve();
    return nullptr;
  }

  // The thread starts with every signal blocked but SIGPIPE and those of faults: a signal sent to
  // the program goes to a thread that takes it, and a write's SIGPIPE stays the writer's own. It is
  // made without the C++ library's thread, which hands it a state on the heap: a thread that never
  // allocates gets no heap of its own from the C library, and so costs only the stack it uses.
  bool Launch() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int kept : {SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&blocked, kept);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    started = pthread_create(&thread, nullptr, &State::Begin, this) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return started;
  }
};

BackgroundThread::BackgroundThread(int spin_microseconds) : state_(std::make_unique<State>(spin_microseconds)) {}

BackgroundThread::~BackgroundThread() {
  Wait();
  if (!state_->started) return;
  state_->Hand(&state_->stop);
  pthread_join(state_->thread, nullptr);
}

void BackgroundThread::Start(Task& task) {
  Wait();
  if (!state_->started && !state_->refused) state_->refused = !state_->Launch();
  if (state_->refused) {
    task.Run();
    return;
  }
  state_->Hand(&task);
}

void BackgroundThread::Wait() {
  for (Task* running = state_->task.load(std::memory_order_acquire); running != nullptr;
       running = state_->task.load(std::memory_order_acquire)) {
    state_->SpinWhile(running);
    if (state_->task.load(std::memory_order_acquire) == running) state_->task.wait(running, std::memory_order_acquire);
  }
}

}  // namespace morvalix
