#pragma once

#include "CoreUi/UiAction.h"
#include "CoreUi/WFileDialog.h"

#include <QPointer>

namespace CoreUi {

// Asks for the file to write. A command that already knows where to save runs without a dialog; the extension
// of the chosen filter goes to the command's "Extension".
class UiSaveFile : public UiAction
{
    Q_OBJECT

public:
    explicit UiSaveFile(QObject* parent = nullptr);

    bool requestInput() override;
    // The dialog of the first run, shown again at every later one; null before.
    ModelUi::WFileDialog* dialog() const { return m_dialog.data(); }

protected:
    QPointer<ModelUi::WFileDialog> m_dialog;
};

} // namespace CoreUi
