// SPDX-License-Identifier: GPL-3.0-or-later
// A recording made into a video by the real client (CorvaneClient --play FILE --video OUT) on a
// private Xvfb, decoded back with FFmpeg's libraries: its length is the recording's game time,
// its frames are the pictures the replay's F12 takes, its sound is the game's with the engine
// starting at the thrust key; a bad recording, an unwritable or full disc and Ctrl+C leave no file.
// The capture's timing rule itself is checked against a sink that notes what it gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "client/shell/video/videocapture.h"
#include "client/shell/video/videoworker.h"
#include "tests/support/xvfb.h"
#include "tests/video/videodecode.h"

namespace fs = std::filesystem;

namespace {

// What the capture hands on: the picture of each frame (its first byte, 0 for black), and the
// sound frames in pieces.
class notingsinkclass final : public videosinkclass {
  public:
    bool setpicture(const unsigned char* pixels) override {
        current = pixels ? pixels[0] : 0;
        return true;
    }
    bool addframe() override {
        frames.push_back(current);
        return frames.size() <= failafter;
    }
    bool addsound(const float* stereo, int count) override {
        sound += count;
        for (int i = 0; i < 2 * count; ++i)
            heard.push_back(stereo[i]);
        return true;
    }
    int current = -1;
    std::vector<int> frames;
    uint64_t sound = 0;
    std::vector<float> heard;
    std::size_t failafter = ~std::size_t(0);
};

// Passes shorter than a frame (every 16.67 ms), one that ends on a frame's time, and a long one,
// each picture named by its time; straight into the sink, or through the encoding thread.
void capturepasses(videosinkclass& sink, videoworkerclass* worker) {
    uint64_t mixed = 0;
    // The mix counts its frames, so what it hands on shows where in the game it is.
    videocaptureclass capture(
        worker ? static_cast<videosinkclass&>(*worker) : sink,
        [&](float* stereo, int count) {
            for (int i = 0; i < count; ++i, ++mixed)
                stereo[2 * i] = stereo[2 * i + 1] = float(mixed);
        },
        60, 44100, 0, nullptr, false);
    const unsigned char logon = 1, at1 = 2, at5 = 3, at50 = 4, at100 = 5;
    ASSERT_TRUE(capture.shown(0, &logon));
    ASSERT_TRUE(capture.shown(0, &logon));
    ASSERT_TRUE(capture.shown(1, &at1));
    ASSERT_TRUE(capture.shown(5, &at5));
    ASSERT_TRUE(capture.shown(50, &at50));
    ASSERT_TRUE(capture.shown(100, &at100));
    ASSERT_TRUE(capture.end(1003));
    EXPECT_EQ(capture.frames(), 61u);
    if (worker) {
        ASSERT_TRUE(worker->flush());
    }
}

TEST(VideoCapture, EachFrameShowsTheLastPictureShownAtOrBeforeItsTime) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "through the encoding thread" : "straight");
        notingsinkclass sink;
        {
            std::unique_ptr<videoworkerclass> worker;
            if (threaded)
                worker = std::make_unique<videoworkerclass>(sink, 1);
            capturepasses(sink, worker.get());
        }
        // 0 ms: the log-on screen; 16.7 and 33.3: the picture of 5 ms; 50 exactly: the one shown
        // at 50; 66.7 and 83.3 too; 100 and on: the last, up to the frame before 1003 ms (frame 60).
        std::vector<int> expected = {1, 3, 3, 4, 4, 4};
        expected.resize(61, 5);
        EXPECT_EQ(sink.frames, expected);
        // The sound: exactly the game time's frames at 44100 Hz, in order, none mixed twice.
        EXPECT_EQ(sink.sound, 1003u * 44100 / 1000);
        ASSERT_EQ(sink.heard.size(), 2 * sink.sound);
        for (std::size_t i = 0; i < sink.sound; i += 997)
            ASSERT_EQ(sink.heard[2 * i], float(i));
    }
}

