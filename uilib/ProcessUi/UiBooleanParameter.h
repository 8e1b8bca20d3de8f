/*
 * Declares a check box editor that finds its descriptor by casting the attached widget, and so
 * gets null when that is of another type.
 */
#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WBooleanParameter.h"

#include <QCheckBox>
#include <QPointer>

namespace ProcessUi {

// A boolean parameter as a check box; each click is one undo step.
class UiBooleanParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiBooleanParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WBooleanParameter::Shared getBooleanParameterWidget() const
    {
        return std::dynamic_pointer_cast<WBooleanParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QCheckBox* checkBox() const { return m_checkBox; }

public slots:
    void setValue(bool value);
    bool updateWidgetValue() override;

private:
    // Becomes null when Qt deletes the box, so a null test before use stays valid after a
    // teardown.
    QPointer<QCheckBox> m_checkBox;
};

} // namespace ProcessUi
