#pragma once

#include "Core/ValueTypes.h"
#include "ProcessUi/UiParameterWidget.h"

#include <QDoubleSpinBox>
#include <QPointer>
#include <QPushButton>

namespace NProcess {
class MPointParameter;
}

namespace ProcessUi {

// What the size and the position editors share: two spin boxes, a toggle between absolute units and
// percent of the parameter's boundaries where the parameter offers it, and a toggle that keeps the two
// components in proportion while one changes. An edit is written when a box's entry is finished, as one
// undo step; the proportion comes from the stored value, so it holds through the whole edit, and a
// stored component of 0 keeps the other box as it is.
class UiPointParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiPointParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QDoubleSpinBox* firstBox() const { return m_firstBox; }
    QDoubleSpinBox* secondBox() const { return m_secondBox; }
    QPushButton* ratioButton() const { return m_ratioButton; }
    QPushButton* percentileButton() const { return m_percentileButton; }

    // The value of the other component that keeps the stored proportion; false when the stored value
    // gives none (a first component of 0, or a proportion that is no finite number other than 0).
    static bool proportional(const NCore::Point2D& stored, bool fromFirst, double value, double& other);

public slots:
    void setIsRatioValue(bool on);
    void setIsPercentileValue(bool on);
    void updateParameterValue();
    void updateParameterValue(const NCore::Point2D& value);
    NCore::Point2D getParameterValue();
    bool updateWidgetValue() override;

protected:
    std::shared_ptr<NProcess::MPointParameter> pointParameter() const;
    // The position editor keeps a blank square where the ratio toggle would be.
    virtual bool keepsRatioPlace() const { return false; }
    void updateFirstComponent(double value);
    void updateSecondComponent(double value);

private:
    QPushButton* makeToggle(const QString& unchecked, const QString& checked, bool on, const QString& tip);

    QPointer<QDoubleSpinBox> m_firstBox;
    QPointer<QDoubleSpinBox> m_secondBox;
    QPointer<QWidget> m_editorWidget;
    QPointer<QPushButton> m_ratioButton;
    QPointer<QPushButton> m_percentileButton;
};

} // namespace ProcessUi
