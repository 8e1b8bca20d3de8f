/*
 * Lets the user pick a folder for a COpenDir command and writes the path into it. The dialog is
 * built at the first request and then reused, so its start folder and options are set only when it
 * is built. A cancelled dialog leaves the command untouched and returns false.
 */
#include "CoreUi/UiOpenDir.h"

#include "Command/CFileCommands.h"
#include "Core/File.h"
#include "CoreUi/UiChooser.h"
#include "CoreUi/WFileDialog.h"

namespace CoreUi {

UiOpenDir::UiOpenDir(QObject* parent) : UiAction(parent)
{
    setOwnInput(true);
}

bool UiOpenDir::requestInput()
{
    auto command = std::dynamic_pointer_cast<NCommand::COpenDir>(getCommand());
    if (!command)
        return false;
    if (!m_dialog) {
        // Starts beside the command's current folder; the remembered folder is used only when that
        // gives no parent.
        std::string start = NCore::File::parentPath(command->getDirPathValue());
        if (start.empty())
            start = UiChooser::rememberedFolder(command);
        m_dialog = UiChooser::makeDialog(this, dialogParent(),
                                         UiChooser::caption(*this, "Choose a directory"), start, QString());
        m_dialog->setFileMode(QFileDialog::Directory);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
        m_dialog->setOption(QFileDialog::ShowDirsOnly, true);
    }
    const QStringList chosen = UiChooser::run(*m_dialog);
    if (chosen.isEmpty())
        return false;
    command->setDirPathValue(NCore::File::getPath(UiChooser::nativePath(chosen.first())));
    const std::string parent = NCore::File::parentPath(command->getDirPathValue());
    // A choice without a parent path leaves the remembered folder as it was.
    if (!parent.empty())
        UiChooser::rememberFolder(command, parent);
    return true;
}

} // namespace CoreUi
