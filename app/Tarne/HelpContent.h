#pragma once

#include <QHelpLink>
#include <QList>
#include <QTextBrowser>

class QHelpEngine;

// The page view of a help collection: pages and their pictures come from the collection; a web address
// goes to the user's browser and the page stays.
class HelpContent : public QTextBrowser
{
    Q_OBJECT

public:
    HelpContent(QHelpEngine* engine, QWidget* parent);

    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    void openLink(const QHelpLink& link, const QString& keyword);
    void openLinks(const QList<QHelpLink>& links, const QString& keyword);
    void linkClicked(const QUrl& link);

private:
    QHelpEngine* m_engine = nullptr;
};
