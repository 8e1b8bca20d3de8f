#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WGroupParameter.h"

namespace ProcessUi {

// The Qt half of the group editors: the runnable widget moves the editors of the group's fields into the
// group's container and hands them to addParameterWidget. The row has no label cell: the group shows its
// label itself.
class UiGroupParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiGroupParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual bool addParameterWidget(QWidget*) { return false; }
    QWidget* getGroupContainer() override { return nullptr; }
    bool addGroupMember(UiParameterWidget* editor) override { return addParameterWidget(editor); }
    QWidget* getLabelWidget() override { return nullptr; }
};

} // namespace ProcessUi
