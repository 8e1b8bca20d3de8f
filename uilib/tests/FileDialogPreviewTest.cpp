#include "Core/XmlEntities.h"
#include "CoreUi/MyProxyModel.h"
#include "CoreUi/WFileDialog.h"
#include "CoreUi/WIconProvider.h"
#include "CoreUi/WThumbnailCache.h"
#include "MessageLog.h"
#include "UiTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>

using namespace ModelUi;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray svgOfViewBox(int width, int height)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" "
               "height=\"%2\"><rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" fill=\"#0000ff\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Makes the file current and waits until its preview, read off the GUI thread, is shown.
void showCurrent(WFileDialog& dialog, const QString& path)
{
    QSignalSpy shown(&dialog, &WFileDialog::PreviewShown);
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "OnCurrentChanged", Q_ARG(QString, path)));
    for (int i = 0; i < 500 && dialog.isPreviewPending(); ++i)
        shown.wait(20);
    ASSERT_FALSE(dialog.isPreviewPending()) << path.toStdString();
}

uint32_t crc32Of(const QByteArray& bytes)
{
    uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

QByteArray pngChunk(const char* type, const QByteArray& data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return bigEndian(uint32_t(data.size())) + body + bigEndian(crc32Of(body));
}

// The zlib stream of that many zero bytes, made by hand: one literal, then copies of 258 bytes each (a
// fixed-code deflate block), so that a picture of billions of pixels takes a few megabytes and no time.
QByteArray zeroStream(uint64_t count)
{
    QByteArray out("\x78\x01", 2);
    uint32_t bits = 0;
    int used = 0;
    const auto put = [&](uint32_t value, int length) {
        bits |= value << used;
        used += length;
        while (used >= 8) {
            out.append(static_cast<char>(bits & 0xff));
            bits >>= 8;
            used -= 8;
        }
    };
    // Huffman codes go most significant bit first into the stream that fills bytes from their low bit.
    const auto code = [&](uint32_t value, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((value >> i) & 1u) << (length - 1 - i);
        put(reversed, length);
    };
    put(1, 1);     // the last block
    put(1, 2);     // of fixed codes
    code(0x30, 8); // a zero byte
    uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        code(0xc5, 8); // 258 bytes
        code(0, 5);    // from one byte back
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (used > 0)
        put(0, 8 - used);
    return out + bigEndian(uint32_t((count % 65521u) << 16 | 1u));
}

// A black and white PNG of the size, all black, of a few megabytes for the largest sizes.
QByteArray pngClaiming(uint32_t width, uint32_t height)
{
    QByteArray header = bigEndian(width) + bigEndian(height);
    header.append(QByteArray("\x01\x00\x00\x00\x00", 5));
    const QByteArray pixels = zeroStream(uint64_t(height) * (1 + (width + 7) / 8));
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += pngChunk("IHDR", header);
    for (qsizetype at = 0; at < pixels.size(); at += 1 << 20)
        file += pngChunk("IDAT", pixels.mid(at, 1 << 20));
    return file + pngChunk("IEND", QByteArray());
}

TEST(FileDialogTexts, SizesRatiosAndDrawingSizes)
{
    const std::pair<qint64, const char*> sizes[] = {
        {1048576, "1.0 MB"}, {1048575, "1024.0 KB"}, {1023, "1023 Bytes"},
        {1024, "1.0 KB"},    {0, "0 Bytes"},         {1572864, "1.5 MB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(WFileDialog::sizeText(bytes), text) << bytes;
    EXPECT_EQ(FilePreviewReader::ratioText({300, 100}), "300%");
    EXPECT_EQ(FilePreviewReader::ratioText({100, 300}), "33%");
    EXPECT_EQ(FilePreviewReader::ratioText({100, 0}), "") << "a view box without height has no ratio";
    // Any proportion is written as it is, never cast to a number it does not fit.
    EXPECT_EQ(FilePreviewReader::ratioText({2147483647, 1}), "214748364700%");
    EXPECT_EQ(FilePreviewReader::ratioText({1e300, 1e-300}), "");
    EXPECT_EQ(FilePreviewReader::ratioText({1, 2147483647}), "0%");

    EXPECT_EQ(WIconProvider::svgDrawingSize({300, 100}, 32, 32), QSize(96, 32));
    EXPECT_EQ(WIconProvider::svgDrawingSize({100, 300}, 32, 32), QSize(32, 96))
        << "a square target fits the width";
    EXPECT_TRUE(WIconProvider::svgDrawingSize({300, 0}, 32, 32).isEmpty());
    EXPECT_LE(WIconProvider::svgDrawingSize({1000000, 1}, 128, 64).width(), WIconProvider::MaxDrawingSide);
    EXPECT_EQ(WIconProvider::fitSize({400, 200}, 128, 64), QSize(128, 64));
    EXPECT_EQ(WIconProvider::fitSize({100, 400}, 32, 32), QSize(8, 32)) << "within the box";
    EXPECT_EQ(WIconProvider::fitSize({4000, 1}, 128, 64), QSize(128, 1)) << "a pixel at the least";
    EXPECT_EQ(WIconProvider::fitSize({1, 4000}, 128, 64), QSize(1, 64));
    EXPECT_TRUE(WIconProvider::fitSize({0, 0}, 32, 32).isEmpty());
}

TEST(FileDialog, PreviewsAnImageAFolderAndAnSvgAndClearsForNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(QColor(220, 20, 20));
    const QString png = folder.filePath("red.png");
    ASSERT_TRUE(picture.save(png));
    const QString svg = folder.filePath("Drawing.SVG");
    writeText(svg, svgOfViewBox(300, 100));
    const QString flat = folder.filePath("flat.svg");
    writeText(flat, svgOfViewBox(300, 0));

    WFileDialog dialog(nullptr, "Open", folder.path(), QString());
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_TRUE(dialog.previewLabel());
    EXPECT_EQ(dialog.previewLabel()->objectName(), "labelPreview");
    EXPECT_EQ(dialog.previewLabel()->size(), QSize(128, 64));

    showCurrent(dialog, png);
    EXPECT_EQ(dialog.sizeCaption()->text(), "File size:");
    EXPECT_EQ(dialog.dimensionCaption()->text(), "Dimension:");
    EXPECT_EQ(dialog.sizeValue()->text(), WFileDialog::sizeText(QFileInfo(png).size()));
    EXPECT_FALSE(dialog.dateValue()->text().isEmpty()) << "a creation time, or the last change without one";
    const QPixmap preview = dialog.previewLabel()->pixmap();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview.size(), QSize(128, 64)) << "the 2:1 picture fills the label";
    const QColor shown = preview.toImage().pixelColor(64, 32);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);

    showCurrent(dialog, svg);
    EXPECT_EQ(dialog.dimensionCaption()->text(), "Ratio:");
    EXPECT_EQ(dialog.dimensionValue()->text(), "300%");
    EXPECT_FALSE(dialog.previewLabel()->pixmap().isNull());

    showCurrent(dialog, flat);
    EXPECT_EQ(dialog.dimensionCaption()->text(), "Dimension:");
    EXPECT_EQ(dialog.dimensionValue()->text(), "");

    showCurrent(dialog, folder.path());
    EXPECT_EQ(dialog.sizeCaption()->text(), "Size:");
    EXPECT_EQ(dialog.sizeValue()->text(), "3 files");
    EXPECT_EQ(dialog.dimensionCaption()->text(), "");
    EXPECT_EQ(dialog.dimensionValue()->text(), "");

    showCurrent(dialog, QString());
    for (QLabel* label : {dialog.sizeCaption(), dialog.dateCaption(), dialog.dimensionCaption(),
                          dialog.sizeValue(), dialog.dateValue(), dialog.dimensionValue()})
        EXPECT_EQ(label->text(), "");

    showCurrent(dialog, png);
    dialog.resize(700, 500);
    dialog.show();
    QApplication::processEvents();
    EXPECT_FALSE(ZavrekTest::renderToPng(&dialog, "file-dialog-preview").isEmpty());
    dialog.hide();
}

// A small file that claims billions of pixels is no reason for the dialog to stop: the preview is read off
// the GUI thread, and a picture past the thumbnail's memory bound is not decoded at all.
TEST(FileDialog, APictureClaimingBillionsOfPixelsNeverHoldsTheDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString small = folder.filePath("small.png");
    writeText(small, pngClaiming(64, 32));
    QImage probe;
    ASSERT_TRUE(probe.load(small)) << "the hand-made stream is a PNG";
    EXPECT_EQ(probe.size(), QSize(64, 32));
    EXPECT_EQ(probe.pixelColor(10, 10), QColor(Qt::black));
    const QString huge = folder.filePath("huge.png");
    writeText(huge, pngClaiming(60000, 60000));
    EXPECT_LT(QFileInfo(huge).size(), 4 << 20);

    // The reader's memory bound refuses the picture before a row of it is decoded, and says so.
    const QString refusal = QStringLiteral("exceeds the current allocation limit");
    QImage image;
    {
        ZavrekTest::MessageLog refused(refusal, QThread::currentThread());
        EXPECT_FALSE(WIconProvider::thumbnailImage(QFileInfo(huge), image, 128, 64));
        EXPECT_EQ(refused.lines().size(), 1) << "refused from the header, not decoded";
    }

    // The GUI thread only asks for the preview, which comes through the event loop: no reading of the
    // picture is tried on it.
    ZavrekTest::MessageLog refusedHere(refusal, QThread::currentThread());
    WFileDialog dialog(nullptr, "Open", folder.path(), QString());
    QSignalSpy shown(&dialog, &WFileDialog::PreviewShown);
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "OnCurrentChanged", Q_ARG(QString, huge)));
    EXPECT_TRUE(dialog.isPreviewPending());
    EXPECT_EQ(dialog.dimensionValue()->text(), "");
    EXPECT_EQ(dialog.sizeValue()->text(), WFileDialog::sizeText(QFileInfo(huge).size()));
    EXPECT_FALSE(dialog.previewLabel()->pixmap().isNull()) << "the file's icon stands in";
    for (int i = 0; i < 500 && dialog.isPreviewPending(); ++i)
        shown.wait(20);
    ASSERT_FALSE(dialog.isPreviewPending());
    EXPECT_EQ(dialog.dimensionCaption()->text(), "Dimension:");
    EXPECT_TRUE(refusedHere.lines().isEmpty()) << "a picture read on the GUI thread";

    // A preview that comes after the user moved on is dropped.
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "OnCurrentChanged", Q_ARG(QString, small)));
    ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "OnCurrentChanged", Q_ARG(QString, folder.path())));
    QThread::msleep(100);
    QApplication::processEvents();
    EXPECT_EQ(dialog.dimensionValue()->text(), "");
    EXPECT_EQ(dialog.sizeValue()->text(), "2 files");
}

