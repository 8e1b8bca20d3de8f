#pragma once

#include "ProcessUi/UiAbstractRunnableWidget.h"
#include "ProcessUi/WRunnableWidget.h"

namespace ProcessUi {

class UiParameterWidgetList;

// A runnable shown with its parameter editors: one editor per parameter field of the runnable, in field
// order, found by the field's "UI.Widget" attribute or by the parameter type's association. The list is
// built once, on first request.
class UiRunnableWidget : public UiAbstractRunnableWidget
{
    Q_OBJECT

public:
    explicit UiRunnableWidget(QWidget* parent = nullptr) : UiAbstractRunnableWidget(parent) {}

    virtual WRunnableWidget::Shared getRunnableWidget() const
    {
        return std::dynamic_pointer_cast<WRunnableWidget>(getWidget());
    }
    // The parameter list, built on the first call; later calls build nothing.
    virtual UiParameterWidgetList* getParameterList();
    bool hasParameterList() const { return m_parameterList != nullptr; }

private:
    UiParameterWidgetList* m_parameterList = nullptr;
};

} // namespace ProcessUi
