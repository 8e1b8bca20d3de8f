#include "CoreUi/UiSaveFile.h"

#include "Command/CFileCommands.h"
#include "Core/File.h"
#include "CoreUi/UiChooser.h"
#include "CoreUi/UiParameterPrompt.h"
#include "CoreUi/WFileDialog.h"

#include <QDir>

namespace CoreUi {

using namespace NReflection;

UiSaveFile::UiSaveFile(QObject* parent) : UiAction(parent)
{
    setOwnInput(true);
}

bool UiSaveFile::requestInput()
{
    auto command = std::dynamic_pointer_cast<NCommand::CSaveFile>(getCommand());
    if (!command)
        return false;
    if (command->hasSavePath())
        return true;
    if (!m_dialog) {
        std::string start = command->getSavePath();
        // The root folder is no place to save a user's file in; the home folder is.
        if (start.empty())
            start = QDir::homePath().toStdString();
        m_dialog = UiChooser::makeDialog(this, dialogParent(), UiChooser::caption(*this, "Save File"), start,
                                         UiChooser::filterText(command));
        m_dialog->setFileMode(QFileDialog::AnyFile);
        m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    }
    // One question before a file is replaced: the command's, which knows the name it completes, or else
    // the dialog's.
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite, command->asksBeforeOverwriting());
    const QStringList chosen = UiChooser::run(*m_dialog);
    if (chosen.isEmpty())
        return false;
    const std::string path = UiChooser::nativePath(chosen.first());
    const QString selectedFilter = m_dialog->selectedNameFilter();
    if (!selectedFilter.isEmpty()) {
        for (const auto& [text, filter] : UiParameterPrompt::filterEntries(command->getFileFilters())) {
            auto extensions = filter->getExtensions();
            if (text == selectedFilter && extensions && extensions->getItemCount() > 0) {
                command->setExtension(MString::Create(extensions->getItem(0)));
                break;
            }
        }
    }
    command->setSavePath(NCore::File::getPath(path));
    return true;
}

} // namespace CoreUi
