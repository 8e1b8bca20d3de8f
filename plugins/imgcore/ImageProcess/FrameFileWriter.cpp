#include "ImageProcess/FrameFileWriter.h"

#include "Core/File.h"
#include "ImageProcess/MSaveImageCompositionFrame.h"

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
    try {
        saved = frame.image && frame.image->save(frame.path, frame.depth);
    } catch (const std::exception& e) {
        why.addError("\"" + frame.path + "\" cannot be written: " + e.what());
    }
    if (saved)
        return true;
    why.addError(MSaveImageCompositionFrame::SaveError);
    if (frame.image)
        why.append(frame.image->messages());
    giveBackName(frame);
    return false;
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
    m_waiting.push_back(std::move(frame));
    // A thread for every frame that may be on its way at once, made when the first such frame comes.
    if (m_workers.size() < m_pending)
        m_workers.emplace_back(&FrameFileWriter::run, this);
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void FrameFileWriter::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stopping; });
        if (m_waiting.empty())
            return;
        Frame frame = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        Failure failure;
        const bool written = write(frame, failure.why);
        failure.label = frame.label;
        // The picture goes before the worker hears that a thread is free, so that a frame composed next
        // does not find it still held.
        frame.image.reset();
        lock.lock();
        if (!written)
            m_failures.push_back(std::move(failure));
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
                std::vector<Failure> failures;
                failures.swap(m_failures);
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
