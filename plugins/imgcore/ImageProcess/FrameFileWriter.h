#pragma once

#include "Core/MessageLog.h"
#include "Media/MImage.h"
#include "Media/PackedImage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NImage {

// Writes the composed frames of one image sequence export on threads of its own, so that a frame's file is
// encoded and written while the worker that composed it goes on to compose the next frame. The writer has
// as many threads as the export has workers: a worker hands its frame in and goes on at once, unless every
// thread is still busy with a frame, and then waits. So at most one frame per worker waits for its file
// beside the frames being composed, and the frames of one worker are written in the order it composed them.
//
// A frame waits as the samples of its file, packed on the program's pool by the worker that hands it in
// (NMedia::PackedImage), not as its floats: the worker lets the frame's picture go once it is packed, and
// what waits beside the next frame's composing is its file's bytes: half of its floats at most, under a
// fifth for 8-bit colour. The buffers of the packed frames serve the frames after them. A frame composed
// band by band comes packed already (MImage::getPackedSamples) and is written from its own buffer.
//
// A file is written whole or not at all (the writers commit a temporary file), and a write that fails gives
// back the name its frame had reserved. The failures are kept with their reasons for the end of the run.
class FrameFileWriter
{
public:
    struct Frame
    {
        std::shared_ptr<NMedia::MImage> image;
        std::string path;
        NMedia::ImageBitDepthEnum depth = NMedia::Bits8;
        // The path is a new name that an empty file holds for this frame.
        bool reserved = false;
        // Names the frame in the messages.
        std::string label;
        // The frame's place in the run, by which its failure is told.
        uint64_t number = 0;
    };
    struct Failure
    {
        std::string label;
        uint64_t number = 0;
        NCore::MessageLog why;
    };

    explicit FrameFileWriter(unsigned threads);
    // Waits for the frames handed in, as finish does.
    ~FrameFileWriter();
    FrameFileWriter(const FrameFileWriter&) = delete;
    FrameFileWriter& operator=(const FrameFileWriter&) = delete;

    // Hands the frame to a thread, waiting while every thread has one. When `interrupted` says so while it
    // waits, the frame is not written, its reserved name is given back, and the answer is false.
    bool submit(Frame frame, const std::function<bool()>& interrupted);
    // Waits until every frame handed in has been written or has failed, and ends the threads; the failures
    // in the order of the frames' numbers. The writer takes frames again afterwards.
    std::vector<Failure> finish();

    // The frame's file, written on the calling thread; false with the reasons in `why`.
    static bool write(const Frame& frame, NCore::MessageLog& why);
    // Records a frame whose file cannot be made at all (no path, no format) among the failures of the
    // run, for the reason, its reserved name given back.
    void fail(const Frame& frame, const NCore::MessageLog& reason);

private:
    struct Waiting
    {
        Frame frame;
        std::shared_ptr<NMedia::PackedImage> packed;
        // Whether the buffer is the writer's, to serve the next frames.
        bool ownBuffer = true;
    };

    void run();
    // The failure of the frame for the reason into why, its name given back.
    static void failed(const Frame& frame, const NCore::MessageLog& reason, NCore::MessageLog& why);

    const unsigned m_threads;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Waiting> m_waiting;
    // The buffers of frames written, for the next frames.
    std::vector<std::shared_ptr<NMedia::PackedImage>> m_spare;
    // Frames handed in and not yet done: waiting or being written.
    unsigned m_pending = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
    std::vector<Failure> m_failures;
};

} // namespace NImage
