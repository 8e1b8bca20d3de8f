#pragma once

#include "CoreUi/UiEntityWidget.h"

class QGridLayout;

namespace CoreUi {

// Each build replaces the labels of the one before.
class UiDirectoryItemWidget : public UiEntityWidget
{
    Q_OBJECT

public:
    explicit UiDirectoryItemWidget(QWidget* parent = nullptr) : UiEntityWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

private:
    QGridLayout* m_grid = nullptr;
};

} // namespace CoreUi
