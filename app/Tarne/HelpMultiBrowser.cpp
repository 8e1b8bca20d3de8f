/*
 * Puts each new help browser on a tab of its own; adding the same collection twice gives two tabs.
 */
#include "Tarne/HelpMultiBrowser.h"

#include "Tarne/HelpBrowser.h"

#include <QHBoxLayout>
#include <QTabWidget>

HelpMultiBrowser::HelpMultiBrowser(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_tabs);
}

HelpBrowser* HelpMultiBrowser::addBrowser(const QString& title, const QString& collectionFile)
{
    auto* browser = new HelpBrowser(collectionFile, this);
    // The tab widget takes ownership here, so the returned pointer is for use, not for deletion.
    m_tabs->addTab(browser, title);
    return browser;
}