TEST(FileThumbnails, ImagesAndSvgsGiveThumbnailsAndBrokenFilesNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString png = folder.filePath("wide.png");
    ASSERT_TRUE(picture.save(png));
    QImage image;
    ASSERT_TRUE(WIconProvider::thumbnailImage(QFileInfo(png), image, 32, 32));
    EXPECT_EQ(image.size(), QSize(32, 16));

    const QString svg = folder.filePath("tall.svg");
    writeText(svg, svgOfViewBox(100, 300));
    ASSERT_TRUE(WIconProvider::thumbnailImage(QFileInfo(svg), image, 32, 32));
    EXPECT_EQ(image.size(), QSize(10, 32));

    // A picture file whose header claims a huge size, a text under a picture's name, and an SVG without
    // height give no thumbnail, and throw nothing.
    QByteArray header;
    {
        QImage tiny(1, 1, QImage::Format_RGB32);
        tiny.fill(Qt::red);
        ASSERT_TRUE(tiny.save(folder.filePath("tiny.png")));
        QFile file(folder.filePath("tiny.png"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        header = file.readAll();
    }
    // The width and height of the header chunk, at bytes 16 to 23.
    header.replace(16, 8, QByteArray::fromHex("0000ffff0000ffff"));
    writeText(folder.filePath("huge.png"), header);
    writeText(folder.filePath("text.jpg"), "not a picture");
    writeText(folder.filePath("flat.svg"), svgOfViewBox(300, 0));
    for (const char* name : {"huge.png", "text.jpg", "flat.svg", "missing.png"})
        EXPECT_FALSE(WIconProvider::thumbnailImage(QFileInfo(folder.filePath(name)), image, 32, 32)) << name;
    EXPECT_FALSE(
        WIconProvider::instance().thumbnailIcon(QFileInfo(folder.filePath("text.jpg")), 32, 32, 1).isNull())
        << "the normal icon then";
}

// A drawing of a few kilobytes whose entities would grow into more text than any file holds (a long entity
// named many times, which the renderer's reader makes whole) gives no thumbnail, icon or preview ratio, under
// its own name and under a picture's, where the image reader takes a drawing by its content: the bound on the
// entities' growth refuses it unread, where the same drawing naming the entity a hundred times is drawn. A
// drawing whose entities stay small is drawn as before.
TEST(FileThumbnails, ADrawingWhoseEntitiesGrowBeyondAnyFileIsNeitherDrawnNorMeasured)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto naming = [](int references) {
        QByteArray drawing =
            "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, ' ') +
            "L1 1'>]><svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 30'><path d='M0 0";
        for (int i = 0; i < references; ++i)
            drawing += "&a;";
        return drawing + "'/></svg>";
    };
    const auto grows = [](const QByteArray& drawing) {
        return NCore::xmlEntityExpansionBound(drawing.constData(), static_cast<std::size_t>(drawing.size()));
    };
    const QByteArray wide = naming(10000);
    const QByteArray kept = naming(100);
    EXPECT_GT(grows(wide), static_cast<uint64_t>(WIconProvider::MaximumSvgFileSize));
    EXPECT_LT(grows(kept), static_cast<uint64_t>(WIconProvider::MaximumSvgFileSize));
    const QString within = folder.filePath("kept.svg");
    writeText(within, kept);
    QImage drawn;
    EXPECT_TRUE(WIconProvider::thumbnailImage(QFileInfo(within), drawn, 32, 32));
    EXPECT_EQ(drawn.size(), QSize(10, 32));
    EXPECT_EQ(FilePreviewReader::read(within, QSize(64, 64)).dimension,
              FilePreviewReader::ratioText({10, 30}));
    for (const char* name : {"wide.svg", "wide.png"}) {
        const QString path = folder.filePath(name);
        writeText(path, wide);
        QImage image;
        EXPECT_FALSE(WIconProvider::thumbnailImage(QFileInfo(path), image, 32, 32)) << name;
        EXPECT_FALSE(WIconProvider::instance().thumbnailIcon(QFileInfo(path), 32, 32, 1).isNull()) << name;
        const FilePreview preview = FilePreviewReader::read(path, QSize(64, 64));
        EXPECT_TRUE(preview.picture.isNull()) << name;
        EXPECT_TRUE(preview.dimension.isEmpty()) << name;
    }

    const QString named = folder.filePath("named.svg");
    writeText(named, "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>]>"
                     "<svg xmlns='&ns;' viewBox='0 0 100 300' width='100' height='300'>"
                     "<rect width='100' height='300' fill='#0000ff'/></svg>");
    QImage image;
    ASSERT_TRUE(WIconProvider::thumbnailImage(QFileInfo(named), image, 32, 32));
    EXPECT_EQ(image.size(), QSize(10, 32));
    EXPECT_EQ(FilePreviewReader::read(named, QSize(64, 64)).dimension,
              FilePreviewReader::ratioText({100, 300}));
}

// A cache that counts what it makes, can fail or throw on request, and remembers the order.
class CountingCache : public WThumbnailCache
{
public:
    std::atomic<int> made{0};
    QStringList order;

protected:
    bool makeThumbnail(const QFileInfo& info, QImage& image) override
    {
        ++made;
        order.append(info.fileName());
        if (info.fileName().startsWith("throw"))
            throw std::runtime_error("decoder failure");
        if (info.fileName().startsWith("fail"))
            return false;
        image = QImage(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        return true;
    }
};

TEST(FileThumbnails, CacheMakesEachFileOnceNewestFirstAndStops)
{
    CountingCache cache;
    const QFileInfo a("/nowhere/a.png"), b("/nowhere/b.png"), fail("/nowhere/fail.png"),
        thrown("/nowhere/throw.png");
    // Requests made before the thread runs: the newest is made first, repeats are dropped.
    for (const QFileInfo& info : {a, b, a, b, fail, thrown})
        EXPECT_TRUE(cache.requestThumbnail(info));
    QSignalSpy available(&cache, &WThumbnailCache::ThumbnailAvailable);
    cache.start();
    for (int i = 0; i < 200 && available.count() < 2; ++i)
        available.wait(20);
    ASSERT_EQ(available.count(), 2);
    // The failures are made too; wait until all four are done.
    for (int i = 0; i < 200 && !(cache.hasFailed(fail) && cache.hasFailed(thrown)); ++i)
        QThread::msleep(5);
    EXPECT_EQ(cache.made.load(), 4);
    EXPECT_EQ(cache.order.first(), "throw.png") << "newest first";
    EXPECT_EQ(cache.order.last(), "a.png");

    QImage image;
    EXPECT_TRUE(cache.findThumbnail(a, image));
    EXPECT_EQ(image.size(), QSize(8, 8));
    EXPECT_FALSE(cache.findThumbnail(fail, image));
    // Done and failed files are not made again.
    for (const QFileInfo& info : {a, fail, thrown})
        cache.requestThumbnail(info);
    QThread::msleep(50);
    EXPECT_EQ(cache.made.load(), 4);

    cache.stop();
    EXPECT_TRUE(cache.isFinished());
}

TEST(FileThumbnails, TheListShowsAThumbnailOnceTheCacheHasIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    const QString png = folder.filePath("yellow.png");
    ASSERT_TRUE(picture.save(png));

    CountingCache cache;
    cache.start();
    QFileSystemModel files;
    files.setRootPath(folder.path());
    MyProxyModel proxy(nullptr, &cache);
    proxy.setSourceModel(&files);
    QModelIndex source = files.index(png);
    ASSERT_TRUE(source.isValid());
    const QModelIndex index = proxy.mapFromSource(source);
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);
    (void)proxy.data(index, Qt::DecorationRole);
    for (int i = 0; i < 200 && changed.isEmpty(); ++i)
        changed.wait(20);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.first().at(0).toModelIndex(), index);
    const QIcon icon = proxy.data(index, Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::blue));
    EXPECT_EQ(cache.made.load(), 1);
    cache.stop();
}

} // namespace

