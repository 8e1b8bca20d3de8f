#include "Controls/ActionToolTip.h"

#include <QAction>
#include <QKeySequence>

QString ActionToolTip::of(const QAction& action)
{
    // "&&" stands for an ampersand; a lone "&" marks the mnemonic and goes. A trailing ellipsis, which
    // says a dialog follows, is no part of the name either.
    QString text = action.text();
    QString name;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                name += text[++i];
            continue;
        }
        name += text[i];
    }
    if (name.endsWith(QLatin1String("...")))
        name.chop(3);
    name = name.trimmed();
    const QString shortcut = action.shortcut().toString(QKeySequence::NativeText);
    return shortcut.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, shortcut);
}

void ActionToolTip::apply(QAction& action)
{
    action.setToolTip(of(action));
}
