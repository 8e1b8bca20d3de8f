#pragma once

#include "CoreUi/UiAction.h"
#include "CoreUi/WFileDialog.h"

#include <QPointer>

namespace CoreUi {

// Asks for one existing file and sets the command's "FilePath".
class UiOpenFile : public UiAction
{
    Q_OBJECT

public:
    explicit UiOpenFile(QObject* parent = nullptr);

    bool requestInput() override;
    // The dialog of the first run, shown again at every later one; null before.
    ModelUi::WFileDialog* dialog() const { return m_dialog.data(); }

protected:
    QPointer<ModelUi::WFileDialog> m_dialog;
};

} // namespace CoreUi
