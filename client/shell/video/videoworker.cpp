// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/video/videoworker.h"

#include <algorithm>

namespace {
// Limits pictures alone, the one being encoded included; frames and sound queue without waiting.
constexpr int mostpictureswaiting = 3;
}

// The thread starts here and run uses the other members at once, so worker must stay the last one
// declared.
videoworkerclass::videoworkerclass(videosinkclass& target, std::size_t pixelbytes)
    : target(target), pixelbytes(pixelbytes), worker([this] { run(); }) {}

videoworkerclass::~videoworkerclass() {
    {
        std::lock_guard lock(guard);
        // run leaves only when the queue is empty, so jobs still queued reach target first; target
        // must outlive this object.
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

bool videoworkerclass::push(job&& j) {
    std::unique_lock lock(guard);
    const bool ispicture = j.kind == job::picture;
    // A failure also ends the wait, as the queue will not move for this caller again.
    changed.wait(lock, [&] { return failed || !ispicture || pictureswaiting < mostpictureswaiting; });
    if (failed)
        return false;
    pictureswaiting += ispicture ? 1 : 0;
    jobs.push_back(std::move(j));
    // Pushers, flush and run all wait on this one condition, so every waiter is woken to check its
    // own.
    changed.notify_all();
    return true;
}

bool videoworkerclass::setpicture(const unsigned char* pixels) {
    if (!pixels)
        return push({job::blackpicture, {}, {}});
    return push({job::picture, std::vector<unsigned char>(pixels, pixels + pixelbytes), {}});
}

bool videoworkerclass::addframe() {
    return push({job::frame, {}, {}});
}

bool videoworkerclass::addsound(const float* stereo, int frames) {
    return push({job::sound, {}, std::vector<float>(stereo, stereo + 2 * std::max(frames, 0))});
}

bool videoworkerclass::flush() {
    std::unique_lock lock(guard);
    // An empty queue is not enough: the last job has left it while target still works on it, which
    // busy shows.
    changed.wait(lock, [&] { return failed || (jobs.empty() && !busy); });
    return !failed;
}

void videoworkerclass::run() {
    std::unique_lock lock(guard);
    for (;;) {
        changed.wait(lock, [&] { return stopping || !jobs.empty(); });
        if (jobs.empty())
            return;
        job j = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        // target is called without the lock, so the game can queue more during a slow encode.
        lock.unlock();
        bool done = true;
        switch (j.kind) {
        case job::picture:
            done = target.setpicture(j.pixels.data());
            break;
        case job::blackpicture:
            done = target.setpicture(nullptr);
            break;
        case job::frame:
            done = target.addframe();
            break;
        case job::sound:
            done = target.addsound(j.stereo.data(), int(j.stereo.size() / 2));
            break;
        }
        lock.lock();
        busy = false;
        // Counted down only after target returns, so with one picture encoding two more can wait.
        pictureswaiting -= j.kind == job::picture ? 1 : 0;
        if (!done) {
            failed = true;
            jobs.clear();
        }
        changed.notify_all();
    }
}
