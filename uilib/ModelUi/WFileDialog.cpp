/*
 * Extends Qt's file dialog with a panel that previews the current entry and tells its size, date
 * and dimensions. The constructor builds the panel once and connects it to the dialog's
 * currentChanged signal. Each change blanks the texts and then fills them on one of two paths, for
 * a folder or for a file. Pixel dimensions come from a record of the media factory, except for an
 * SVG file, whose view box gives a ratio instead.
 */
#include "ModelUi/WFileDialog.h"

#include "Core/File.h"
#include "Media/MMediaFactory.h"
#include "ModelUi/MyProxyModel.h"
#include "ModelUi/WIconProvider.h"
#include "Reflection/MCompound.h"
#include "Reflection/MScalar.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSvgRenderer>

#include <cmath>

namespace ModelUi {

namespace {

// The text of a whole-number field of a record; empty when the field is missing.
QString scalarText(const NReflection::MObject::Shared& record, const std::string& field)
{
    // A record that is no compound and a field that is no scalar both read as empty, so callers
    // need to test only for an empty text.
    auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(record);
    if (!compound)
        return QString();
    auto value = std::dynamic_pointer_cast<NReflection::MScalar>(compound->getField(field));
    return value ? QString::fromStdString(value->getString()) : QString();
}

} // namespace

WFileDialog::WFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setObjectName("WFileDialog");
    // This comes first because the proxy model and the grid layout used below belong to Qt's own
    // dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_proxy = new MyProxyModel(this);
    setProxyModel(m_proxy);
    buildPreviewPanel();
    connect(this, &QFileDialog::currentChanged, this, &WFileDialog::OnCurrentChanged);
}

void WFileDialog::buildPreviewPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    m_preview = new QLabel(QString(), panel);
    m_preview->setObjectName("labelPreview");
    m_preview->setAlignment(Qt::AlignCenter);
    // The label's size is also the size later asked of the thumbnails, so it is fixed here and not
    // left to the layout.
    m_preview->setFixedSize(PreviewWidth, PreviewHeight);
    row->addWidget(m_preview, 0);
    auto* grid = new QGridLayout();
    m_sizeCaption = new QLabel(tr("File size:"), panel);
    m_dateCaption = new QLabel(tr("Date created:"), panel);
    m_dimensionCaption = new QLabel(tr("Dimension:"), panel);
    m_sizeValue = new QLabel(QString(), panel);
    m_dateValue = new QLabel(QString(), panel);
    m_dimensionValue = new QLabel(QString(), panel);
    grid->addWidget(m_sizeCaption, 0, 0);
    grid->addWidget(m_dateCaption, 1, 0);
    grid->addWidget(m_dimensionCaption, 2, 0);
    grid->addWidget(m_sizeValue, 0, 1);
    grid->addWidget(m_dateValue, 1, 1);
    grid->addWidget(m_dimensionValue, 2, 1);
    row->addLayout(grid, 0);
    row->addStretch();
    // Qt's dialog arranges itself in a grid, and row 4 lies below the rows it fills itself. The
    // cast guards against a layout of another kind.
    if (auto* own = qobject_cast<QGridLayout*>(layout()))
        own->addWidget(panel, 4, 1, 1, 1);
}

