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

    virtual WFloatParameter::Shared getFloatParameterWidget() const
    {
        return std::dynamic_pointer_cast<WFloatParameter>(getWidget());
    }

public slots:
    void setFloatValue(double value) { setBoxValue(value); }
};

} // namespace ProcessUi
