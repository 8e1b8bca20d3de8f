#pragma once

#include <QList>
#include <QWidget>

#include <string>

class QGridLayout;

namespace ProcessUi {

class PanelWheel;
class UiParameterWidget;

// The grid of parameter rows: three columns (label, slider, value box; stretches 2, 6 and 1), each
// editor's content on a row of its own below. A part the editor does not show, or has not, leaves its
// cell to the part beside it. The wheel over a value control scrolls the panel unless the control has the
// keyboard focus.
class UiParameterWidgetList : public QWidget
{
    Q_OBJECT

public:
    explicit UiParameterWidgetList(QWidget* parent = nullptr);

    // Places the editor's parts on the next rows; a hidden editor and one added before are left out.
    bool addParameterWidget(UiParameterWidget* editor);
    // The first added editor whose parameter has the name; null when none.
    UiParameterWidget* findParameterWidget(const std::string& name) const;
    const QList<UiParameterWidget*>& getParameterWidgets() const { return m_editors; }
    QGridLayout* grid() const { return m_grid; }

private:
    QGridLayout* m_grid = nullptr;
    PanelWheel* m_wheel = nullptr;
    QList<UiParameterWidget*> m_editors;
    int m_row = 0;
};

} // namespace ProcessUi
