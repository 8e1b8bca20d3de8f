/*
 * Binds the shared real-number editor to a float parameter; the slot takes a double and passes it
 * to setBoxValue.
 */
#pragma once

#include "Process/MFloatParameter.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/WFloatParameter.h"

namespace ProcessUi {

class UiFloatParameter : public UiRealParameterOf<NProcess::MFloatParameter>
{
    Q_OBJECT

public:
    explicit UiFloatParameter(QWidget* parent = nullptr) : UiRealParameterOf(parent) {}

public slots:
    void setFloatValue(double value) { setBoxValue(value); }
};

} // namespace ProcessUi
