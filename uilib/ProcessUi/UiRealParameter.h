#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "Reflection/MObject.h"

class QSlider;

namespace ProcessUi {

using NReflection::MObject;

class UiParameterDoubleSpinBox;

// What the real-valued editors share: the value shown twice, on a slider in hundredths and in a value box
// at the parameter's decimals, written to the parameter live while the user drags or types, and recorded
// as one undo step, from the value at the start of the edit to the final one, when the edit ends. A slider
// moved by the keyboard, the wheel or a click on its groove makes one step per move.
class UiRealParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiRealParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QWidget* getValueWidget() override;
    QSlider* slider() const { return m_slider; }
    UiParameterDoubleSpinBox* valueBox() const { return m_valueBox; }
    double startValue() const { return m_startValue; }

    // The slider position of a value: hundredths, truncated toward zero once the value's representation
    // error is allowed for; a value beyond the slider's range ends at its end, and one that is not a
    // number is 0.
    static int sliderPosition(double value);

public slots:
    // The value box changed to the value.
    void setBoxValue(double value);
    // The slider moved to the position.
    void setIntValue(int position);
    // Writes the value live, without an undo step.
    void setValue(double value);
    void editingStarted();
    void commitParameterValue();
    bool updateWidgetValue() override;

protected:
    void finishEditSpan() override;

    struct State
    {
        double value = 0;
        double minimum = 0;
        double maximum = 0;
        double increment = 0;
        int decimals = 0;
        bool enabled = true;
    };
    // The parameter's value and bounds, widened to double; false without a parameter of the editor's kind.
    virtual bool readState(State& state) const = 0;
    virtual void writeValue(double value) = 0;
    // A value object of the parameter's kind holding the value, for the undo records.
    virtual MObject::Shared makeValueObject(double value) const = 0;

private:
    QSlider* m_slider = nullptr;
    UiParameterDoubleSpinBox* m_valueBox = nullptr;
    double m_startValue = 0;
};

// The parameter kind's accessors for the shared editor.
template <class P> class UiRealParameterOf : public UiRealParameter
{
public:
    using UiRealParameter::UiRealParameter;

protected:
    typename P::Shared typedParameter() const { return P::Cast(getParameter()); }
    bool readState(State& state) const override
    {
        auto parameter = typedParameter();
        if (!parameter)
            return false;
        state.value = static_cast<double>(parameter->getValue(getContext()));
        state.minimum = static_cast<double>(parameter->getMinimumValue());
        state.maximum = static_cast<double>(parameter->getMaximumValue());
        state.increment = static_cast<double>(parameter->getIncrementValue());
        state.decimals = parameter->getDecimalsValue();
        state.enabled = parameter->getIsEnabledValue();
        return true;
    }
    void writeValue(double value) override
    {
        if (auto parameter = typedParameter())
            parameter->setValue(static_cast<typename P::Value>(value), getContext());
    }
    MObject::Shared makeValueObject(double value) const override
    {
        return P::Scalar::Create(static_cast<typename P::Value>(value));
    }
};

} // namespace ProcessUi
