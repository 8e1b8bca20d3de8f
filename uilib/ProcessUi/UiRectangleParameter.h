#pragma once

#include "Core/ValueTypes.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WRectangleParameter.h"

#include <QDoubleSpinBox>
#include <QPointer>

namespace ProcessUi {

// A rectangle parameter in four boxes, left and right above top and bottom, each within the same edge of
// the parameter's minimum and maximum. The end of an entry writes all four at once, as one undo step,
// unless they agree with the stored value within 0.001.
class UiRectangleParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiRectangleParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WRectangleParameter::Shared getRectangleParameterWidget() const
    {
        return std::dynamic_pointer_cast<WRectangleParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QDoubleSpinBox* leftBox() const { return m_leftBox; }
    QDoubleSpinBox* rightBox() const { return m_rightBox; }
    QDoubleSpinBox* bottomBox() const { return m_bottomBox; }

public slots:
    void updateParameterValue();
    void updateParameterValue(const NCore::Rectangle& value);
    NCore::Rectangle getParameterValue();
    bool updateWidgetValue() override;

private:
    std::shared_ptr<NProcess::MRectangleParameter> parameter() const;
    // The boxes in the order left, right, top, bottom, with the component each shows.
    QList<QDoubleSpinBox*> boxes() const;

    QPointer<QDoubleSpinBox> m_topBox;
    QPointer<QDoubleSpinBox> m_leftBox;
    QPointer<QDoubleSpinBox> m_rightBox;
    QPointer<QDoubleSpinBox> m_bottomBox;
    QPointer<QWidget> m_rectangleContainer;
};

} // namespace ProcessUi
