#pragma once

#include "CoreUi/FilePreviewReader.h"

#include <QFileDialog>

class QLabel;

namespace ModelUi {

class MyProxyModel;

// The file dialog of the program's choosers. It is always Qt's own dialog, never the platform's: the
// choosers reach into its views (the several-folders chooser makes them multi-selecting), which a
// platform dialog does not have. Under the file list a preview panel shows a picture of the current file
// or folder with its size, creation date and pixel dimensions; the list shows thumbnails of image files,
// made by the background thumbnail thread. The picture and the dimensions of a file are read by a thread of
// the dialog's own: the file's icon stands in until they come.
class WFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int PreviewWidth = 128;
    static constexpr int PreviewHeight = 64;

    WFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);

    MyProxyModel* thumbnailModel() const { return m_proxy; }
    QLabel* previewLabel() const { return m_preview; }
    QLabel* sizeCaption() const { return m_sizeCaption; }
    QLabel* dateCaption() const { return m_dateCaption; }
    QLabel* dimensionCaption() const { return m_dimensionCaption; }
    QLabel* sizeValue() const { return m_sizeValue; }
    QLabel* dateValue() const { return m_dateValue; }
    QLabel* dimensionValue() const { return m_dimensionValue; }

    // "1.5 MB", "1.0 KB" or "512 Bytes".
    static QString sizeText(qint64 bytes);
    // The creation time in the system's short format; the last change where the file system keeps no
    // creation time.
    static QString dateText(const QFileInfo& info);

    // Whether the preview of the current file is still being read.
    bool isPreviewPending() const { return !m_previewPath.isEmpty(); }

    // The files named in the name field, as the dialog reads it (several names each between quotes, else
    // the whole text one name), each taken in the dialog's folder unless it is absolute; none for an empty
    // field.
    QStringList typedFiles() const;

public slots:
    // Choosing several existing files, Qt's dialog takes of the names typed those that are there and
    // drops the others without a word, or refuses them all for the first missing one. Here the typed
    // names are taken as they are as soon as one of them is a file: whoever asked for them says what
    // became of each (typedFiles). A folder typed is opened, and names none of which is there are
    // refused, as Qt's dialog does it.
    void accept() override;

signals:
    // The picture and dimensions of the file have been shown.
    void PreviewShown(const QString& path);

protected slots:
    void OnCurrentChanged(const QString& path);

protected:
    // The name field's list of completions goes with the dialog: it is a window of its own.
    void hideEvent(QHideEvent* event) override;

private:
    void buildPreviewPanel();
    void showFolder(const QFileInfo& info);
    void showFile(const QFileInfo& info);
    void showPreview(const ModelUi::FilePreview& preview);

    MyProxyModel* m_proxy = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_sizeCaption = nullptr;
    QLabel* m_dateCaption = nullptr;
    QLabel* m_dimensionCaption = nullptr;
    QLabel* m_sizeValue = nullptr;
    QLabel* m_dateValue = nullptr;
    QLabel* m_dimensionValue = nullptr;
    // The file whose preview is awaited; empty when none is.
    QString m_previewPath;
    FilePreviewReader m_previewReader;
};

} // namespace ModelUi
