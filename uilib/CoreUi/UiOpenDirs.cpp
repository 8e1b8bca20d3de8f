/*
 * Lets the user pick several folders for a COpenDirs command and replaces its list with them. As
 * the dialog is kept between requests, the command's list decides the start folder only when the
 * dialog is built.
 */
#include "CoreUi/UiOpenDirs.h"

#include "Command/CFileCommands.h"
#include "Core/File.h"
#include "CoreUi/UiChooser.h"
#include "CoreUi/WFileDialog.h"

#include <QAbstractItemView>
#include <QListView>
#include <QTreeView>

namespace CoreUi {

using namespace NReflection;

UiOpenDirs::UiOpenDirs(QObject* parent) : UiAction(parent)
{
    setOwnInput(true);
}

bool UiOpenDirs::requestInput()
{
    auto command = std::dynamic_pointer_cast<NCommand::COpenDirs>(getCommand());
    if (!command)
        return false;
    if (!m_dialog) {
        auto dirs = command->getDirs();
        // Only the first folder in the list counts; a null or empty list yields an empty path, and
        // the remembered folder takes over if no parent results.
        std::string start = NCore::File::parentPath(dirs && dirs->getItemCount() > 0 ? dirs->getItem(0) : "");
        if (start.empty())
            start = UiChooser::rememberedFolder(command);
        m_dialog = UiChooser::makeDialog(this, dialogParent(),
                                         UiChooser::caption(*this, "Choose a directory"), start, QString());
        m_dialog->setFileMode(QFileDialog::Directory);
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
        m_dialog->setOption(QFileDialog::ShowDirsOnly, true);
        // Qt's own dialog picks one folder; its views take several once they select several.
        if (auto* list = m_dialog->findChild<QListView*>("listView"))
            list->setSelectionMode(QAbstractItemView::MultiSelection);
        if (auto* tree = m_dialog->findChild<QTreeView*>())
            tree->setSelectionMode(QAbstractItemView::MultiSelection);
    }
    const QStringList chosen = UiChooser::run(*m_dialog);
    if (chosen.isEmpty())
        return false;
    auto dirs = MStringList::Create();
    // The list is set while empty and filled through the same pointer below, which relies on the
    // command keeping that list and not a copy.
    command->setDirs(dirs);
    std::string remembered;
    for (const QString& path : chosen) {
        const std::string folder = UiChooser::nativePath(path);
        dirs->getVector().push_back(folder);
        // The first choice with a non-empty parent decides the remembered folder; later choices do
        // not change it.
        if (remembered.empty())
            remembered = NCore::File::parentPath(path.toStdString());
    }
    UiChooser::rememberFolder(command, remembered);
    return true;
}

} // namespace CoreUi
