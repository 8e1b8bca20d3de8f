/*
 * Reads file previews on one worker thread and announces each through PreviewRead. request()
 * leaves the path and size in a single slot under m_lock and wakes run(), which copies them out
 * and reads with the lock released. A newer request overwrites one still waiting: if B and then C
 * arrive while A is read, B is skipped. The thread starts with the first request and lives until
 * stop(), after which requests are ignored.
 */
#include "CoreUi/FilePreviewReader.h"

#include "CoreUi/WIconProvider.h"
#include "Media/MMediaFactory.h"
#include "Reflection/MCompound.h"
#include "Reflection/MScalar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSvgRenderer>

#include <cmath>
#include <system_error>

namespace ModelUi {

namespace {

// The captions belong to the dialog, whose translations they share.
QString dialogText(const char* text)
{
    return QCoreApplication::translate("ModelUi::WFileDialog", text);
}

// The text of a whole-number field of a record; empty when the field is missing.
QString scalarText(const NReflection::MObject::Shared& record, const std::string& field)
{
    auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(record);
    if (!compound)
        return QString();
    auto value = std::dynamic_pointer_cast<NReflection::MScalar>(compound->getField(field));
    return value ? QString::fromStdString(value->getString()) : QString();
}

// "W x H" from the image information of the media the factory makes for the file; empty without one.
QString pixelDimension(const QString& path)
{
    // Whatever the factory or the reflection calls throw ends as an empty text, so the rest of the
    // preview is still read.
    try {
        auto media = NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
            path.toStdString(), NMedia::MMediaFactory::TypeShared());
        auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(media);
        auto record = compound ? compound->getField("ImageInfo") : nullptr;
        if (!std::dynamic_pointer_cast<NReflection::MCompound>(record))
            return QString();
        const QString width = scalarText(record, "Width");
        const QString height = scalarText(record, "Height");
        return width.isEmpty() || height.isEmpty() ? QString() : width + QStringLiteral(" x ") + height;
    } catch (...) {
        return QString();
    }
}

} // namespace

FilePreviewReader::FilePreviewReader(Reading reading)
    : m_reading(reading ? std::move(reading) : Reading(&read))
{
    // Qt needs the type registered to carry it in a queued signal from the worker to a receiver on
    // another thread.
    qRegisterMetaType<FilePreview>();
}

FilePreviewReader::~FilePreviewReader()
{
    // A std::thread destroyed while still joinable terminates the program, and the worker uses the
    // members freed after this.
    stop();
}

void FilePreviewReader::request(const QString& path, const QSize& size)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopped)
            return;
        m_path = path;
        m_size = size;
        m_pending = true;
        if (m_thread.joinable()) {
            m_wake.notify_one();
            return;
        }
        try {
            // The new thread may start at once, but it waits for m_lock until this function has
            // returned.
            m_thread = std::thread([this] { run(); });
            return;
        } catch (const std::system_error&) {
            m_pending = false;
        }
    }
    // Without a thread the preview is read where it is asked for.
    emit PreviewRead(readSafely(path, size));
}

void FilePreviewReader::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock, so the change cannot fall between the worker's check and its wait
        // and leave it asleep.
        m_stopped = true;
        m_pending = false;
    }
    m_wake.notify_all();
    // This waits for a reading in progress to finish, and that reading is still announced. The
    // worker cannot join itself, so it must not be the caller.
    if (m_thread.joinable())
        m_thread.join();
}

FilePreview FilePreviewReader::read(const QString& path, const QSize& size)
{
    FilePreview preview;
    preview.path = path;
    const QFileInfo info(path);
    // Anything but an existing file gives a preview with just its path, without even a caption.
    if (!info.isFile())
        return preview;
    preview.dimensionCaption = dialogText("Dimension:");
    if (WIconProvider::isSvg(info)) {
        QSvgRenderer renderer;
        const QString ratio = WIconProvider::loadSvg(path, renderer) && renderer.isValid()
                                  ? ratioText(renderer.viewBoxF().size())
                                  : QString();
        // A drawing whose ratio is unknown keeps the dimension caption with an empty value.
        if (!ratio.isEmpty()) {
            preview.dimensionCaption = dialogText("Ratio:");
            preview.dimension = ratio;
        }
    } else {
        preview.dimension = pixelDimension(path);
    }
    QImage picture;
    // A picture that fails to load leaves the caption and dimension already found in place.
    try {
        if (WIconProvider::thumbnailImage(info, picture, size.width(), size.height()))
            preview.picture = picture;
    } catch (...) {
        preview.picture = QImage();
    }
    return preview;
}

QString FilePreviewReader::ratioText(const QSizeF& viewBox)
{
    if (!(viewBox.width() > 0) || !(viewBox.height() > 0))
        return QString();
    // A drawing's view box may be of any proportion: the percentage is written as a number, never cast.
    const double percent = std::floor(viewBox.width() / viewBox.height() * 100.0);
    if (!std::isfinite(percent))
        return QString();
    return QString::number(percent, 'f', 0) + QStringLiteral("%");
}

FilePreview FilePreviewReader::readSafely(const QString& path, const QSize& size) const
{
    // An exception that left the worker's function would end the program; the receiver gets a
    // preview with the bare path instead.
    try {
        return m_reading(path, size);
    } catch (...) {
        FilePreview preview;
        preview.path = path;
        return preview;
    }
}

void FilePreviewReader::run()
{
    for (;;) {
        QString path;
        QSize size;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            // The condition also covers a request made before the wait began, and wake-ups without
            // cause.
            m_wake.wait(lock, [this] { return m_pending || m_stopped; });
            if (m_stopped)
                return;
            path = m_path;
            size = m_size;
            // Cleared together with the copy under one lock, so a request that comes during the
            // reading sets it again and is read next.
            m_pending = false;
        }
        // The signal is emitted on the worker thread without the lock, so request() does not have
        // to wait for a slow file.
        emit PreviewRead(readSafely(path, size));
    }
}

} // namespace ModelUi
