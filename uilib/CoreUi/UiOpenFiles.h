#pragma once

#include "CoreUi/UiOpenFile.h"

namespace CoreUi {

// Asks for one or more existing files and sets the command's "Files".
class UiOpenFiles : public UiOpenFile
{
    Q_OBJECT

public:
    explicit UiOpenFiles(QObject* parent = nullptr) : UiOpenFile(parent) {}

    bool requestInput() override;
};

} // namespace CoreUi