TEST(VideoCapture, AFailingSinkStopsTheCapture) {
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "through the encoding thread" : "straight");
        notingsinkclass sink;
        sink.failafter = 3;
        std::unique_ptr<videoworkerclass> worker;
        if (threaded)
            worker = std::make_unique<videoworkerclass>(sink, 1);
        videocaptureclass capture(
            worker ? static_cast<videosinkclass&>(*worker) : sink,
            [](float* stereo, int count) { std::fill(stereo, stereo + 2 * count, 0.0f); }, 60, 44100, 0,
            nullptr, false);
        const unsigned char picture = 7;
        EXPECT_TRUE(capture.shown(0, &picture));
        // The thread may take calls until it meets the failure; none reaches the sink after it.
        const bool went = capture.shown(1000, &picture) && capture.end(2000);
        EXPECT_FALSE(went && (!worker || worker->flush()));
        EXPECT_EQ(sink.frames.size(), 4u);
    }
}

const auto* xserver = addprivatexvfb();

const std::string bin = CORVANE_BINARY_DIR "/bin/CorvaneClient";
const std::string game = CORVANE_BINARY_DIR "/game";
const std::string recordings = CORVANE_SOURCE_DIR "/tests/client/recordings";

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

std::string readfile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recording's passes: the game time each one runs at (the clock after its steps), and which
// passes saw an F12 or the thrust key first held.
struct recordedtimes {
    std::vector<uint32_t> passms;
    std::vector<std::size_t> f12passes;
    std::size_t thrustpass = 0;
    uint32_t totalms = 0;
};

recordedtimes readtimes(const std::string& text) {
    recordedtimes t;
    std::istringstream in(text);
    std::string line;
    uint32_t clock = 0;
    bool f12 = false;
    bool thrust = false;
    while (std::getline(in, line)) {
        if (line == "# key 123") {
            f12 = true;
        } else if (line.rfind("# pass ", 0) == 0) {
            t.passms.push_back(clock);
            if (f12)
                t.f12passes.push_back(t.passms.size() - 1);
            f12 = false;
        } else if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            clock += uint32_t(std::stoul(line));
            t.passms.back() = clock;
            if (!thrust && line.find(" 0x28") != std::string::npos) {
                thrust = true;
                t.thrustpass = t.passms.size() - 1;
            }
        }
    }
    t.totalms = clock;
    return t;
}

// The first lines of a recording, up to the end of a pass: a shorter game of the same kind.
std::string firstpasses(const std::string& text, std::size_t lines) {
    std::istringstream in(text);
    std::string line, out;
    for (std::size_t n = 0; std::getline(in, line) && (n < lines || line.rfind("# pass", 0) != 0); ++n)
        out += line + "\n";
    return out;
}

