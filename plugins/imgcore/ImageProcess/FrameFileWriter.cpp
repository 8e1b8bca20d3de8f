#include "ImageProcess/FrameFileWriter.h"

#include "Core/File.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace NImage {

namespace {

// How often a worker that waits for a free thread looks whether its run was cancelled.
constexpr std::chrono::milliseconds interruptPoll{20};

void giveBackName(const FrameFileWriter::Frame& frame)
{
    // Unless the failed save left something in it.
    if (frame.reserved && NCore::File::isFile(frame.path) && NCore::File::fileSize(frame.path) == 0)
        (void)NCore::File::removeFile(frame.path);
}

} // namespace

FrameFileWriter::FrameFileWriter(unsigned threads) : m_threads(threads < 1 ? 1 : threads) {}

FrameFileWriter::~FrameFileWriter()
{
    (void)finish();
}

bool FrameFileWriter::write(const Frame& frame, NCore::MessageLog& why)
{
    bool saved = false;
    NCore::MessageLog reason;
    const auto& packed = frame.image ? frame.image->getPackedSamples() : nullptr;
    try {
        if (packed) {
            saved = packed->write(frame.path);
            if (!saved)
                reason.append(packed->messages());
        } else {
            saved = frame.image && frame.image->save(frame.path, frame.depth);
        }
    } catch (const std::exception& e) {
        reason.addError("\"" + frame.path + "\" cannot be written: " + e.what());
    }
    if (saved)
        return true;
    if (frame.image && !packed)
        reason.append(frame.image->messages());
    failed(frame, reason, why);
    return false;
}

void FrameFileWriter::failed(const Frame& frame, const NCore::MessageLog& reason, NCore::MessageLog& why)
{
    why.addError(MSaveImageCompositionFrame::SaveError);
    why.append(reason);
    giveBackName(frame);
}

bool FrameFileWriter::submit(Frame frame, const std::function<bool()>& interrupted)
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_pending >= m_threads) {
        if (interrupted && interrupted()) {
            lock.unlock();
            giveBackName(frame);
            return false;
        }
        m_changed.wait_for(lock, interruptPoll);
    }
    ++m_pending;
    // A frame composed band by band comes packed already.
    std::shared_ptr<NMedia::PackedImage> packed = frame.image ? frame.image->getPackedSamples() : nullptr;
    const bool given = packed != nullptr;
    if (!given && !m_spare.empty()) {
        packed = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    // Packed only once a thread is free for it, so that the frames waiting share the buffers of those
    // written.
    if (!packed)
        packed = std::make_shared<NMedia::PackedImage>();
    bool ready = given && packed->isPacked();
    NCore::MessageLog why;
    try {
        if (!given)
            ready = packed->pack(frame.image, frame.path, frame.depth);
        if (!ready)
            why.append(packed->messages());
    } catch (const std::exception& e) {
        why.addError("\"" + frame.path + "\" cannot be written: " + e.what());
    }
    if (!ready && given && !why.hasErrors())
        why.addError("\"" + frame.path + "\" cannot be written: its picture was not made whole");
    frame.image.reset();
    if (!ready)
        fail(frame, why);
    lock.lock();
    if (!ready) {
        if (!given)
            m_spare.push_back(std::move(packed));
        --m_pending;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    m_waiting.push_back(Waiting{std::move(frame), std::move(packed), !given});
    // A thread for every frame that may be on its way at once, made when the first such frame comes.
    if (m_workers.size() < m_pending)
        m_workers.emplace_back(&FrameFileWriter::run, this);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void FrameFileWriter::fail(const Frame& frame, const NCore::MessageLog& reason)
{
    Failure failure;
    failure.label = frame.label;
    failure.number = frame.number;
    failed(frame, reason, failure.why);
    const std::lock_guard<std::mutex> lock(m_lock);
    m_failures.push_back(std::move(failure));
}

void FrameFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
        if (m_waiting.empty())
            return;
        Waiting waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        const bool written = waiting.packed->write(waiting.frame.path);
        if (!written)
            fail(waiting.frame, waiting.packed->messages());
        lock.lock();
        // A buffer packed by its frame's composer is that frame's alone.
        if (waiting.ownBuffer)
            m_spare.push_back(std::move(waiting.packed));
        --m_pending;
        m_changed.notify_all();
    }
}

std::vector<FrameFileWriter::Failure> FrameFileWriter::finish()
{
    // A thread made by a frame that came while the others were being ended is ended in the next round.
    for (;;) {
        std::vector<std::thread> workers;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_pending == 0; });
            if (m_workers.empty()) {
                m_stopping = false;
                // The run's buffers go with its end.
                m_spare.clear();
                std::vector<Failure> failures;
                failures.swap(m_failures);
                // The threads end their frames in any order.
                std::stable_sort(failures.begin(), failures.end(),
                                 [](const Failure& a, const Failure& b) { return a.number < b.number; });
                return failures;
            }
            m_stopping = true;
            workers.swap(m_workers);
        }
        m_changed.notify_all();
        for (auto& worker : workers)
            worker.join();
    }
}

} // namespace NImage
