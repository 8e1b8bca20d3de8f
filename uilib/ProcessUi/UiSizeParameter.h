#pragma once

#include "ProcessUi/UiPointParameter.h"
#include "ProcessUi/WSizeParameter.h"

namespace ProcessUi {

// A size parameter's editor: a width and a height.
class UiSizeParameter : public UiPointParameter
{
    Q_OBJECT

public:
    explicit UiSizeParameter(QWidget* parent = nullptr) : UiPointParameter(parent) {}

public slots:
    void updateHeightValue(double value) { updateSecondComponent(value); }
    void updateWidthValue(double value) { updateFirstComponent(value); }

protected:
    bool keepsRatioPlace() const override { return false; }
};

} // namespace ProcessUi
