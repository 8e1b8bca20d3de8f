#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WButtonParameter.h"

#include <QPointer>
#include <QPushButton>

namespace ProcessUi {

// A button parameter as a push button: each push sets the flag to true, unrecorded, and the operation,
// told of the change, acts on it and sets it back.
class UiButtonParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiButtonParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WButtonParameter::Shared getButtonParameterWidget() const
    {
        return std::dynamic_pointer_cast<WButtonParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QPushButton* button() const { return m_button; }

public slots:
    void buttonPushed();
    bool updateWidgetValue() override;

private:
    QPointer<QPushButton> m_button;
};

} // namespace ProcessUi
