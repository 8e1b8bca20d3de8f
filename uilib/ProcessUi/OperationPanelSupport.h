#pragma once

#include <memory>

class QToolBar;

namespace CoreUi {
class UiWidget;
class WWidget;
} // namespace CoreUi
namespace NReflection {
class MObject;
}

namespace ProcessUi {

// What the operation widget, the sequence item and the sequence accordion share about one operation's panel.
class OperationPanelSupport
{
public:
    // The panel's tool bar: the widget's lock, enable, reset and remove actions (of several actions of one
    // command type the last), in that order; the remove action only when asked for.
    static void fillOperationToolBar(QToolBar* toolBar, CoreUi::UiWidget* widget, bool withRemove);
    // A notification that started at the descriptor's operation itself (one of its own fields set, inserted
    // into or removed from) becomes objectChanged; true then. One that reached the operation from a
    // parameter or a sub-operation is left alone.
    static bool forwardOwnChange(CoreUi::WWidget& descriptor,
                                 const std::shared_ptr<NReflection::MObject>& source);
    // The style of an operation panel's header buttons and tool bar.
    static const char* panelStyleSheet();
};

} // namespace ProcessUi
