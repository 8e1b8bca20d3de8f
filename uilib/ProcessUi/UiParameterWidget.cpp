/*
 * Creates the row's label empty and as the editor's child; UiParameterWidgetList later moves it
 * into its grid, unless its text is still empty.
 */
#include "ProcessUi/UiParameterWidget.h"

#include <QLabel>

namespace ProcessUi {

UiParameterWidget::UiParameterWidget(QWidget* parent)
    : UiAbstractParameterWidget(parent), m_label(new QLabel(QString(), this))
{
    setFocusPolicy(Qt::NoFocus);
}

WParameterWidget::Shared UiParameterWidget::getParameterWidget() const
{
    return std::dynamic_pointer_cast<WParameterWidget>(getWidget());
}

QWidget* UiParameterWidget::getLabelWidget()
{
    return m_label;
}

QLabel* UiParameterWidget::getLabel()
{
    return m_label;
}

} // namespace ProcessUi
