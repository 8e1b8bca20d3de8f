#pragma once

#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WCommandWidget.h"

namespace ProcessUi {

using NReflection::MObject;

// The command's input panel: its parameter list at the top, built once, on the first rebuild at which the
// command is there.
class UiCommandWidget : public UiRunnableWidget
{
    Q_OBJECT

public:
    explicit UiCommandWidget(QWidget* parent = nullptr) : UiRunnableWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WCommandWidget::Shared getCommandWidget() const
    {
        return std::dynamic_pointer_cast<WCommandWidget>(getWidget());
    }
};

} // namespace ProcessUi
