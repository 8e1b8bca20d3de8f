// The file dialog's preview reader under ThreadSanitizer: the GUI thread's requests and the reading thread
// meet only in the reader's one waiting request; the preview read last is that of the last request; and
// stopping waits for the read in progress, after which nothing is read.

#include "CoreUi/FilePreviewReader.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace ModelUi;
using namespace std::chrono_literals;

namespace {

// The paths of the previews as they arrive, on the reading thread.
class Arrivals
{
public:
    // Runs on the reading thread while the test thread polls. Both lists grow under one lock, so
    // the entries at an index belong to the same preview.
    void add(const FilePreview& preview)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_paths.push_back(preview.path);
        m_pictures.push_back(preview.picture);
    }
    // Gives a copy taken under the lock, so the caller can go through it while more previews
    // arrive.
    std::vector<QString> paths() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_paths;
    }
    std::vector<QImage> pictures() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_pictures;
    }
    // Waits up to five seconds for a preview of the path to arrive.
    bool waitFor(const QString& path) const
    {
        for (int i = 0; i < 1000; ++i) {
            {
                // The lock lives in the inner block and is released before the sleep, or the
                // reading thread could not add anything meanwhile. Only the latest arrival is
                // compared: a path that another has followed is not found, so tests wait for the
                // one they requested last.
                std::lock_guard<std::mutex> lock(m_lock);
                if (!m_paths.empty() && m_paths.back() == path)
                    return true;
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<QString> m_paths;
    std::vector<QImage> m_pictures;
};

// The preview a stand-in reading gives: the path alone.
FilePreview previewOf(const QString& path)
{
    FilePreview preview;
    preview.path = path;
    return preview;
}

// A direct connection runs the slot on the thread that emits. A queued one would need an event
// loop on the test thread, and these tests run none.
void collect(FilePreviewReader& reader, Arrivals& arrivals)
{
    QObject::connect(
        &reader, &FilePreviewReader::PreviewRead, &reader,
        [&arrivals](const FilePreview& preview) { arrivals.add(preview); }, Qt::DirectConnection);
}

} // namespace

TEST(FilePreviewReaderThreads, TheLastRequestIsReadLastAndNoRequestIsReadTwiceOrOutOfTurn)
{
    std::atomic<int> reads{0};
    FilePreviewReader reader([&reads](const QString& path, const QSize&) {
        // Counted on the reading thread and compared on the test thread, hence atomic.
        ++reads;
        std::this_thread::sleep_for(1ms);
        return previewOf(path);
    });
    Arrivals arrivals;
    collect(reader, arrivals);
    const int requests = 300;
    for (int i = 0; i < requests; ++i) {
        reader.request(QString::number(i), QSize(64, 64));
        // A short pause after every seventh request lets some reads start between requests, while
        // requests made in a burst replace one another.
        if (i % 7 == 0)
            std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(arrivals.waitFor(QString::number(requests - 1)));
    const std::vector<QString> paths = arrivals.paths();
    // Strictly rising numbers rule out both repeats and late arrivals, while gaps from replaced
    // requests are allowed: 0, 5, 12 passes, but 5, 5 or 12, 5 fails.
    for (size_t i = 1; i < paths.size(); ++i)
        EXPECT_LT(paths[i - 1].toInt(), paths[i].toInt()) << "a preview came after that of a later request";
    // Once the last request has arrived nothing is waiting, so the reads made and the previews
    // delivered must match.
    EXPECT_EQ(reads.load(), int(paths.size()));
    EXPECT_LE(reads.load(), requests);
}

TEST(FilePreviewReaderThreads, StoppingWaitsForTheReadInProgressAndEndsTheRequests)
{
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    FilePreviewReader reader([&](const QString& path, const QSize&) {
        ++reads;
        reading = true;
        std::this_thread::sleep_for(30ms);
        done = true;
        return previewOf(path);
    });
    reader.request(QStringLiteral("slow"), QSize(64, 64));
    // Waits until the read has begun; stopping earlier might find no read in progress and prove
    // nothing.
    while (!reading)
        std::this_thread::sleep_for(1ms);
    reader.stop();
    // The flag is set only after the reading's 30 ms sleep, so it is true here only if stop waited
    // for it.
    EXPECT_TRUE(done.load()) << "stop returned while the read was in progress";
    reader.request(QStringLiteral("after"), QSize(64, 64));
    // Leaves time for a wrongly accepted request to be read before the count is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(reads.load(), 1) << "a request after stop was read";
}

TEST(FilePreviewReaderThreads, ARequestMadeWhileReadingWaitsForTheReadAndIsReadNext)
{
    std::atomic<bool> reading{false};
    std::atomic<bool> release{false};
    FilePreviewReader reader([&](const QString& path, const QSize&) {
        // Only the first read is held, until the test releases it, so both later requests surely
        // come while it is in progress.
        if (path == QStringLiteral("first")) {
            reading = true;
            while (!release)
                std::this_thread::sleep_for(1ms);
        }
        return previewOf(path);
    });
    Arrivals arrivals;
    collect(reader, arrivals);
    reader.request(QStringLiteral("first"), QSize(64, 64));
    while (!reading)
        std::this_thread::sleep_for(1ms);
    reader.request(QStringLiteral("second"), QSize(64, 64));
    // Takes the place of "second", which is still waiting and so is never read.
    reader.request(QStringLiteral("third"), QSize(64, 64));
    release = true;
    ASSERT_TRUE(arrivals.waitFor(QStringLiteral("third")));
    // The outer parentheses keep the macro from splitting its argument at the comma in the braces.
    EXPECT_EQ(arrivals.paths(), (std::vector<QString>{QStringLiteral("first"), QStringLiteral("third")}))
        << "the request replaced while the first was read was read too";
}

TEST(FilePreviewReaderThreads, PicturesAreReadOnTheReadingThreadWhileTheCallerReadsOthers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<QString> files;
    // The widths run from 40 to 90, so the last picture can be told from the others by its scaled
    // size.
    for (int i = 0; i < 6; ++i) {
        QImage picture(40 + 10 * i, 30, QImage::Format_RGB32);
        picture.fill(QColor(20 * i, 100, 200));
        files.push_back(folder.filePath(QStringLiteral("picture%1.png").arg(i)));
        ASSERT_TRUE(picture.save(files.back()));
    }
    FilePreviewReader reader;
    Arrivals arrivals;
    collect(reader, arrivals);
    for (const QString& file : files) {
        reader.request(file, QSize(32, 32));
        // Reads the same file on the calling thread, possibly at the same moment as the reader
        // does.
        const FilePreview here = FilePreviewReader::read(file, QSize(32, 32));
        EXPECT_FALSE(here.picture.isNull()) << file.toStdString();
    }
    ASSERT_TRUE(arrivals.waitFor(files.back()));
    const std::vector<QImage> pictures = arrivals.pictures();
    ASSERT_FALSE(pictures.empty());
    // Requests may have been replaced on the way, so only the last picture is certain. Its width
    // of 90 shrinks to 32 and its height to 30 * 32 / 90 = 10.67, cut to 10.
    EXPECT_EQ(pictures.back().size(), QSize(32, 10)) << "the last picture, 90 x 30, fits 32 x 32";
}
