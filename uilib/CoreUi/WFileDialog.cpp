/*
 * Extends Qt's file dialog with a preview panel and its own handling of typed names. A change of
 * the current entry resets the captions and the awaited path, then fills the panel for a folder at
 * once, or for a file in two steps: icon, size and date now, picture and dimensions when the
 * reader answers. The awaited path links the two steps, since showPreview drops an answer for any
 * other path. Separately, accept uses typedFiles to decide whether to close directly or leave the
 * decision to Qt.
 */
#include "CoreUi/WFileDialog.h"

#include "Core/File.h"
#include "CoreUi/MyProxyModel.h"
#include "CoreUi/WIconProvider.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace ModelUi {

WFileDialog::WFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setObjectName("WFileDialog");
    // Has to come before the panel is built: Qt creates its own widgets, and with them the grid
    // layout that buildPreviewPanel extends, only for a dialog that is not native.
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_proxy = new MyProxyModel(this);
    setProxyModel(m_proxy);
    buildPreviewPanel();
    connect(this, &QFileDialog::currentChanged, this, &WFileDialog::OnCurrentChanged);
    connect(&m_previewReader, &FilePreviewReader::PreviewRead, this, &WFileDialog::showPreview);
}

QStringList WFileDialog::typedFiles() const
{
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = field ? field->text().trimmed() : QString();
    QStringList names;
    if (typed.contains(QLatin1Char('"'))) {
        // Splitting at the quotes puts the names at the odd positions: "a.txt" "b.txt" gives an
        // empty part, a.txt, a space, b.txt and an empty part, so the loop takes parts 1 and 3.
        const QStringList parts = typed.split(QLatin1Char('"'));
        for (int i = 1; i < parts.size(); i += 2)
            if (!parts[i].isEmpty())
                names.append(parts[i]);
    } else if (!typed.isEmpty()) {
        names.append(typed);
    }
    const QDir folder = directory();
    QStringList paths;
    // An absolute name stays as it is in absoluteFilePath; cleanPath then resolves "." and ".."
    // parts.
    for (const QString& name : names)
        paths.append(QDir::cleanPath(folder.absoluteFilePath(name)));
    return paths;
}

void WFileDialog::accept()
{
    if (fileMode() == QFileDialog::ExistingFiles) {
        const QStringList typed = typedFiles();
        bool file = false;
        bool folder = false;
        for (const QString& path : typed) {
            const QFileInfo info(path);
            file = file || info.isFile();
            folder = folder || info.isDir();
        }
        // One file among the names is enough, even if others are missing, but a folder among them
        // leaves the whole choice to Qt's accept.
        if (file && !folder) {
            // Calls the base of QFileDialog on purpose, which closes the dialog without Qt's check
            // that each name exists.
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

void WFileDialog::buildPreviewPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    m_preview = new QLabel(QString(), panel);
    m_preview->setObjectName("labelPreview");
    m_preview->setAlignment(Qt::AlignCenter);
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
    // Qt's own layout fills rows 0 to 3, so row 4 puts the panel below the name and filter fields.
    if (auto* own = qobject_cast<QGridLayout*>(layout()))
        own->addWidget(panel, 4, 1, 1, 1);
}

QString WFileDialog::sizeText(qint64 bytes)
{
    const double megabytes = double(bytes) / 1024.0 / 1024.0;
    // The unit is chosen before rounding: 1572864 bytes give "1.5 MB", while 1048575 bytes are
    // just short of a megabyte and give "1024.0 KB".
    if (std::floor(megabytes) >= 1)
        return QString::number(megabytes, 'f', 1) + QStringLiteral(" MB");
    const double kilobytes = double(bytes) / 1024.0;
    if (std::floor(kilobytes) >= 1)
        return QString::number(kilobytes, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" Bytes");
}

QString WFileDialog::dateText(const QFileInfo& info)
{
    QDateTime time = info.birthTime();
    if (!time.isValid())
        time = info.lastModified();
    return QLocale::system().toString(time, QLocale::ShortFormat);
}

void WFileDialog::OnCurrentChanged(const QString& path)
{
    for (QLabel* label :
         {m_sizeCaption, m_dateCaption, m_dimensionCaption, m_sizeValue, m_dateValue, m_dimensionValue})
        label->setText(QString());
    // Cleared before any return, so that a preview still being read for the former entry no longer
    // matches when it arrives.
    m_previewPath.clear();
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
    // For a folder thumbnailIcon returns the system's icon at its first check, so the size and
    // mode passed here have no effect.
    const QIcon icon = WIconProvider::instance().thumbnailIcon(info, size.width(), size.height(), 0);
    // An icon may yield a smaller pixmap than asked for; scaling enlarges it to fit the label, so
    // 32 by 32 becomes 64 by 64 in the 128 by 64 box.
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
    m_dateValue->setText(dateText(info));
    m_sizeValue->setText(sizeText(info.size()));
    const QSize size = m_preview->size();
    m_preview->setPixmap(WIconProvider::instance().fileIcon(info).pixmap(size, QIcon::Normal, QIcon::Off));
    // Set before the request, so that the answer finds its path to compare with.
    m_previewPath = info.absoluteFilePath();
    m_previewReader.request(m_previewPath, size);
}

void WFileDialog::hideEvent(QHideEvent* event)
{
    for (QLineEdit* field : findChildren<QLineEdit*>())
        if (QCompleter* completer = field->completer(); completer && completer->popup())
            completer->popup()->hide();
    QFileDialog::hideEvent(event);
}

void WFileDialog::showPreview(const FilePreview& preview)
{
    // A preview of a file the user has moved on from is dropped.
    if (preview.path != m_previewPath)
        return;
    // Cleared before the signal, so that isPreviewPending is already false for whoever handles
    // PreviewShown.
    m_previewPath.clear();
    m_dimensionCaption->setText(preview.dimensionCaption);
    m_dimensionValue->setText(preview.dimension);
    // Without a picture the icon set by showFile stays.
    if (!preview.picture.isNull())
        m_preview->setPixmap(QPixmap::fromImage(preview.picture));
    emit PreviewShown(preview.path);
}

} // namespace ModelUi
