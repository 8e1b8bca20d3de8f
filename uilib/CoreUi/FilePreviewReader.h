#pragma once

#include <QImage>
#include <QMetaType>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ModelUi {

// What the file dialog's preview panel shows of a file besides its size and date: the dimension line and
// a picture no larger than the preview.
struct FilePreview
{
    QString path;
    // "Dimension:" with the pixel size of a picture, "Ratio:" with the view box of a drawing; the value is
    // empty when the file tells neither.
    QString dimensionCaption;
    QString dimension;
    // Null when the file has no thumbnail.
    QImage picture;
};

// Reads the previews of the file dialog on a thread of its own, so that a file that takes long to decode
// never stops the dialog. One request waits at a time: a newer one replaces it, so that walking through a
// folder reads only the files the walk rests on. Requests are made and the reader is stopped on the GUI
// thread; each preview reaches it through the signal PreviewRead, emitted on the reading thread (queued to
// a receiver of the GUI thread). Stopping, and the destructor, wait for the read in progress.
class FilePreviewReader : public QObject
{
    Q_OBJECT

public:
    using Reading = std::function<FilePreview(const QString& path, const QSize& size)>;

    // The reading is read() unless another is given.
    explicit FilePreviewReader(Reading reading = Reading());
    ~FilePreviewReader() override;

    // Starts the thread when it is not running; nothing after stop().
    void request(const QString& path, const QSize& size);
    void stop();

    // The preview of one file, on any thread.
    static FilePreview read(const QString& path, const QSize& size);
    // The width of a view box as a percentage of its height ("300%"), truncated; empty for an empty or an
    // unbounded view box.
    static QString ratioText(const QSizeF& viewBox);

signals:
    void PreviewRead(const ModelUi::FilePreview& preview);

private:
    // The reading's preview; a preview without dimension and picture when the reading throws.
    FilePreview readSafely(const QString& path, const QSize& size) const;
    void run();

    const Reading m_reading;
    std::mutex m_lock;
    std::condition_variable m_wake;
    QString m_path;
    QSize m_size;
    bool m_pending = false;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace ModelUi

Q_DECLARE_METATYPE(ModelUi::FilePreview)
