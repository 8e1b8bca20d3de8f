#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WLabelParameter.h"

#include <QLabel>
#include <QPointer>

namespace ProcessUi {

// A label parameter's text, read-only, in the slider's column of its row (and the value's, having none
// beside it); greyed out while the parameter is disabled.
class UiLabelParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiLabelParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WLabelParameter::Shared getLabelParameterWidget() const
    {
        return std::dynamic_pointer_cast<WLabelParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QLabel* valueLabel() const { return m_valueLabel; }

public slots:
    bool updateWidgetValue() override;

private:
    QPointer<QLabel> m_valueLabel;
};

} // namespace ProcessUi
