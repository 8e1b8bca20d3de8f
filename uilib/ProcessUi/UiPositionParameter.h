#pragma once

#include "ProcessUi/UiPointParameter.h"
#include "ProcessUi/WPositionParameter.h"

namespace ProcessUi {

// A position parameter's editor: an x and a y; a blank square stands where the ratio toggle would be.
class UiPositionParameter : public UiPointParameter
{
    Q_OBJECT

public:
    explicit UiPositionParameter(QWidget* parent = nullptr) : UiPointParameter(parent) {}

public slots:
    void updateYValue(double value) { updateSecondComponent(value); }
    void updateXValue(double value) { updateFirstComponent(value); }

protected:
    bool keepsRatioPlace() const override { return true; }
};

} // namespace ProcessUi
