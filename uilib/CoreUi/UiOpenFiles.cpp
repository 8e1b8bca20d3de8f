/*
 * Lets the user pick several existing files for a COpenFiles command, keeping its dialog in the
 * pointer inherited from UiOpenFile.
 */
#include "CoreUi/UiOpenFiles.h"

#include "Command/CFileCommands.h"
#include "CoreUi/UiChooser.h"
#include "CoreUi/WFileDialog.h"

namespace CoreUi {

using namespace NReflection;

bool UiOpenFiles::requestInput()
{
    auto command = std::dynamic_pointer_cast<NCommand::COpenFiles>(getCommand());
    if (!command)
        return false;
    if (!m_dialog) {
        m_dialog =
            UiChooser::makeDialog(this, dialogParent(), UiChooser::caption(*this, "Choose a file to open"),
                                  command->getDefaultDir(), UiChooser::filterText(command));
        m_dialog->setFileMode(QFileDialog::ExistingFiles);
    }
    const QStringList chosen = UiChooser::runForFiles(*m_dialog);
    if (chosen.isEmpty())
        return false;
    // A new list is made for each accepted dialog, so earlier choices are replaced, not extended.
    // Filling it after setFiles relies on the command keeping this same list.
    auto files = MStringList::Create();
    command->setFiles(files);
    for (const QString& path : chosen)
        files->getVector().push_back(UiChooser::nativePath(path));
    return true;
}

} // namespace CoreUi
