// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/video/videofile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Encodes pictures and sound with FFmpeg into a WebM or MP4 file. open() makes a file without its
// final name, sets up the encoders and converters and writes the header. After that addframe()
// encodes whatever setpicture() last left, while addsound() resamples into a queue from which
// frames of the encoder's size are cut. finish() empties the queue and the encoders, writes the
// trailer, syncs, and only then renames the file, so a partial video does not take the requested
// name. One state object owns all handles and cleans up after a failure at any stage.
constexpr int iobuffersize = 1 << 16;

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// "a/b.mp4" gives "a", "/b.mp4" gives "/" and "b.mp4" gives ".".
std::string folderof(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string baseof(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A name in name's folder that no file has yet: ".base.XXXXXX".
std::string hiddenname(const std::string& name) {
    // Seeded once and kept, so repeated tries go on drawing new names.
    static std::mt19937 draw(std::random_device{}());
    const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string tail(6, 'a');
    for (char& c : tail)
        c = letters[draw() % 36];
    return folderof(name) + "/." + baseof(name) + "." + tail;
}

// hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 1.
int encodercores() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

} // namespace

bool videoformatof(std::string_view name, videoformat& format) {
    auto endswith = [&](std::string_view ending) {
        // A name that is nothing but the ending, such as ".mp4", is refused.
        if (name.size() <= ending.size())
            return false;
        const std::string_view tail = name.substr(name.size() - ending.size());
        // Only the name's letters are lowered, so the endings passed in must be lower case:
        // "A.MP4" matches ".mp4".
        return std::equal(tail.begin(), tail.end(), ending.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (endswith(".webm"))
        format = videoformat::webm;
    else if (endswith(".mp4"))
        format = videoformat::mp4;
    else
        return false;
    return true;
}

// Members start as null or -1, so the destructor can run after open() stopped halfway. The io
// context keeps a pointer to this object, so it must stay at one address.
struct videofileclass::state {
    std::string name;
    std::string temporary; // the hidden name written to, when the folder takes no unnamed file
    int fd = -1;
    // Set when the file was made with O_TMPFILE; finish() must then link it to a name before it
    // can rename it.
    bool unnamed = false;
    int writeerror = 0; // errno of the first failed write
    videosettings settings;

    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videostream = nullptr;
    AVStream* audiostream = nullptr;
    SwsContext* scale = nullptr;
    SwrContext* resample = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    int64_t frames = 0;  // video frames sent
    int64_t samples = 0; // audio samples sent, at the encoder's rate
    bool headerwritten = false;

    ~state() {
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resample);
        sws_freeContext(scale);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format)
            avformat_free_context(format);
        if (io) {
            // Freed through io, since FFmpeg may have replaced the buffer that open() allocated.
            // The format context does not free an io handed to it, so both go here.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (fd >= 0)
            ::close(fd);
        // Still set only when finish() did not get as far as the rename, so the partial file is
        // removed.
        if (!temporary.empty())
            ::unlink(temporary.c_str());
    }

    // FFmpeg's write callback. One call may take only part of the data, so it loops until all is
    // written, and a call interrupted by a signal is repeated.
    static int write(void* opaque, uint8_t* data, int length) {
        auto* self = static_cast<state*>(opaque);
        int left = length;
        while (left > 0) {
            const ssize_t got = ::write(self->fd, data, size_t(left));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // The first errno is kept, because FFmpeg may report the failure only in a later
                // call and fail() names the cause from here. A write of 0 bytes counts as a full
                // disc.
                if (!self->writeerror)
                    self->writeerror = got < 0 ? errno : ENOSPC;
                return AVERROR(self->writeerror);
            }
            data += got;
            left -= int(got);
        }
        return length;
    }

    // FFmpeg's seek callback, which lets a writer go back and fill in sizes known only later.
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<state*>(opaque);
        // A question for the file's size, which must not move the position.
        if (whence & AVSEEK_SIZE) {
            struct stat info {};
            return fstat(self->fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
        }
        // AVSEEK_FORCE is FFmpeg's own flag bit and means nothing to lseek, so it is masked out.
        const off_t at = lseek(self->fd, off_t(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : int64_t(at);
    }
};

videofileclass::videofileclass() = default;
// Defined here, where state is a complete type, as deleting it through s requires.
videofileclass::~videofileclass() = default;

// Keeps the first message, so errors that follow from it do not hide the cause. A recorded write
// errno is preferred to the caller's text. The result is false in every case, so callers can
// return it directly.
bool videofileclass::fail(const std::string& what) {
    if (message.empty()) {
        const int code = s ? s->writeerror : 0;
        message = "cannot write " + (s ? s->name : std::string()) + ": " +
                  (code ? std::string(std::strerror(code)) : what);
        if (code == ENOSPC || code == EDQUOT)
            message += " (the disc is full)";
    }
    return false;
}

bool videofileclass::open(const std::string& name, const videosettings& settings) {
    // This setting is global to FFmpeg in the whole process.
    av_log_set_level(AV_LOG_ERROR);
    s = std::make_unique<state>();
    s->name = name;
    s->settings = settings;
    // The rename in finish() would fail on a folder too, but only after the whole video was
    // encoded.
    struct stat existing {};
    if (::stat(name.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return fail("it is a folder");
    // Unnamed in its folder first: nothing is left behind however the program ends.
    s->fd = ::open(folderof(name).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    s->unnamed = s->fd >= 0;
    // These are the errors given where the kernel or the file system lacks O_TMPFILE. Others, such
    // as a missing folder or no permission, would hit a named file as well and go straight to
    // fail().
    if (s->fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int tries = 0; s->fd < 0 && tries < 100; ++tries) {
            s->temporary = hiddenname(name);
            // O_EXCL refuses a name that is already taken, so no existing file is opened; EEXIST
            // draws another name and any other error ends the tries.
            s->fd = ::open(s->temporary.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
            if (s->fd < 0 && errno != EEXIST)
                break;
        }
        // No file was made under the last name, so the destructor must not unlink it.
        if (s->fd < 0)
            s->temporary.clear();
    }
    if (s->fd < 0)
        return fail(std::strerror(errno));

    const bool webm = settings.format == videoformat::webm;
    // The container is named outright, as no file name is passed to guess it from.
    if (avformat_alloc_output_context2(&s->format, nullptr, webm ? "webm" : "mp4", nullptr) < 0)
        return fail("FFmpeg has no " + std::string(webm ? "WebM" : "MP4") + " writer");
    // Must come from av_malloc, since FFmpeg may free or replace it.
    auto* buffer = static_cast<unsigned char*>(av_malloc(iobuffersize));
    // The 1 makes the context writable, and s.get() comes back as opaque in the callbacks. No read
    // callback is given.
    s->io = avio_alloc_context(buffer, iobuffersize, 1, s.get(), nullptr, state::write, state::seek);
    if (!s->io)
        return fail("out of memory");
    s->format->pb = s->io;
    s->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Such containers keep the codec's setup data in the file header instead of in the packets.
    // The flag has to be set before each encoder is opened.
    const bool globalheader = (s->format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

    // The picture.
    const char* videoname = webm ? "libvpx-vp9" : "libx264";
    const AVCodec* videocodec = avcodec_find_encoder_by_name(videoname);
    if (!videocodec)
        return fail(std::string("FFmpeg has no ") + videoname + " encoder");
    s->video = avcodec_alloc_context3(videocodec);
    s->video->width = settings.width;
    s->video->height = settings.height;
    // One tick is one frame, so the frame counter serves as the time stamp: at 30 fps, 45 is 1.5
    // s.
    s->video->time_base = AVRational{1, settings.fps};
    s->video->framerate = AVRational{settings.fps, 1};
    s->video->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most 4 s between key frames, 120 frames at 30 fps, which bounds how far a player must
    // decode after a seek.
    s->video->gop_size = settings.fps * 4;
    s->video->thread_count = encodercores();
    // These four only label the stream. The scaler below must produce the same matrix and range,
    // or the colours will look wrong.
    s->video->color_range = AVCOL_RANGE_MPEG;
    s->video->colorspace = AVCOL_SPC_BT709;
    s->video->color_primaries = AVCOL_PRI_BT709;
    s->video->color_trc = AVCOL_TRC_BT709;
    if (globalheader)
        s->video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* videooptions = nullptr;
    if (webm) {
        // Constant quality, tuned for speed: the game's pictures are mostly black space.
        s->video->bit_rate = 0;
        // With a bit rate of 0, crf sets the quality itself instead of being a limit beside a
        // target rate.
        av_dict_set(&videooptions, "crf", "12", 0);
        av_dict_set(&videooptions, "deadline", "realtime", 0);
        av_dict_set(&videooptions, "cpu-used", "8", 0);
        av_dict_set(&videooptions, "row-mt", "1", 0);
        av_dict_set(&videooptions, "tile-columns", "2", 0);
        av_dict_set(&videooptions, "lag-in-frames", "0", 0);
    } else {
        av_dict_set(&videooptions, "preset", "veryfast", 0);
        av_dict_set(&videooptions, "crf", "14", 0);
    }
    int code = avcodec_open2(s->video, videocodec, &videooptions);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
    // result is checked, on both paths.
    av_dict_free(&videooptions);
    if (code < 0)
        return fail(std::string("the ") + videoname + " encoder would not start: " + averror(code));
    s->videostream = avformat_new_stream(s->format, nullptr);
    // Copied after the encoder is open, because opening fills in the setup data the file header
    // needs.
    avcodec_parameters_from_context(s->videostream->codecpar, s->video);
    s->videostream->time_base = s->video->time_base;
    s->videostream->avg_frame_rate = s->video->framerate;

    // The sound.
    const char* audioname = webm ? "libopus" : "aac";
    const AVCodec* audiocodec = avcodec_find_encoder_by_name(audioname);
    if (!audiocodec)
        return fail(std::string("FFmpeg has no ") + audioname + " encoder");
    s->audio = avcodec_alloc_context3(audiocodec);
    // Opus takes 48000 Hz at most; AAC takes the game's rate as it is.
    s->audio->sample_rate = webm ? 48000 : settings.samplerate;
    // FLT keeps left and right in one plane and FLTP gives each its own, so the sound code below
    // has to handle both layouts.
    s->audio->sample_fmt = webm ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&s->audio->ch_layout, 2);
    s->audio->bit_rate = webm ? 128000 : 192000;
    // One tick is one sample, so a running sample count is the time stamp.
    s->audio->time_base = AVRational{1, s->audio->sample_rate};
    if (globalheader)
        s->audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    code = avcodec_open2(s->audio, audiocodec, nullptr);
    if (code < 0)
        return fail(std::string("the ") + audioname + " encoder would not start: " + averror(code));
    s->audiostream = avformat_new_stream(s->format, nullptr);
    avcodec_parameters_from_context(s->audiostream->codecpar, s->audio);
    s->audiostream->time_base = s->audio->time_base;
    // Opus's first packet holds priming samples before the first sample given, and WebM keeps no
    // time below 0: counted from the priming, the first packet is at 0, so the writer shifts no
    // stream against the other, and a player drops the priming by the delay the file names. MP4
    // drops AAC's priming by an edit list over times that start below 0.
    s->samples = webm ? s->audio->initial_padding : 0;

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&s->resample, &s->audio->ch_layout, s->audio->sample_fmt, s->audio->sample_rate,
                            &stereo, AV_SAMPLE_FMT_FLT, settings.samplerate, 0, nullptr) < 0 ||
        swr_init(s->resample) < 0)
        return fail("the sound cannot be resampled");
    // Starts with room for one second and grows when more is written.
    s->fifo = av_audio_fifo_alloc(s->audio->sample_fmt, 2, s->audio->sample_rate);
    // Both sizes are equal, so only the pixel format is converted.
    s->scale = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGRA, settings.width,
                              settings.height, AV_PIX_FMT_YUV420P,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    if (!s->scale || !s->fifo)
        return fail("out of memory");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // The 1 marks full-range input and the 0 limited-range output, matching the labels on the
    // encoder. 1 << 16 is 1.0 in fixed point, so contrast and saturation stay as they are.
    sws_setColorspaceDetails(s->scale, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    s->picture = av_frame_alloc();
    s->picture->format = AV_PIX_FMT_YUV420P;
    s->picture->width = settings.width;
    s->picture->height = settings.height;
    s->sound = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (av_frame_get_buffer(s->picture, 0) < 0 || !s->sound || !s->packet)
        return fail("out of memory");
    // Frames added before the first real picture are black.
    if (!setpicture(nullptr))
        return false;
    // Both streams must exist by now. The writer may change their time bases here, which is why
    // drain() rescales each packet.
    code = avformat_write_header(s->format, nullptr);
    if (code < 0)
        return fail(averror(code));
    // addframe(), addsound() and finish() refuse to run until this is set.
    s->headerwritten = true;
    return true;
}

namespace {

// Hands every packet the encoder has ready to the file.
int drain(AVCodecContext* codec, AVStream* stream, AVFormatContext* format, AVPacket* packet) {
    for (;;) {
        int code = avcodec_receive_packet(codec, packet);
        // EAGAIN means the encoder wants more input, and EOF that it is fully flushed; in both
        // cases nothing is left to fetch.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return 0;
        if (code < 0)
            return code;
        // From the encoder's ticks to the stream's: with a stream counting milliseconds, frame 45
        // at 30 fps becomes 1500.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // Takes over the packet's data and leaves the packet blank for the next round. It may hold
        // packets back to put the two streams in time order.
        code = av_interleaved_write_frame(format, packet);
        if (code < 0)
            return code;
    }
}

} // namespace

bool videofileclass::setpicture(const unsigned char* bgra) {
    if (!s || !s->picture)
        return fail("the file is not open");
    // The encoder may still refer to the buffers of a frame sent earlier; this gives the picture
    // its own copy when they are shared.
    if (av_frame_make_writable(s->picture) < 0)
        return fail("out of memory");
    if (!bgra) {
        // Black in limited range is 16 for brightness and 128 for both colour planes. Rows are
        // filled one by one because linesize may be wider than the picture, and the colour planes
        // round up: 5 rows need 3.
        const int w = s->settings.width, h = s->settings.height;
        for (int row = 0; row < h; ++row)
            std::memset(s->picture->data[0] + row * s->picture->linesize[0], 16, size_t(w));
        for (int plane = 1; plane < 3; ++plane)
            for (int row = 0; row < (h + 1) / 2; ++row)
                std::memset(s->picture->data[plane] + row * s->picture->linesize[plane], 128,
                            size_t((w + 1) / 2));
        return true;
    }
    // Bottom row first: the rows are read from the last one upwards.
    const int stride = s->settings.width * 4;
    // For 640 by 480 the stride is 2560 and reading starts at byte 479 * 2560 = 1226240, then
    // steps back a row at a time. The input must have no padding between rows.
    const uint8_t* top = bgra + size_t(s->settings.height - 1) * size_t(stride);
    const int strides[] = {-stride};
    sws_scale(s->scale, &top, strides, 0, s->settings.height, s->picture->data, s->picture->linesize);
    return true;
}

bool videofileclass::addframe() {
    if (!s || !s->headerwritten)
        return fail("the file is not open");
    // The picture stays as it is between calls, so repeated calls send it again with the next time
    // stamp.
    s->picture->pts = s->frames++;
    int code = avcodec_send_frame(s->video, s->picture);
    // Emptied after every frame, so the encoder has room to accept the next one.
    if (code >= 0)
        code = drain(s->video, s->videostream, s->format, s->packet);
    return code >= 0 || fail(averror(code));
}

namespace {

// Sends frames of the encoder's size from the queue; all of it when last (the final frame may be
// shorter).
int sendsound(videofileclass::state& s, bool last);

} // namespace

bool videofileclass::addsound(const float* stereo, int frames) {
    if (!s || !s->headerwritten)
        return fail("the file is not open");
    // An upper bound that also counts what the resampler held back from earlier calls.
    const int room = swr_get_out_samples(s->resample, frames);
    // Planar sound uses both pointers, interleaved sound only the first.
    uint8_t* converted[2] = {};
    if (av_samples_alloc(converted, nullptr, 2, std::max(room, 1), s->audio->sample_fmt, 0) < 0)
        return fail("out of memory");
    const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(stereo)};
    int got = swr_convert(s->resample, converted, room, in, frames);
    // The queue holds a copy afterwards, so the converted block can be freed straight away.
    if (got > 0 && av_audio_fifo_write(s->fifo, reinterpret_cast<void**>(converted), got) < got)
        got = AVERROR(ENOMEM);
    // av_samples_alloc makes one block for both planes, so freeing the first pointer frees
    // everything.
    av_freep(&converted[0]);
    if (got < 0)
        return fail(averror(got));
    // Sends whole frames only: of 2500 queued samples at a frame size of 1024, two frames go out
    // and 452 samples wait for the next call.
    const int code = sendsound(*s, false);
    return code >= 0 || fail(averror(code));
}

namespace {

int sendsound(videofileclass::state& s, bool last) {
    // A frame size of 0 means the encoder accepts any length, so 1024 is used.
    const int size = s.audio->frame_size > 0 ? s.audio->frame_size : 1024;
    while (av_audio_fifo_size(s.fifo) >= size || (last && av_audio_fifo_size(s.fifo) > 0)) {
        const int n = std::min(size, av_audio_fifo_size(s.fifo));
        // Drops the old buffer, which the encoder may still be using, and resets the fields, so
        // all of them are set again before a new buffer is requested.
        av_frame_unref(s.sound);
        s.sound->nb_samples = n;
        s.sound->format = s.audio->sample_fmt;
        s.sound->sample_rate = s.audio->sample_rate;
        av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
        int code = av_frame_get_buffer(s.sound, 0);
        if (code < 0)
            return code;
        av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(s.sound->data), n);
        // Counting starts at the padding set in open(): with a padding of 312 and frames of 960,
        // the stamps run 312, 1272 and so on.
        s.sound->pts = s.samples;
        s.samples += n;
        code = avcodec_send_frame(s.audio, s.sound);
        if (code >= 0)
            code = drain(s.audio, s.audiostream, s.format, s.packet);
        if (code < 0)
            return code;
    }
    return 0;
}

} // namespace

bool videofileclass::finish() {
    if (!s || !s->headerwritten)
        return fail("the file is not open");
    // What the resampler still holds, then the encoders' last packets.
    const int room = swr_get_out_samples(s->resample, 0);
    if (room > 0) {
        uint8_t* converted[2] = {};
        if (av_samples_alloc(converted, nullptr, 2, room, s->audio->sample_fmt, 0) < 0)
            return fail("out of memory");
        // Null input makes the resampler give up its remaining samples. They must be in the queue
        // before sendsound() empties it for the last time.
        int got = swr_convert(s->resample, converted, room, nullptr, 0);
        if (got > 0 && av_audio_fifo_write(s->fifo, reinterpret_cast<void**>(converted), got) < got)
            got = AVERROR(ENOMEM);
        av_freep(&converted[0]);
        if (got < 0)
            return fail(averror(got));
    }
    int code = sendsound(*s, true);
    // A null frame tells the encoder that the input has ended. It then releases its delayed
    // packets and takes no more frames, so no sound can be added after this.
    if (code >= 0)
        code = avcodec_send_frame(s->audio, nullptr);
    if (code >= 0)
        code = drain(s->audio, s->audiostream, s->format, s->packet);
    if (code >= 0)
        code = avcodec_send_frame(s->video, nullptr);
    if (code >= 0)
        code = drain(s->video, s->videostream, s->format, s->packet);
    // Comes after both encoders are drained, since no packet can be written once the trailer is
    // out.
    if (code >= 0)
        code = av_write_trailer(s->format);
    if (code >= 0) {
        // Pushes the last buffered bytes through write(); a failure there shows up in io->error.
        avio_flush(s->io);
        code = s->io->error;
    }
    if (code < 0 || s->writeerror)
        return fail(averror(code));
    // On the disc before it gets its name: a full disc may show only now.
    if (::fsync(s->fd) != 0) {
        // Recorded so that fail() can add its hint about a full disc.
        s->writeerror = errno;
        return fail(std::strerror(errno));
    }
    if (s->unnamed) {
        // An unnamed file can be given a name through its entry under /proc; AT_SYMLINK_FOLLOW
        // makes linkat link the file itself and not that entry.
        const std::string link = "/proc/self/fd/" + std::to_string(s->fd);
        for (int tries = 0; tries < 100; ++tries) {
            // linkat does not replace an existing file, so the link gets a hidden name first and
            // the rename below puts it in place.
            s->temporary = hiddenname(s->name);
            if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, s->temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            // Saved before anything else can change errno. The name is then cleared, because with
            // EEXIST it belongs to another file that the destructor must not unlink.
            const int error = errno;
            s->temporary.clear();
            if (error != EEXIST)
                return fail(std::strerror(error));
        }
        if (s->temporary.empty())
            return fail("no free temporary name");
    }
    // Both names are in the same folder, so the rename replaces an older video in one step. If it
    // fails, temporary stays set and the destructor removes the file.
    if (::rename(s->temporary.c_str(), s->name.c_str()) != 0)
        return fail(std::strerror(errno));
    // The hidden name is gone, so the destructor has nothing left to unlink.
    s->temporary.clear();
    return true;
}
