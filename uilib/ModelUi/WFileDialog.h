#pragma once

#include <QFileDialog>

namespace ModelUi {

// The file dialog of the program's choosers. It is always Qt's own dialog, never the platform's: the
// choosers reach into its views (the several-folders chooser makes them multi-selecting), which a
// platform dialog does not have.
class WFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    WFileDialog(QWidget* parent, const QString& caption, const QString& directory, const QString& filter);
};

} // namespace ModelUi
