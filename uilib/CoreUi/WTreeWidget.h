#pragma once

#include "CoreUi/WContainerWidget.h"

namespace CoreUi {

// The descriptor of a container shown as a tree of rows; subclasses supply the container, the parent of
// an item (whose row an item's row goes under) and the item widget type.
class WTreeWidget : public WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTreeWidget, WContainerWidget, ZAVREK_NO_FIELDS)

public:
    // The object whose row the item's row goes under; null for a top-level row.
    virtual MObject::Shared getParentOf(const MObject::Shared& item);

protected:
    UiContainerWidget* newUiContainerWidget() override;
};

} // namespace CoreUi
