#pragma once

#include <QModelIndex>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QListWidget;
class QTabWidget;

class HelpContent;

// One help collection: its contents and a full-text search on the left, the page on the right, which
// opens on the first topic of the contents. A collection that cannot be opened leaves the browser empty. The
// search index is built anew with every browser, in the help engine's own background work.
class HelpBrowser : public QWidget
{
    Q_OBJECT

public:
    HelpBrowser(const QString& collectionFile, QWidget* parent);

    QHelpEngine* engine() const { return m_engine; }
    HelpContent* content() const { return m_content; }
    QListWidget* results() const { return m_results; }
    QTabWidget* navigation() const { return m_navigation; }
    bool isIndexing() const { return m_indexing; }

    // Searches for the text as the query field would.
    void search(const QString& text);

    // A copy of the collection and the documentation files beside it in the folder, refreshed when the
    // originals are newer, so that the engine may keep its search index there and never writes into the
    // installation. The collection itself when the copy cannot be made.
    static QString userCopyOf(const QString& collectionFile, const QString& folder);

signals:
    void openLink(const QUrl& theUrl);

private slots:
    void showFirstTopic();
    void requestShowLink(const QModelIndex& index);
    void startSearch();
    void indexStarted();
    void indexFinished();
    void searchStarted();
    void searchFinished(int hits);

private:
    QHelpEngine* m_engine = nullptr;
    HelpContent* m_content = nullptr;
    QListWidget* m_results = nullptr;
    QTabWidget* m_navigation = nullptr;
    bool m_indexing = false;
};
