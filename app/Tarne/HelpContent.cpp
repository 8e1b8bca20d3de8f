/*
 * Switches off the text browser's own link handling and decides in linkClicked where a link goes.
 * The routes that change the page here end in setSource, which in turn gets its data through
 * loadResource.
 */
#include "Tarne/HelpContent.h"

#include "Tarne/HelpContentTopicDialog.h"

#include <QDesktopServices>
#include <QHelpEngine>

HelpContent::HelpContent(QHelpEngine* engine, QWidget* parent) : QTextBrowser(parent), m_engine(engine)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpContent::linkClicked);
}

QVariant HelpContent::loadResource(int type, const QUrl& name)
{
    // Without an engine a qthelp address yields an empty value and is not passed on to the base
    // class.
    if (name.scheme() == QLatin1String("qthelp"))
        return m_engine ? QVariant(m_engine->fileData(name)) : QVariant();
    return QTextBrowser::loadResource(type, name);
}

void HelpContent::linkClicked(const QUrl& link)
{
    if (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https")) {
        QDesktopServices::openUrl(link);
        return;
    }
    setSource(link);
}

void HelpContent::openLink(const QHelpLink& link, const QString&)
{
    setSource(link.url);
}

void HelpContent::openLinks(const QList<QHelpLink>& links, const QString&)
{
    HelpContentTopicDialog dialog(links, this);
    dialog.setModal(true);
    dialog.setMaximumSize(240, 120);
    // Accepting with no topic selected leaves the current page in place.
    if (dialog.exec() == QDialog::Accepted && dialog.hasChosen())
        setSource(dialog.chosenLink());
}
