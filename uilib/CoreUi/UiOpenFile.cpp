/*
 * Lets the user pick one existing file for a COpenFile command and writes its path into it.
 * Cancelling, or a command of another type, returns false and sets nothing.
 */
#include "CoreUi/UiOpenFile.h"

#include "Command/CFileCommands.h"
#include "Core/File.h"
#include "CoreUi/UiChooser.h"
#include "CoreUi/WFileDialog.h"

namespace CoreUi {

UiOpenFile::UiOpenFile(QObject* parent) : UiAction(parent)
{
    setOwnInput(true);
}

bool UiOpenFile::requestInput()
{
    auto command = std::dynamic_pointer_cast<NCommand::COpenFile>(getCommand());
    if (!command)
        return false;
    if (!m_dialog) {
        // The default folder and the filters are read only here, so changing them on the command
        // later does not affect a dialog that is already built.
        m_dialog =
            UiChooser::makeDialog(this, dialogParent(), UiChooser::caption(*this, "Choose a file to open"),
                                  command->getDefaultDir(), UiChooser::filterText(command));
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    const QStringList chosen = UiChooser::run(*m_dialog);
    if (chosen.isEmpty())
        return false;
    command->setFilePathValue(NCore::File::getPath(UiChooser::nativePath(chosen.first())));
    return true;
}

} // namespace CoreUi
