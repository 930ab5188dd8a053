// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/video/videodecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>

namespace {

// Decodes one picture stream and one sound stream in a single pass over a file's packets, and
// finds the picture on view at each time asked for. opendecoder prepares a codec context per
// stream; decodevideo feeds packets to them, and its two lambdas turn the decoded frames into RGB
// pictures and float pairs. reader owns the FFmpeg objects, so an early return frees whatever was
// made by then; the free functions accept null pointers.
struct reader {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scale = nullptr;
    SwrContext* resample = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~reader() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scale);
        swr_free(&resample);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

// Gives null both when no decoder exists and when opening one fails, since avcodec_free_context
// clears the pointer, so one null check covers both.
AVCodecContext* opendecoder(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    // The decoder needs the unit of the packets' timestamps to correct them, as when it drops
    // samples at the start of the sound.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

} // namespace

decodedvideo decodevideo(const std::string& file, const std::vector<double>& times) {
    decodedvideo out;
    reader r;
    if (avformat_open_input(&r.format, file.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(r.format, nullptr) < 0) {
        out.error = "cannot open " + file;
        return out;
    }
    const int vindex = av_find_best_stream(r.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int aindex = av_find_best_stream(r.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (vindex < 0 || aindex < 0) {
        out.error = "no picture or no sound in " + file;
        return out;
    }
    AVStream* vstream = r.format->streams[vindex];
    AVStream* astream = r.format->streams[aindex];
    r.video = opendecoder(vstream);
    r.audio = opendecoder(astream);
    if (!r.video || !r.audio) {
        out.error = "no decoder for " + file;
        return out;
    }
    out.videocodec = avcodec_get_name(vstream->codecpar->codec_id);
    out.audiocodec = avcodec_get_name(astream->codecpar->codec_id);
    out.width = r.video->width;
    out.height = r.video->height;
    out.samplerate = r.audio->sample_rate;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The rate stays the same; only the layout and sample format change, to interleaved stereo
    // floats, whatever the codec delivers.
    swr_alloc_set_opts2(&r.resample, &stereo, AV_SAMPLE_FMT_FLT, out.samplerate, &r.audio->ch_layout,
                        r.audio->sample_fmt, r.audio->sample_rate, 0, nullptr);
    swr_init(r.resample);
    r.frame = av_frame_alloc();
    r.packet = av_packet_alloc();

    // Sorted because next only moves forward: decoded frames arrive in display order, so each time
    // is settled once.
    std::vector<double> wanted = times;
    std::sort(wanted.begin(), wanted.end());
    std::size_t next = 0;
    std::vector<unsigned char> previous;
    double audioend = 0;
    auto takepicture = [&](const AVFrame* f, double start, double length) {
        // Every time asked for before this frame's end shows the frame before it or this one.
        if (!r.scale) {
            r.scale = sws_getContext(f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                     AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                     nullptr, nullptr, nullptr);
            // The matrix must match the one the frame was encoded with, or the colours shift. The
            // output is full range; brightness 0 and 1 << 16 (1.0 in 16.16 fixed point) for
            // contrast and saturation leave the picture unchanged.
            const int space = f->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
            const int* coefficients = sws_getCoefficients(space);
            sws_setColorspaceDetails(r.scale, coefficients, f->color_range == AVCOL_RANGE_JPEG, coefficients,
                                     1, 0, 1 << 16, 1 << 16);
        }
        std::vector<unsigned char> rgb(size_t(f->width) * size_t(f->height) * 3);
        uint8_t* planes[] = {rgb.data()};
        const int strides[] = {f->width * 3};
        sws_scale(r.scale, f->data, f->linesize, 0, f->height, planes, strides);
        // Times still open before start fall in a gap, where the earlier picture stays on view;
        // before the first frame that is an empty vector. Times from start up to, but not
        // including, start + length get this frame: at 60 fps frame 3 covers 0.05 to 0.0667 s, so
        // 0.0583 gets it.
        while (next < wanted.size() && wanted[next] < start)
            out.pictures[wanted[next++]] = previous;
        while (next < wanted.size() && wanted[next] < start + length)
            out.pictures[wanted[next++]] = rgb;
        previous = std::move(rgb);
    };
    // One packet may yield no frame or several, so this drains the decoder until it has nothing
    // more to give.
    auto receive = [&](AVCodecContext* codec, AVStream* stream) {
        while (avcodec_receive_frame(codec, r.frame) >= 0) {
            const double start = r.frame->best_effort_timestamp * av_q2d(stream->time_base);
            if (codec == r.video) {
                // The inverse of the average frame rate: 60/1 gives 1/60 s.
                const double length = av_q2d(av_inv_q(stream->avg_frame_rate));
                takepicture(r.frame, start, length);
                ++out.framecount;
                out.videoend = std::max(out.videoend, start + length);
            } else {
                const size_t at = out.sound.size();
                // An upper bound, so the vector grows to it first and is then cut to the pairs
                // really written; a negative error code counts as none.
                const int room = swr_get_out_samples(r.resample, r.frame->nb_samples);
                out.sound.resize(at + size_t(room) * 2);
                uint8_t* planes[] = {reinterpret_cast<uint8_t*>(out.sound.data() + at)};
                const int got =
                    swr_convert(r.resample, planes, room, const_cast<const uint8_t**>(r.frame->extended_data),
                                r.frame->nb_samples);
                out.sound.resize(at + size_t(std::max(got, 0)) * 2);
                audioend = std::max(audioend, start + double(r.frame->nb_samples) / r.frame->sample_rate);
            }
            av_frame_unref(r.frame);
        }
    };
    while (av_read_frame(r.format, r.packet) >= 0) {
        if (r.packet->stream_index == vindex && avcodec_send_packet(r.video, r.packet) >= 0)
            receive(r.video, vstream);
        else if (r.packet->stream_index == aindex && avcodec_send_packet(r.audio, r.packet) >= 0)
            receive(r.audio, astream);
        av_packet_unref(r.packet);
    }
    // A null packet flushes the decoder, which may hold frames back for reordering; without it the
    // last ones would be missing from framecount and the end times.
    avcodec_send_packet(r.video, nullptr);
    receive(r.video, vstream);
    avcodec_send_packet(r.audio, nullptr);
    receive(r.audio, astream);
    // Times past the last frame's end get the last picture, so every time asked for has an entry.
    while (next < wanted.size())
        out.pictures[wanted[next++]] = previous;
    out.duration = std::max(out.videoend, audioend);
    return out;
}