QString WFileDialog::sizeText(qint64 bytes)
{
    const double megabytes = double(bytes) / 1024.0 / 1024.0;
    // The largest unit that reaches a whole is taken: 1536 bytes read "1.5 KB", and 1048575 bytes,
    // just short of a megabyte, stay in kilobytes as "1024.0 KB".
    if (std::floor(megabytes) >= 1)
        return QString::number(megabytes, 'f', 1) + QStringLiteral(" MB");
    const double kilobytes = double(bytes) / 1024.0;
    if (std::floor(kilobytes) >= 1)
        return QString::number(kilobytes, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

QString WFileDialog::dateText(const QFileInfo& info)
{
    // Not every file system keeps a birth time; the time of the last change then stands in for it.
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.lastModified();
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

QString WFileDialog::ratioText(const QSize& viewBox)
{
    // An empty view box would divide by zero; the empty answer tells showFile to show no ratio.
    if (viewBox.width() <= 0 || viewBox.height() <= 0)
        return QString();
    const float ratio = float(viewBox.width()) / float(viewBox.height());
    // The conversion cuts off the fraction: a view box of 16 by 9 gives 1.777 and so "177%", one
    // of 100 by 200 gives "50%".
    return QString::number(int(ratio * 100.0f)) + QStringLiteral("%");
}

void WFileDialog::OnCurrentChanged(const QString& path)
{
    // The captions are cleared along with the values, because a folder has no dimension row and a
    // path that is neither file nor folder fills nothing.
    for (QLabel* label :
         {m_sizeCaption, m_dateCaption, m_dimensionCaption, m_sizeValue, m_dateValue, m_dimensionValue})
        label->setText(QString());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (info.isDir())
        showFolder(info);
    else if (info.isFile())
        showFile(info);
}

void WFileDialog::showFolder(const QFileInfo& info)
{
    m_sizeCaption->setText(tr("Size:"));
    m_dateCaption->setText(tr("Date created:"));
    m_dateValue->setText(dateText(info));
    const QSize size = m_preview->size();
    const QIcon icon = WIconProvider::instance().thumbnailIcon(info, size.width(), size.height(), 0);
    // An icon may yield a pixmap smaller than asked for, so it is scaled until it meets the
    // label's edges, with its proportions kept.
    m_preview->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off)
                             .scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    const std::size_t files = NCore::File::getFileCount(info.absoluteFilePath().toStdString(), std::string());
    m_sizeValue->setText(QString::number(files) + tr(" files"));
}

void WFileDialog::showFile(const QFileInfo& info)
{
    m_sizeCaption->setText(tr("File size:"));
    m_dateCaption->setText(tr("Date created:"));
    m_dimensionCaption->setText(tr("Dimension:"));
    const QString path = info.absoluteFilePath();
    if (!WIconProvider::isSvg(info)) {
        // Whatever the factory throws ends here, so a file it cannot read loses only its
        // dimensions; the date, thumbnail and size below are still filled in.
        try {
            auto media = NMedia::MMediaFactory::Singleton()->createInputMediaFileObject(
                path.toStdString(), NMedia::MMediaFactory::TypeShared());
            auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(media);
            auto record = compound ? compound->getField("ImageInfo") : nullptr;
            if (std::dynamic_pointer_cast<NReflection::MCompound>(record)) {
                const QString width = scalarText(record, "Width");
                const QString height = scalarText(record, "Height");
                // Both numbers are needed: with one missing the value stays empty instead of
                // showing half a pair.
                if (!width.isEmpty() && !height.isEmpty())
                    m_dimensionValue->setText(width + QStringLiteral(" x ") + height);
            }
        } catch (...) {
            m_dimensionValue->setText(QString());
        }
    } else {
        QSvgRenderer renderer(path);
        if (renderer.isValid()) {
            const QString ratio = ratioText(renderer.viewBox().size());
            // The caption turns to "Ratio:" only together with a value; without a usable view box
            // "Dimension:" stays, with nothing beside it.
            if (!ratio.isEmpty()) {
                m_dimensionCaption->setText(tr("Ratio:"));
                m_dimensionValue->setText(ratio);
            }
        }
    }
    m_dateValue->setText(dateText(info));
    const QSize size = m_preview->size();
    const QIcon icon = WIconProvider::instance().thumbnailIcon(info, size.width(), size.height(), 0);
    m_preview->setPixmap(icon.pixmap(size, QIcon::Normal, QIcon::Off));
    m_sizeValue->setText(sizeText(info.size()));
}

} // namespace ModelUi
