#pragma once

#include "ProcessUi/UiParameterLineEdit.h"

namespace ProcessUi {

// The text field of the colour editor: the colour as four numbers.
class UiColorLineEdit : public UiParameterLineEdit
{
    Q_OBJECT

public:
    explicit UiColorLineEdit(QWidget* parent = nullptr) : UiParameterLineEdit(parent) {}
};

} // namespace ProcessUi