double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
    }
    const double mse = sum / double(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A screenshot (24-bit TGA, bottom row first, blue-green-red) as RGB, top row first.
std::vector<unsigned char> screenshotrgb(const fs::path& file, int& width, int& height) {
    const std::string bytes = readfile(file);
    if (bytes.size() < 18)
        return {};
    width = static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8;
    height = static_cast<unsigned char>(bytes[14]) | static_cast<unsigned char>(bytes[15]) << 8;
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    if (bytes.size() < 18 + rgb.size())
        return {};
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(size_t(height - 1 - row) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    static_cast<unsigned char>(
                        bytes[18 + (size_t(row) * size_t(width) + size_t(x)) * 3 + size_t(2 - c)]);
    return rgb;
}

// The loudness of the sound in windows of ms milliseconds.
std::vector<double> loudness(const decodedvideo& v, int ms) {
    const std::size_t window = std::size_t(v.samplerate) * std::size_t(ms) / 1000;
    std::vector<double> out;
    for (std::size_t start = 0; start + window <= v.sound.size() / 2; start += window) {
        double sum = 0;
        for (std::size_t i = start; i < start + window; ++i)
            sum += double(v.sound[2 * i]) * v.sound[2 * i] + double(v.sound[2 * i + 1]) * v.sound[2 * i + 1];
        out.push_back(std::sqrt(sum / double(2 * window)));
    }
    return out;
}

class VideoReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        CORVANE_REQUIRE(!std::string(getenv("DISPLAY") ? getenv("DISPLAY") : "").empty(), "a private Xvfb");
        work = fs::temp_directory_path() / ("corvane-video-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
        for (const char* folder : {"texture", "texture_high", "sound", "voice", "music"})
            fs::create_directory_symlink(fs::path(game) / folder, work / folder);
    }
    void TearDown() override {
        if (!work.empty() && !HasFailure())
            fs::remove_all(work);
    }
    // Runs the client in the work folder with the arguments; its exit code, its messages in err.
    int client(const std::string& arguments, std::string* err = nullptr) {
        const int code =
            shell("cd " + quoted(work.string()) + " && ALSOFT_DRIVERS=null " + quoted(bin) + " " + arguments +
                  " >" + quoted((work / "out.txt").string()) + " 2>" + quoted((work / "err.txt").string()));
        if (err)
            *err = readfile(work / "err.txt");
        return code;
    }
    // A music folder without songs: what is heard is the game's own effects.
    void withoutmusic() {
        fs::remove(work / "music");
        fs::create_directory(work / "music");
    }
    fs::path work;
};

struct formatcase {
    std::string name;         // the video's file name
    std::string fps;          // --fps, or "" for the default (60)
    uint32_t lines;           // the first lines of flight.rec played
    std::string video, audio; // codecs
};

// The flight's first seconds with the game's music: the video is as long as its game time, has a
// frame for every 1 / fps s, and each F12's screenshot (from the replay on the screen) is in it.
TEST_F(VideoReplay, AFlightBecomesAVideoOfItsGameTimeWithThePicturesItsReplayShows) {
    const formatcase cases[] = {
        {"flight.webm", "", 1460, "vp9", "opus"}, // 7.6 s: seven F12s, shots and a computer ship
        {"flight.MP4", "30", 400, "h264", "aac"}, // 1.7 s: two F12s
    };
    for (const formatcase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = firstpasses(readfile(recordings + "/flight.rec"), c.lines);
        std::ofstream(work / "flight.rec") << text;
        const recordedtimes times = readtimes(text);
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().extension() == ".tga")
                fs::remove(entry.path());
        ASSERT_EQ(client("--play flight.rec"), 0) << readfile(work / "err.txt");
        std::string err;
        ASSERT_EQ(
            client("--play flight.rec --video " + c.name + (c.fps.empty() ? "" : " --fps " + c.fps), &err), 0)
            << err;
        EXPECT_NE(err.find("video: "), std::string::npos) << "no progress line: " << err;
        const int fps = c.fps.empty() ? 60 : std::stoi(c.fps);

        // An F12 in a pass pictures the screen as the previous pass left it, which the video shows
        // from that pass's time until this pass's; a pass shorter than a frame may not be in it.
        std::vector<double> at;
        std::vector<fs::path> shots;
        for (std::size_t k = 0; k < times.f12passes.size(); ++k) {
            const std::size_t pass = times.f12passes[k];
            const uint32_t from = times.passms[pass - 1], to = times.passms[pass];
            const uint64_t frame = (uint64_t(from) * uint64_t(fps) + 999) / 1000;
            if (frame * 1000 >= uint64_t(to) * uint64_t(fps))
                continue;
            // The middle of the frame: a file may keep its times in whole milliseconds.
            at.push_back((double(frame) + 0.5) / fps);
            char name[40];
            std::snprintf(name, sizeof name, "screenshot%03zu.tga", k);
            shots.push_back(work / name);
        }
        ASSERT_GE(at.size(), 2u) << "too few F12s fall where the video has a frame";
        const decodedvideo v = decodevideo((work / c.name).string(), at);
        ASSERT_EQ(v.error, "");
        EXPECT_EQ(v.videocodec, c.video);
        EXPECT_EQ(v.audiocodec, c.audio);
        EXPECT_EQ(v.width, 1024);
        EXPECT_EQ(v.height, 768);
        EXPECT_NEAR(v.duration, times.totalms / 1000.0, 1.0 / fps);
        EXPECT_EQ(v.framecount, int64_t((uint64_t(times.totalms) * uint64_t(fps) + 999) / 1000));
        for (std::size_t k = 0; k < at.size(); ++k) {
            int w = 0, h = 0;
            const std::vector<unsigned char> shot = screenshotrgb(shots[k], w, h);
            ASSERT_EQ(w, v.width) << shots[k];
            ASSERT_EQ(h, v.height) << shots[k];
            EXPECT_GE(psnr(v.pictures.at(at[k]), shot), 40.0)
                << "the frame at " << at[k] << " s against " << shots[k];
        }
        // The music plays from the start.
        const std::vector<double> rms = loudness(v, 100);
        ASSERT_GE(rms.size(), 10u);
        for (std::size_t k = 0; k < 10; ++k)
            EXPECT_GT(rms[k], 0.001) << "silence from " << k * 100 << " to " << (k + 1) * 100 << " ms";
    }
}

