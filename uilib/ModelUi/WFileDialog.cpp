#include "ModelUi/WFileDialog.h"

namespace ModelUi {

WFileDialog::WFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                         const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setObjectName("WFileDialog");
    setOption(QFileDialog::DontUseNativeDialog, true);
}

} // namespace ModelUi
