#pragma once

#include "Command/MCommand.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <string>

class QFileDialog;
class QWidget;

namespace ModelUi {
class WFileDialog;
}

namespace CoreUi {

class UiAction;

// What the five file and folder choosers share: the dialog they make on their first run and keep, its
// caption, filter text and starting folder, and the folder they remember per command type.
class UiChooser
{
public:
    // The action's title, else the chooser's own default caption.
    static QString caption(const UiAction& action, const char* fallback);
    // The filter text of the command's "FileFilters".
    static QString filterText(const NCommand::MCommand::Shared& command);
    // The dialog of the action, a child of its parent widget; without one a top-level dialog that goes
    // with the action.
    static ModelUi::WFileDialog* makeDialog(QObject* action, QWidget* parent, const QString& caption,
                                            const std::string& start, const QString& filter);
    // Runs the dialog; the selected paths, none when it was cancelled.
    static QStringList run(QFileDialog& dialog);
    // Runs a dialog of several existing files; the files named in its name field (WFileDialog::typedFiles),
    // else the selected paths; none when it was cancelled. A typed name that is not there comes too, for
    // the caller to say what became of it.
    static QStringList runForFiles(ModelUi::WFileDialog& dialog);
    static std::string nativePath(const QString& path);
    // The folder remembered for the command's type, empty when there is none.
    static std::string rememberedFolder(const NCommand::MCommand::Shared& command);
    static void rememberFolder(const NCommand::MCommand::Shared& command, const std::string& folder);
};

} // namespace CoreUi
