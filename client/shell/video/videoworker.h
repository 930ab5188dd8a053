// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sink that hands the frames and the sound to another sink on a thread of its own, so the video
// is encoded while the game draws its next picture. Calls reach the other sink in the order made;
// pictures and sound are copied, so the caller's buffers are free again at once. At most a few
// pictures wait: a caller ahead of the encoder waits for it.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "client/shell/video/videocapture.h"

class videoworkerclass final : public videosinkclass {
  public:
    // pixelbytes: the size of one picture handed to setpicture.
    videoworkerclass(videosinkclass& target, std::size_t pixelbytes);
    ~videoworkerclass() override;
    videoworkerclass(const videoworkerclass&) = delete;
    videoworkerclass& operator=(const videoworkerclass&) = delete;

    // False once a call of the other sink has failed; the calls after it are dropped.
    bool setpicture(const unsigned char* pixels) override;
    bool addframe() override;
    bool addsound(const float* stereo, int frames) override;
    // Waits until the other sink has had every call; false when one failed.
    bool flush();

  private:
    struct job {
        enum { picture, blackpicture, frame, sound } kind;
        std::vector<unsigned char> pixels;
        std::vector<float> stereo;
    };
    bool push(job&& j);
    void run();

    videosinkclass& target;
    std::size_t pixelbytes;
    std::mutex guard;
    std::condition_variable changed;
    std::deque<job> jobs;
    int pictureswaiting = 0;
    bool busy = false;
    bool failed = false;
    bool stopping = false;
    std::thread worker;
};