// The share of the picture's pixels that show its colour.
double shareOf(const QImage& image, const QColor& colour)
{
    if (image.isNull())
        return 0.0;
    int matching = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            matching += c.alpha() > 200 && std::abs(c.red() - colour.red()) < 30 &&
                        std::abs(c.green() - colour.green()) < 30 && std::abs(c.blue() - colour.blue()) < 30;
        }
    return double(matching) / (double(image.width()) * image.height());
}

// Pictures and drawings a pixel thin, lying and standing: their thumbnails in the file list, the list's
// icons and the preview show them within their box, and nothing paints on an empty picture.
TEST(FileThumbnails, PicturesAPixelThinShowWithinTheirBox)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ZavrekTest::MessageLog warnings(QStringLiteral("QPainter"));
    WFileDialog dialog(nullptr, "Open", folder.path(), QString());
    const QColor green(30, 200, 40);
    QStringList files;
    for (const QSize size : {QSize(1, 4000), QSize(4000, 2), QSize(4000, 1), QSize(2, 4000)}) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(green);
        files.append(folder.filePath(QStringLiteral("thin-%1x%2.png").arg(size.width()).arg(size.height())));
        ASSERT_TRUE(picture.save(files.last()));
    }
    for (const QSize box : {QSize(4000, 1), QSize(1, 4000)}) {
        files.append(folder.filePath(QStringLiteral("thin-%1x%2.svg").arg(box.width()).arg(box.height())));
        writeText(files.last(), svgOfViewBox(box.width(), box.height()).replace("#0000ff", "#1ec828"));
    }
    for (const QString& file : files) {
        const std::string name = QFileInfo(file).fileName().toStdString();
        QImage image;
        ASSERT_TRUE(WIconProvider::thumbnailImage(QFileInfo(file), image, 32, 32)) << name;
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(image.rect()))
            << name << " " << image.width() << " x " << image.height();
        EXPECT_GT(shareOf(image, green), 0.9) << name;
        const QImage icon = WIconProvider::instance().icon(QFileInfo(file)).pixmap(32, 32).toImage();
        EXPECT_GT(shareOf(icon, green), 0.9) << name << " in the list";
        EXPECT_LE(std::min(icon.width(), icon.height()), 2)
            << name << " in the list, not blown up: " << icon.width() << " x " << icon.height();
        showCurrent(dialog, file);
        const QImage preview = dialog.previewLabel()->pixmap().toImage();
        EXPECT_TRUE(QRect(0, 0, 128, 64).contains(preview.rect()))
            << name << " " << preview.width() << " x " << preview.height();
        EXPECT_GT(shareOf(preview, green), 0.9) << name << " in the preview";
    }
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join("\n").toStdString();
}

