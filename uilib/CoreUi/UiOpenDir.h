#pragma once

#include "CoreUi/UiAction.h"
#include "CoreUi/WFileDialog.h"

#include <QPointer>

namespace CoreUi {

// Asks for one folder, sets the command's "DirPath" and remembers the folder above it for the command type.
class UiOpenDir : public UiAction
{
    Q_OBJECT

public:
    explicit UiOpenDir(QObject* parent = nullptr);

    bool requestInput() override;
    // The dialog of the first run, shown again at every later one; null before.
    ModelUi::WFileDialog* dialog() const { return m_dialog.data(); }

protected:
    QPointer<ModelUi::WFileDialog> m_dialog;
};

} // namespace CoreUi