// A game of a second at rest, the thrust key held for 0.4 s, then coasting: passes of 20 ms but
// for the first (1 ms). Played with no music, the only sound is the player's engine.
std::string thrustrecording(const std::string& settingsline) {
    std::string text = settingsline + "\n# pass logon\n# pass logon\n# pass run\n1\n# frame\n";
    for (int pass = 0; pass < 100; ++pass)
        text += "# pass run\n" + std::string(pass >= 50 && pass < 70 ? "20 0x28" : "20") + "\n# frame\n";
    return text;
}

TEST_F(VideoReplay, TheEngineIsHeardFromTheThrustKeyOn) {
    const std::string flight = readfile(recordings + "/flight.rec");
    const std::string text = thrustrecording(flight.substr(0, flight.find('\n')));
    std::ofstream(work / "thrust.rec") << text;
    const recordedtimes times = readtimes(text);
    const double key = times.passms[times.thrustpass];
    withoutmusic();
    for (const char* name : {"thrust.webm", "thrust.mp4"}) {
        std::string err;
        ASSERT_EQ(client("--play thrust.rec --video " + std::string(name), &err), 0) << err;
        const decodedvideo v = decodevideo((work / name).string(), {});
        ASSERT_EQ(v.error, "");
        const std::vector<double> rms = loudness(v, 1);
        ASSERT_GE(rms.size(), std::size_t(times.totalms) - 30) << name;
        const double loudest = *std::max_element(rms.begin(), rms.end());
        ASSERT_GT(loudest, 0.01) << name << ": the sound is silence";
        // The first millisecond above the silence before it (80 dB below the loudest).
        const auto onset =
            std::find_if(rms.begin(), rms.end(), [&](double r) { return r > loudest / 10000; }) - rms.begin();
        EXPECT_NEAR(double(onset), key, 1000.0 / 60)
            << name << ": the engine started at " << onset << " ms, the thrust key at " << key << " ms";
    }
}

