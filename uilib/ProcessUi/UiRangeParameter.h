#pragma once

#include "Core/ValueTypes.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WRangeParameter.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>

namespace ProcessUi {

// A range parameter in a from and a to box, both within the parameter's boundaries. Moving one end past
// the stored other end drags that one along in its box; the end of an entry writes both at once, as one
// undo step, unless they agree with the stored range within 0.001.
class UiRangeParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiRangeParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WRangeParameter::Shared getRangeParameterWidget() const
    {
        return std::dynamic_pointer_cast<WRangeParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QDoubleSpinBox* fromBox() const { return m_fromBox; }
    QDoubleSpinBox* toBox() const { return m_toBox; }

public slots:
    void updateToValue(double value);
    void updateFromValue(double value);
    void updateParameterValue();
    void updateParameterValue(const NCore::Point2D& value);
    NCore::Point2D getParameterValue();
    bool updateWidgetValue() override;

private:
    std::shared_ptr<NProcess::MRangeParameter> parameter() const;

    QPointer<QDoubleSpinBox> m_fromBox;
    QPointer<QDoubleSpinBox> m_toBox;
    QPointer<QWidget> m_rangeContainer;
};

} // namespace ProcessUi
