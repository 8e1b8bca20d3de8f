/*
 * Small stateless helpers from which a file or folder choice is put together: texts for the
 * dialog, the dialog itself, its modal run, and the folder kept between runs. An empty list stands
 * for a cancelled dialog throughout, and the folder is read and written under one preference key.
 */
#include "CoreUi/UiChooser.h"

#include "Command/CFileCommands.h"
#include "Command/CommandPreferences.h"
#include "Core/File.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiParameterPrompt.h"
#include "CoreUi/WFileDialog.h"
#include "Reflection/MString.h"

#include <QDir>

namespace CoreUi {

using namespace NReflection;

QString UiChooser::caption(const UiAction& action, const char* fallback)
{
    QString text;
    if (action.getTitle(text) && !text.isEmpty())
        return text;
    return QString::fromUtf8(fallback);
}

QString UiChooser::filterText(const NCommand::MCommand::Shared& command)
{
    auto filters =
        command ? std::dynamic_pointer_cast<MContainer>(command->getField("FileFilters")) : nullptr;
    return UiParameterPrompt::filterText(filters);
}

ModelUi::WFileDialog* UiChooser::makeDialog(QObject* action, QWidget* parent, const QString& caption,
                                            const std::string& start, const QString& filter)
{
    auto* dialog = new ModelUi::WFileDialog(parent, caption, QString::fromStdString(start), filter);
    // A parent widget deletes its child dialogs, but a top-level one has no owner, so the end of
    // the action deletes it. The dialog is also the connection's context: if it goes first, the
    // connection goes with it and nothing is deleted twice.
    if (!parent && action)
        QObject::connect(action, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    return dialog;
}

QStringList UiChooser::run(QFileDialog& dialog)
{
    if (!dialog.exec())
        return QStringList();
    return dialog.selectedFiles();
}

QStringList UiChooser::runForFiles(ModelUi::WFileDialog& dialog)
{
    const QStringList selected = run(dialog);
    // Checked before the typed names are read, so that names left in the field of a cancelled
    // dialog are not taken for a choice.
    if (selected.isEmpty())
        return selected;
    const QStringList typed = dialog.typedFiles();
    return typed.isEmpty() ? selected : typed;
}

std::string UiChooser::nativePath(const QString& path)
{
    // Qt paths use forward slashes; on Windows "C:/data/a" becomes "C:\data\a", elsewhere the path
    // stays as it is.
    return QDir::toNativeSeparators(path).toStdString();
}

std::string UiChooser::rememberedFolder(const NCommand::MCommand::Shared& command)
{
    return command ? NCommand::CommandPreferences::text(*command, "DefaultDir") : std::string();
}

void UiChooser::rememberFolder(const NCommand::MCommand::Shared& command, const std::string& folder)
{
    if (command)
        NCommand::CommandPreferences::remember(*command, "DefaultDir", MString::Create(folder));
}

} // namespace CoreUi