// The files in a folder.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(VideoReplay, WhatCannotBeMadeIsRefusedWithItsReasonAndLeavesNoFile) {
    std::ofstream(work / "bad.rec") << firstpasses(readfile(recordings + "/flight.rec"), 40)
                                    << "16 0x28 banana\n";
    std::ofstream(work / "logon.rec") << readfile(recordings + "/logon.rec");
    fs::copy_file(recordings + "/flight.rec", work / "flight.rec");
    std::ofstream(work / "afile") << "x";
    fs::create_directory(work / "afolder.webm");
    struct refusal {
        std::string arguments;
        int code;
        std::string message;
        std::string out; // must not appear
    };
    const refusal cases[] = {
        {"--play bad.rec --video bad.webm", 2, "bad.rec: line ", "bad.webm"},
        {"--play logon.rec --video logon.webm", 2, "holds no game time", "logon.webm"},
        {"--play flight.rec --video flight.avi", 2, "must end in .webm", "flight.avi"},
        {"--play flight.rec --video flight.webm --fps 0", 2, "--fps takes a whole number", "flight.webm"},
        {"--video flight.webm", 2, "--video needs --play", "flight.webm"},
        {"--play flight.rec --video nofolder/flight.webm", 1,
         "cannot write nofolder/flight.webm: No such file", "nofolder"},
        {"--play flight.rec --video afile/flight.webm", 1, "cannot write afile/flight.webm: Not a directory",
         ""},
        {"--play flight.rec --video afolder.webm", 1, "cannot write afolder.webm: it is a folder", ""},
    };
    const std::vector<std::string> before = listing(work);
    for (const refusal& c : cases) {
        std::string err;
        EXPECT_EQ(client(c.arguments, &err), c.code) << c.arguments << ": " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.arguments << ": " << err;
        EXPECT_TRUE(c.out.empty() || !fs::exists(work / c.out)) << c.arguments;
        std::vector<std::string> after = listing(work);
        std::erase_if(after, [](const std::string& n) { return n == "out.txt" || n == "err.txt"; });
        EXPECT_EQ(after, before) << c.arguments << " left a file";
        EXPECT_TRUE(listing(work / "afolder.webm").empty());
    }
}

// A small file system of its own (tests run as root in CI): a full one, and a read-only one.
class mountedfolderclass {
  public:
    mountedfolderclass(const fs::path& at, const std::string& options) : at(at) {
        fs::create_directories(at);
        mounted = geteuid() == 0 && shell("mount -t tmpfs -o " + options + " corvane-video " +
                                          quoted(at.string()) + " 2>/dev/null") == 0;
    }
    ~mountedfolderclass() {
        if (mounted)
            shell("umount " + quoted(at.string()));
    }
    fs::path at;
    bool mounted = false;
};

TEST_F(VideoReplay, AFullOrReadOnlyDiscGivesItsReasonAndLeavesNoFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small disc needs root";
    fs::copy_file(recordings + "/flight.rec", work / "flight.rec");
    mountedfolderclass full(work / "full", "size=256k");
    mountedfolderclass readonly(work / "readonly", "ro,size=1m");
    ASSERT_TRUE(full.mounted && readonly.mounted) << "mount -t tmpfs failed";
    std::string err;
    EXPECT_EQ(client("--play flight.rec --video full/flight.webm", &err), 1) << err;
    EXPECT_NE(err.find("cannot write full/flight.webm: No space left on device (the disc is full)"),
              std::string::npos)
        << err;
    EXPECT_TRUE(listing(work / "full").empty());
    EXPECT_EQ(client("--play flight.rec --video readonly/flight.mp4", &err), 1) << err;
    EXPECT_NE(err.find("cannot write readonly/flight.mp4: Read-only file system"), std::string::npos) << err;
    EXPECT_TRUE(listing(work / "readonly").empty());
}

TEST_F(VideoReplay, CtrlCStopsTheVideoAndLeavesNoFile) {
    fs::copy_file(recordings + "/flight.rec", work / "flight.rec");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(work.c_str()) != 0 || !freopen((work / "err.txt").c_str(), "w", stderr))
            _exit(127);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(bin.c_str(), bin.c_str(), "--play", "flight.rec", "--video", "flight.webm", nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    // Under way: the first progress line is out.
    bool started = false;
    for (int tries = 0; tries < 600 && !started; ++tries) {
        started = readfile(work / "err.txt").find("video: ") != std::string::npos;
        if (!started)
            usleep(50000);
    }
    EXPECT_TRUE(started) << readfile(work / "err.txt");
    EXPECT_FALSE(fs::exists(work / "flight.webm"));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const std::string err = readfile(work / "err.txt");
    EXPECT_NE(err.find("interrupted; flight.webm was not written"), std::string::npos) << err;
    for (const std::string& name : listing(work))
        EXPECT_EQ(name.find("flight.webm"), std::string::npos) << name;
}

} // namespace
