#pragma once

#include <QWidget>

class QTabWidget;

class HelpBrowser;

// A row of tabs, one help browser for each collection added.
class HelpMultiBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit HelpMultiBrowser(QWidget* parent);

    HelpBrowser* addBrowser(const QString& title, const QString& collectionFile);
    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs = nullptr;
};
