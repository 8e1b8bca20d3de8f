/*
 * Connects the path edit to a directory parameter. The parameter is looked up through the
 * descriptor on each call and not kept, so a changed descriptor takes effect at once. Without a
 * parameter, reads give an empty path or false, and writes do nothing.
 */
#include "ProcessUi/UiDirectoryParameter.h"

#include "Process/MDirectoryParameter.h"

#include <QFileDialog>

namespace ProcessUi {

std::shared_ptr<NProcess::MDirectoryParameter> UiDirectoryParameter::parameter() const
{
    auto descriptor = getDirectoryParameterWidget();
    return descriptor ? descriptor->getDirectoryParameter() : nullptr;
}

std::string UiDirectoryParameter::readPath() const
{
    auto parameter = this->parameter();
    return parameter ? parameter->getValue(getContext()) : std::string();
}

void UiDirectoryParameter::writePath(const std::string& path)
{
    if (auto parameter = this->parameter())
        parameter->setValue(path, getContext());
}

bool UiDirectoryParameter::readEnabled() const
{
    auto parameter = this->parameter();
    return parameter && parameter->getIsEnabledValue();
}

QString UiDirectoryParameter::choosePath()
{
    auto parameter = this->parameter();
    if (!parameter)
        return QString();
    QFileDialog dialog(this, tr("Choose a directory"), QString::fromStdString(parameter->getParentDir()));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt honours ShowDirsOnly only in the Directory file mode, so it goes together with the mode
    // set above.
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling gives the same null string as a missing parameter.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace ProcessUi
