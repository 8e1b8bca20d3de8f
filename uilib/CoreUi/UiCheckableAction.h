#pragma once

#include "CoreUi/UiAction.h"

namespace CoreUi {

// A checkable entry whose check state and icon are read back from the command after every update and
// every run, never kept here: the entry follows changes made elsewhere (another menu, undo).
class UiCheckableAction : public UiAction
{
    Q_OBJECT

public:
    explicit UiCheckableAction(QObject* parent = nullptr) : UiAction(parent) {}

    bool initialize() override;
    bool update() override;
    bool execute() override;

    static constexpr const char* CheckedIcon = ":/icons/icons/checkbox-16.png";
    static constexpr const char* UncheckedIcon = ":/icons/icons/checkbox-16-no.png";

private:
    void refreshState();
};

} // namespace CoreUi
