#pragma once
// Tasks numbered 0 to n - 1 run on a few threads: each thread takes the next task not yet taken,
// so the work spreads however long each task takes. The tasks' results go to their own slots,
// so that what comes out does not depend on the number of threads.

#include <cstddef>
#include <functional>

namespace morvalix {

/// The threads to use for `wanted` (0: as many as the machine has cores); at least 1.
int ThreadsToUse(int wanted);

/// Runs `task(i)` for every i below `count` on up to `threads` threads (the caller's among them),
/// and returns when all are done. When the system gives fewer threads, fewer do the work.
void RunTasks(std::size_t count, int threads, const std::function<void(std::size_t)>& task);

/// Runs `task(i)` for every i below `count` on up to `threads` threads of their own while the
/// caller's thread runs `beside()`, and returns when both are done: the caller's work (a write
/// that may wait, or ask at the console) stays on its thread. When the system gives no thread,
/// the caller runs the tasks after `beside()`.
void RunTasksBeside(std::size_t count, int threads, const std::function<void(std::size_t)>& task,
                    const std::function<void()>& beside);

}  // namespace morvalix
