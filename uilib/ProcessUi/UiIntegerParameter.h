#pragma once

#include "ProcessUi/UiParameterSpinBox.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WIntegerParameter.h"

#include <QPointer>
#include <QSlider>

#include <cstdint>

namespace ProcessUi {

// An integer parameter on a slider and in a spin box. The slider snaps to multiples of the increment
// (an increment of 0 or less counts as 1), kept inside the limits, and writes live while it is dragged;
// the drag is one undo step at the release, and a move by keys, wheel or a click on the groove one step
// of its own. The spin box writes once, when its entry is finished, with its undo step.
class UiIntegerParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiIntegerParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WIntegerParameter::Shared getIntegerParameterWidget() const
    {
        return std::dynamic_pointer_cast<WIntegerParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QWidget* getValueWidget() override;
    QSlider* slider() const { return m_slider; }
    UiParameterSpinBox* valueBox() const { return m_valueBox; }
    int32_t startValue() const { return m_startValue; }

    // The value a slider position writes: a multiple of the increment toward zero, inside the limits.
    static int32_t snap(int32_t value, int32_t increment, int32_t minimum, int32_t maximum);

public slots:
    void editingStarted();
    void setSliderValue(int value);
    void setSpinBoxValue(int value);
    void setValue(int value);
    void updateParameterValue();
    void commitParameterValue();
    bool updateWidgetValue() override;

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MIntegerParameter> parameter() const;

    QPointer<QSlider> m_slider;
    QPointer<UiParameterSpinBox> m_valueBox;
    int32_t m_startValue = 0;
};

} // namespace ProcessUi
