/*
 * Sets up a help engine for one collection and wires its contents, index and search widgets to a
 * single page view. A search goes from the query field or a caller to the engine, whose finished
 * signal fills the result list; a click in that list travels through the openLink signal to the
 * page. The constructor stops early when the file is missing or the engine's setup fails, and the
 * parts it would have made later then stay null. Copying a collection to a user folder is separate
 * from all this and needs no browser object.
 */
#include "Tarne/HelpBrowser.h"

#include "Tarne/HelpContent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResult>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>

HelpBrowser::HelpBrowser(const QString& collectionFile, QWidget* parent) : QWidget(parent)
{
    QString path = collectionFile;
    // A path such as C:\help\a.qhc becomes C:/help/a.qhc before it is looked up.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    auto* layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(splitter);
    // The engine would make an empty collection where the named one is missing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    m_engine = new QHelpEngine(path, this);
    // After a failed setup m_engine is already set while m_content, m_results and m_navigation are
    // still null, so a non-null engine does not prove that the rest exists.
    if (!m_engine->setupData())
        return;

    // Made without a parent; the splitter takes ownership when the page is inserted further down.
    m_content = new HelpContent(m_engine, nullptr);
    QHelpContentWidget* contents = m_engine->contentWidget();
    contents->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_navigation = new QTabWidget(this);
    m_navigation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_navigation->addTab(contents, tr("Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, m_content,
            [this](const QUrl& link) { m_content->setSource(link); });

    QHelpIndexWidget* index = m_engine->indexWidget();
    // The index has no page of its own here, so nothing else would own it: it goes with the browser.
    index->setParent(this);
    index->hide();
    index->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(index, &QHelpIndexWidget::documentActivated, m_content, &HelpContent::openLink);
    connect(index, &QHelpIndexWidget::documentsActivated, m_content, &HelpContent::openLinks);

    QHelpSearchEngine* searchEngine = m_engine->searchEngine();
    QHelpSearchQueryWidget* query = searchEngine->queryWidget();
    query->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(query, &QHelpSearchQueryWidget::search, this, &HelpBrowser::startSearch);
    connect(searchEngine, &QHelpSearchEngine::indexingStarted, this, &HelpBrowser::indexStarted);
    connect(searchEngine, &QHelpSearchEngine::indexingFinished, this, &HelpBrowser::indexFinished);
    connect(searchEngine, &QHelpSearchEngine::searchingStarted, this, &HelpBrowser::searchStarted);
    connect(searchEngine, &QHelpSearchEngine::searchingFinished, this, &HelpBrowser::searchFinished);
    // Set ahead of the request, so isIndexing() already answers true before indexingStarted has
    // been delivered.
    m_indexing = true;
    searchEngine->reindexDocumentation();

    m_results = new QListWidget(this);
    m_results->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(m_results, &QListWidget::clicked, this, &HelpBrowser::requestShowLink);
    connect(this, &HelpBrowser::openLink, m_content,
            [this](const QUrl& link) { m_content->setSource(link); });

    auto* searchSplitter = new QSplitter(Qt::Vertical);
    searchSplitter->insertWidget(0, query);
    searchSplitter->insertWidget(1, m_results);
    m_navigation->addTab(searchSplitter, tr("Search"));

    splitter->insertWidget(0, m_navigation);
    splitter->insertWidget(1, m_content);
    // The page gets the extra width when the window grows, because the navigation side keeps a
    // stretch factor of 0.
    splitter->setStretchFactor(1, 5);

    // The manual opens on its first topic, once the contents are read, unless a page is shown by then.
    QHelpContentModel* model = m_engine->contentModel();
    // Connect first, then test: contents that were finished earlier have already sent their
    // signal, and the direct call covers them. If both routes run, the second finds a page shown
    // and returns.
    connect(model, &QHelpContentModel::contentsCreated, this, &HelpBrowser::showFirstTopic);
    if (!model->isCreatingContents())
        showFirstTopic();
}

// Acts only while the page view has no source, so a page opened in the meantime is not replaced
// when the contents are created again.
void HelpBrowser::showFirstTopic()
{
    QHelpContentModel* model = m_engine ? m_engine->contentModel() : nullptr;
    if (!model || !m_content || !m_content->source().isEmpty() || model->rowCount() == 0)
        return;
    const QModelIndex top = model->index(0, 0);
    const QHelpContentItem* first = model->contentItemAt(top);
    // Only the topmost entry is tried; if it has no valid address, the view stays blank.
    if (!first || !first->url().isValid())
        return;
    m_content->setSource(first->url());
    m_engine->contentWidget()->setCurrentIndex(top);
}

// Copies file by file, first under a .part name and then by renaming, so that an interrupted copy
// never stands under the final name. A failure at any file returns the original path; files
// refreshed before it stay in the folder.
QString HelpBrowser::userCopyOf(const QString& collectionFile, const QString& folder)
{
    const QFileInfo source(collectionFile);
    if (!source.isFile() || folder.isEmpty() || !QDir().mkpath(folder))
        return collectionFile;
    const QDir target(folder);
    const QStringList files =
        source.dir().entryList({source.fileName(), QStringLiteral("*.qch")}, QDir::Files | QDir::Readable);
    for (const QString& name : files) {
        const QFileInfo original(source.dir().filePath(name));
        const QFileInfo copy(target.filePath(name));
        // A copy is kept only if it is at least as new and of equal size. A newer copy of 600
        // bytes is still replaced when the original has 500.
        if (copy.exists() && copy.lastModified() >= original.lastModified() && copy.size() == original.size())
            continue;
        const QString partial = target.filePath(name + QStringLiteral(".part"));
        // QFile::copy does not overwrite, so a partial file left by an earlier run has to go
        // first. The same holds for the old copy before the rename below.
        QFile::remove(partial);
        if (!QFile::copy(original.filePath(), partial))
            return collectionFile;
        QFile::remove(copy.filePath());
        if (!QFile::rename(partial, copy.filePath()))
            return collectionFile;
        // The copy inherits the original's permissions, which may be read-only, and the engine has
        // to write to it.
        QFile(copy.filePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return target.filePath(source.fileName());
}

void HelpBrowser::search(const QString& text)
{
    if (m_engine)
        m_engine->searchEngine()->search(text);
}

void HelpBrowser::startSearch()
{
    if (m_engine)
        m_engine->searchEngine()->search(m_engine->searchEngine()->queryWidget()->searchInput());
}

// The hit count in the signal is ignored and asked of the engine instead. The old entries go
// first, so a search without hits leaves an empty list.
void HelpBrowser::searchFinished(int)
{
    m_results->clear();
    QHelpSearchEngine* searchEngine = m_engine->searchEngine();
    const int count = searchEngine->searchResultCount();
    for (const QHelpSearchResult& hit : searchEngine->searchResults(0, count)) {
        // Naming the list as parent both adds the item and gives the list ownership. The address
        // is kept as text under Qt::UserRole, where requestShowLink reads it back.
        auto* item = new QListWidgetItem(hit.title(), m_results);
        item->setData(Qt::UserRole, hit.url().toString());
    }
}

void HelpBrowser::requestShowLink(const QModelIndex&)
{
    if (!m_results->selectionModel() || !m_results->selectionModel()->hasSelection() ||
        !m_results->currentItem())
        return;
    emit openLink(QUrl(m_results->currentItem()->data(Qt::UserRole).toString()));
}

void HelpBrowser::indexStarted()
{
    m_indexing = true;
}

void HelpBrowser::indexFinished()
{
    m_indexing = false;
}

void HelpBrowser::searchStarted() {}
