#pragma once

#include <QString>

class QAction;

// The tool tip of an action as Qt programs show it: the action's text without its mnemonic, and the
// shortcut in brackets when it has one ("Save project (Ctrl+S)"), in the platform's own key names.
class ActionToolTip
{
public:
    static QString of(const QAction& action);
    // Sets the action's tool tip from its text and shortcut as they are now.
    static void apply(QAction& action);
};
