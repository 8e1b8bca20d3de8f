#pragma once

#include "ProcessUi/UiAbstractParameterWidget.h"
#include "ProcessUi/WParameterWidget.h"

class QLabel;

namespace ProcessUi {

// An editor shown as one row of a parameter list. The editor widget itself stays hidden: it hands its
// parts (label, slider, value box and content) to the list, which lays them out in its grid, each part only
// while its flag is set.
class UiParameterWidget : public UiAbstractParameterWidget
{
    Q_OBJECT

public:
    explicit UiParameterWidget(QWidget* parent = nullptr);

    virtual WParameterWidget::Shared getParameterWidget() const;
    virtual QWidget* getLabelWidget();
    virtual QWidget* getSliderWidget() { return nullptr; }
    virtual QWidget* getValueWidget() { return nullptr; }
    virtual QWidget* getContentWidget() { return nullptr; }
    virtual QLabel* getLabel();

    // A group editor takes the editors of its group's fields: the widget they are moved into, and the step
    // that adds one. Editors of other kinds answer none and false.
    virtual QWidget* getGroupContainer() { return nullptr; }
    virtual bool addGroupMember(UiParameterWidget*) { return false; }

    void setSliderVisible(bool on) { m_sliderVisible = on; }
    bool isSliderVisible() const { return m_sliderVisible; }
    void setContentVisible(bool on) { m_contentVisible = on; }
    bool isContentVisible() const { return m_contentVisible; }
    void setLabelVisible(bool on) { m_labelVisible = on; }
    bool isLabelVisible() const { return m_labelVisible; }
    void setValueVisible(bool on) { m_valueVisible = on; }
    bool isValueVisible() const { return m_valueVisible; }

private:
    QLabel* m_label = nullptr;
    bool m_sliderVisible = true;
    bool m_contentVisible = true;
    bool m_labelVisible = true;
    bool m_valueVisible = true;
};

} // namespace ProcessUi
