#pragma once

#include <QList>
#include <QStackedWidget>

namespace ProcessUi {

class UiParameterWidget;

// A stack of pages, one per editor, each laid out as one row of a parameter list; one page shows at a time.
class UiStackedParameterWidgetList : public QStackedWidget
{
    Q_OBJECT

public:
    explicit UiStackedParameterWidgetList(QWidget* parent = nullptr);

    // A hidden editor and one added before are left out.
    bool addParameterWidget(UiParameterWidget* editor);
    const QList<UiParameterWidget*>& getParameterWidgets() const { return m_editors; }

private:
    QList<UiParameterWidget*> m_editors;
};

} // namespace ProcessUi