// The list of completions that typing in the name field opens closes with the dialog, whether it is
// accepted or cancelled: it is a window of its own and would stay on the screen.
TEST(FileDialog, TheNameFieldsCompletionsCloseWithTheDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"alpha.png", "alpine.png", "beta.png"}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder.filePath(name)));
    }
    for (const bool accepting : {false, true}) {
        WFileDialog dialog(nullptr, "Save", folder.path(), QString());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        QApplication::processEvents();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name && name->completer());
        // The completions come from the dialog's model of the folder, which a thread of its own fills: typed
        // before the folder is listed, the letters find nothing to complete, as on a busy machine.
        auto* files = dialog.findChild<QFileSystemModel*>();
        ASSERT_TRUE(files);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return files->rowCount(files->index(folder.path())) >= 3; }, 10000));
        name->setFocus();
        QTest::keyClicks(name, "al");
        QAbstractItemView* list = name->completer()->popup();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list && list->isVisible(); }, 5000)) << accepting;
        if (accepting)
            static_cast<QDialog&>(dialog).accept();
        else
            dialog.reject();
        QApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible()) << accepting;
        EXPECT_FALSE(list->isVisible()) << accepting;
    }
}

// The list of the dialog shows pictures a pixel thin in both its views, at the icon size of the view,
// selected or not, and nothing paints on an empty picture: the list's icon of a thumbnail never scales a
// side to nothing.
TEST(FileThumbnails, TheListShowsPicturesAPixelThinInEitherViewSelectedOrNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ZavrekTest::MessageLog warnings(QStringLiteral("QPainter"));
    const QColor green(30, 200, 40);
    QStringList files;
    for (const QSize size : {QSize(1, 4000), QSize(4000, 2)}) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(green);
        files.append(folder.filePath(QStringLiteral("thin-%1x%2.png").arg(size.width()).arg(size.height())));
        ASSERT_TRUE(picture.save(files.last()));
    }
    for (const auto mode : {QFileDialog::List, QFileDialog::Detail}) {
        SCOPED_TRACE(mode == QFileDialog::List ? "list" : "details");
        WFileDialog dialog(nullptr, "Open", folder.path(), QString());
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setViewMode(mode);
        dialog.resize(900, 600);
        dialog.show();
        QAbstractItemView* view = nullptr;
        auto* proxy = dialog.proxyModel();
        auto* model = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel()) : nullptr;
        ASSERT_TRUE(model);
        const auto iconOf = [&](const QString& file) {
            return proxy->data(proxy->mapFromSource(model->index(file)), Qt::DecorationRole).value<QIcon>();
        };
        // Until the folder is listed in the view and the cache has made both thumbnails.
        QElapsedTimer clock;
        clock.start();
        const auto listed = [&] {
            for (QAbstractItemView* candidate : dialog.findChildren<QAbstractItemView*>())
                if (candidate->isVisible() && candidate->model() == proxy)
                    view = candidate;
            QImage made;
            return view && model->index(files[0]).isValid() &&
                   WThumbnailCache::instance()->findThumbnail(QFileInfo(files[0]), made) &&
                   WThumbnailCache::instance()->findThumbnail(QFileInfo(files[1]), made);
        };
        while (!listed() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(listed());
        const QModelIndex first = proxy->mapFromSource(model->index(files[0]));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(first).center());
        QApplication::processEvents();
        (void)dialog.grab();
        const QSize iconSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
        for (const QString& file : files) {
            const std::string name = QFileInfo(file).fileName().toStdString();
            for (const QIcon::Mode state : {QIcon::Normal, QIcon::Selected}) {
                const QImage icon = iconOf(file).pixmap(iconSize, state).toImage();
                ASSERT_FALSE(icon.isNull()) << name;
                EXPECT_TRUE(QRect(QPoint(0, 0), iconSize).contains(icon.rect()))
                    << name << " " << icon.width() << " x " << icon.height();
                if (state == QIcon::Normal) {
                    EXPECT_GT(shareOf(icon, green), 0.9) << name;
                }
            }
        }
    }
    EXPECT_TRUE(warnings.lines().isEmpty()) << warnings.lines().join("\n").toStdString();
}
