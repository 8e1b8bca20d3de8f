/*
 * Connects the path edit to a file parameter, which is looked up through the descriptor on each
 * call. Reads and writes use the widget's context; without a parameter they give an empty path or
 * false, or do nothing. Whether the parameter is an output file decides how the dialog behaves.
 */
#include "ProcessUi/UiFileParameter.h"

#include "CoreUi/UiParameterPrompt.h"
#include "CoreUi/WFileDialog.h"
#include "Process/MFileParameter.h"

namespace ProcessUi {

std::shared_ptr<NProcess::MFileParameter> UiFileParameter::parameter() const
{
    auto descriptor = getFileParameterWidget();
    return descriptor ? descriptor->getFileParameter() : nullptr;
}

std::string UiFileParameter::readPath() const
{
    auto parameter = this->parameter();
    return parameter ? parameter->getValue(getContext()) : std::string();
}

void UiFileParameter::writePath(const std::string& path)
{
    if (auto parameter = this->parameter())
        parameter->setValue(path, getContext());
}

bool UiFileParameter::readEnabled() const
{
    auto parameter = this->parameter();
    return parameter && parameter->getIsEnabledValue();
}

QString UiFileParameter::choosePath()
{
    auto parameter = this->parameter();
    if (!parameter)
        return QString();
    ModelUi::WFileDialog dialog(nullptr, tr("Choose a file"),
                                QString::fromStdString(parameter->getParentDir()),
                                CoreUi::UiParameterPrompt::buildFilter(parameter));
    // AnyFile accepts a name that does not exist yet, which an output file needs; the mode is the
    // same for input files.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (parameter->getIsOutputFileValue()) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    // Cancelling, an empty selection and a missing parameter all come back as a null string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace ProcessUi
