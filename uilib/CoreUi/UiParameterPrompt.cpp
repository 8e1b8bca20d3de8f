/*
 * Turns file filters into the text a Qt file dialog expects, and asks for the path of a file or
 * folder parameter in a modal dialog. filterEntries builds one text per usable filter, filterText
 * joins them, and promptFile passes the result to its dialog.
 */
#include "CoreUi/UiParameterPrompt.h"

#include "Command/MFileFilter.h"
#include "CoreUi/WFileDialog.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace CoreUi {

std::vector<std::pair<QString, std::shared_ptr<NCommand::MFileFilter>>>
UiParameterPrompt::filterEntries(const std::shared_ptr<NReflection::MContainer>& filters)
{
    std::vector<std::pair<QString, std::shared_ptr<NCommand::MFileFilter>>> entries;
    if (!filters)
        return entries;
    const uint64_t count = filters->count();
    for (uint64_t i = 0; i < count; ++i) {
        auto filter = std::dynamic_pointer_cast<NCommand::MFileFilter>(filters->get(i));
        auto extensions = filter ? filter->getExtensions() : nullptr;
        // Entries that are not file filters, or that have no extension list, are skipped. A list
        // that exists but is empty still gives an entry, ending in "()".
        if (!extensions)
            continue;
        // Description "Images" with ".png" and ".jpg" gives "Images(*.png *.jpg )". UiSaveFile
        // compares this exact text with the dialog's selected filter to find the extension.
        std::string text = filter->getDescriptionValue() + "(";
        for (const auto& extension : extensions->getVector())
            text += "*" + extension + " ";
        text += ")";
        entries.emplace_back(QString::fromStdString(text), filter);
    }
    return entries;
}

QString UiParameterPrompt::filterText(const std::shared_ptr<NReflection::MContainer>& filters)
{
    QString text;
    if (!filters)
        return text;
    const uint64_t count = filters->count();
    auto entries = filterEntries(filters);
    auto entry = entries.begin();
    // Walks all filters while entry moves only over the usable ones. For A, B without extensions,
    // and C, it adds "A;;", skips B and adds "C" without a separator.
    for (uint64_t i = 0; i < count && entry != entries.end(); ++i) {
        if (entry->second != filters->get(i))
            continue;
        text += entry->first;
        if (i + 1 != count)
            text += ";;";
        ++entry;
    }
    return text;
}

QString UiParameterPrompt::buildFilter(const std::shared_ptr<NProcess::MFileParameter>& parameter)
{
    return parameter ? filterText(parameter->getFileFilters()) : QString();
}

void UiParameterPrompt::promptFile(const std::shared_ptr<NProcess::MFileParameter>& parameter)
{
    if (!parameter)
        return;
    ModelUi::WFileDialog dialog(nullptr,
                                QCoreApplication::translate("ProcessUi::UiFileParameter", "Choose a file"),
                                QString::fromStdString(parameter->getParentDir()), buildFilter(parameter));
    // AnyFile also accepts the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialog.exec() || dialog.selectedFiles().isEmpty())
        return;
    const std::string path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
    // Notification is off only around setValue. The two calls must stay paired, since the
    // parameter would otherwise remain silent for later changes.
    parameter->setNotifyAll(false);
    parameter->setValue(path, nullptr);
    parameter->setNotifyAll(true);
}

void UiParameterPrompt::promptDirectory(const std::shared_ptr<NProcess::MDirectoryParameter>& parameter)
{
    if (!parameter)
        return;
    QFileDialog dialog(nullptr,
                       QCoreApplication::translate("ProcessUi::UiDirectoryParameter", "Choose a directory"),
                       QString::fromStdString(parameter->getParentDir()), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // An accepted dialog without a selection is treated like a cancelled one.
    if (!dialog.exec() || dialog.selectedFiles().isEmpty())
        return;
    const std::string path = QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
    parameter->setNotifyAll(false);
    parameter->setValue(path, nullptr);
    parameter->setNotifyAll(true);
}

} // namespace CoreUi
