#pragma once

#include <memory>

class QAction;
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
    // Runs a library tile's default action (adding its operation, applying its preset) on the document the
    // user works on, the last model item of the tile's selection: the command's target item is set to it
    // first, as the drop targets set it for a drag, since a tile knows no target of its own and a drag may
    // have left another in it. An action that does not validate then runs nothing; false so.
    static bool runOnSelectedDocument(CoreUi::UiWidget* tile, QAction* action);
};

} // namespace ProcessUi
