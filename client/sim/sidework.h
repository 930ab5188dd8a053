// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The world step's second core. One side thread takes the jobs the main thread hands it and runs
// them while the main thread goes on with the step. A job reads only what the main thread leaves
// alone until it has waited for the job, and makes no random draw, sound or message, so the world
// is the same bit for bit with the side thread and without it. Without one (a single core, or
// turned off) a job runs on the main thread the moment it is handed over.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class sideworkclass {
  public:
    // With a side thread when wanted and the system can start one.
    explicit sideworkclass(bool threaded = cores() > 1);
    ~sideworkclass();
    sideworkclass(const sideworkclass&) = delete;
    sideworkclass& operator=(const sideworkclass&) = delete;

    // How many cores this process may run on.
    static unsigned cores();
    // Starts or stops the side thread; between jobs only. A thread the system cannot start (out of
    // threads or memory) is reported on standard error and left out.
    void setthreaded(bool threaded);
    bool threaded() const { return worker.joinable(); }

    // Runs job on the side thread, or at once without one. One job at a time: the last one must
    // have finished.
    void start(std::function<void()> job);
    // Returns once the job last started has run to its end.
    void finish();

  private:
    void serve();

    std::thread worker;
    std::function<void()> job;
    std::atomic<uint32_t> started{0};  // jobs handed over
    std::atomic<uint32_t> finished{0}; // jobs run to their end
    std::atomic<bool> stopping{false};
};

// How far a side job has gone through a list it works along (items done, in order), so that the
// main thread can use item i as soon as the job is past it.
class sideprogressclass {
  public:
    void reset() { done.store(0, std::memory_order_relaxed); }
    // The job: items 0 to n - 1 are ready.
    void reached(uint32_t n) { done.store(n, std::memory_order_release); }
    // The main thread: returns once item i is ready.
    void waitpast(uint32_t i) const;

  private:
    std::atomic<uint32_t> done{0};
};
