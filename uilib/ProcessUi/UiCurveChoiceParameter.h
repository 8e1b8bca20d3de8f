#pragma once

#include "Controls/UiMultiSplineWidget.h"
#include "ProcessUi/CurveEditRecord.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WCurveChoiceParameter.h"

#include <QPointer>

namespace ProcessUi {

// An object choice of curves: all of them in one spline view, the enabled ones listed in a combo box. The
// entry chosen becomes the parameter's value in one undo step; each edit of the current curve's knots (a
// drag, an added or a removed knot) is one undo step of its own.
class UiCurveChoiceParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiCurveChoiceParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WCurveChoiceParameter::Shared getCurveChoiceParameterWidget() const
    {
        return std::dynamic_pointer_cast<WCurveChoiceParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getLabelWidget() override { return nullptr; }
    QWidget* getContentWidget() override;
    UiMultiSplineWidget* multiSplineWidget() const { return m_multiSplineWidget; }

public slots:
    void setValue(int row);
    bool updateWidgetValue() override;
    void splineValueChanged(float t, float v);
    void editingFinished();
    void editingStarted();

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MObjectChoiceParameter> parameter() const;

    QPointer<UiMultiSplineWidget> m_multiSplineWidget;
    CurveEditRecord m_edit;
};

} // namespace ProcessUi
