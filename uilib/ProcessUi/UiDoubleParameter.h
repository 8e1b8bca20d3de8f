/*
 * Binds the shared real-number editor to a double parameter; the slot passes its value to the
 * base's setBoxValue.
 */
#pragma once

#include "Process/MDoubleParameter.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/WDoubleParameter.h"

namespace ProcessUi {

class UiDoubleParameter : public UiRealParameterOf<NProcess::MDoubleParameter>
{
    Q_OBJECT

public:
    explicit UiDoubleParameter(QWidget* parent = nullptr) : UiRealParameterOf(parent) {}

public slots:
    void setDoubleValue(double value) { setBoxValue(value); }
};

} // namespace ProcessUi
