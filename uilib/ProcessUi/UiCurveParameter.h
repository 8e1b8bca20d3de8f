#pragma once

#include "Controls/UiSplineWidget.h"
#include "ProcessUi/CurveEditRecord.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WCurveParameter.h"

#include <QPointer>

namespace ProcessUi {

// A curve parameter's curve in a spline view of its own row, drawn in purple and edited in place: the
// view changes the curve's knots live, and each edit (a drag, an added or a removed knot) is one undo
// step. When the parameter is given another curve object (an undo of its value, a preset, a reset), the
// view follows it, so that the edits reach the curve the parameter holds.
class UiCurveParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiCurveParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WCurveParameter::Shared getCurveParameterWidget() const
    {
        return std::dynamic_pointer_cast<WCurveParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getLabelWidget() override { return nullptr; }
    QWidget* getContentWidget() override;
    UiSplineWidget* splineWidget() const { return m_splineWidget; }

public slots:
    void setValue() {}
    bool updateWidgetValue() override;
    void editingStarted();
    void editingFinished();

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MSpline> parameterCurve() const;

    QPointer<UiSplineWidget> m_splineWidget;
    CurveEditRecord m_edit;
};

} // namespace ProcessUi
