// The help browser on the reference manual the build generates: contents, pages with their pictures, web
// links handed to the browser, keywords with one page or a choice of several, the full-text search, and
// the user's copy of the collection that keeps the search index out of the installation.

#include "AppTestSupport.h"

#include "InkContrast.h"
#include "ProgramLook.h"

#include "ScratchFolder.h"
#include "Tarne/HelpBrowser.h"
#include "Tarne/HelpContent.h"
#include "Tarne/HelpContentTopicDialog.h"
#include "Tarne/HelpMultiBrowser.h"
#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>

namespace {

const QString kCollectionName = QStringLiteral("TARNEReferenceManual.qhc");

QString builtCollection()
{
    return QStringLiteral(ZAVREK_HELP_BUILD_DIR "/") + kCollectionName;
}

QUrl page(const char* name)
{
    return QUrl(QStringLiteral("qthelp://com.zavrek.tarne.reference/doc/") + QString::fromLatin1(name));
}

// Each test reads its own copy: the engine writes its search index beside the collection.
class TarneHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection = HelpBrowser::userCopyOf(builtCollection(), QString::fromStdString(scratch / "help"));
        ASSERT_EQ(collection.toStdString(), scratch / ("help/" + kCollectionName.toStdString()));
    }
    std::unique_ptr<HelpBrowser> openBrowser(const QString& path)
    {
        auto browser = std::make_unique<HelpBrowser>(path, nullptr);
        browser->resize(900, 600);
        return browser;
    }
    static bool waitForContents(HelpBrowser& browser)
    {
        QHelpContentModel* model = browser.engine()->contentModel();
        return QTest::qWaitFor([model] { return !model->isCreatingContents() && model->rowCount() > 0; },
                               20000);
    }
    static bool waitForIndex(HelpBrowser& browser)
    {
        return QTest::qWaitFor([&browser] { return !browser.isIndexing(); }, 30000);
    }
    // Searches and waits for the result list to be filled anew.
    static QStringList searchFor(HelpBrowser& browser, const QString& text)
    {
        QHelpSearchEngine* search = browser.engine()->searchEngine();
        bool finished = false;
        auto connection = QObject::connect(
            search, &QHelpSearchEngine::searchingFinished, &browser, [&finished] { finished = true; },
            Qt::QueuedConnection);
        browser.search(text);
        EXPECT_TRUE(QTest::qWaitFor([&finished] { return finished; }, 20000)) << text.toStdString();
        QObject::disconnect(connection);
        QStringList titles;
        for (int i = 0; i < browser.results()->count(); ++i)
            titles.append(browser.results()->item(i)->text());
        return titles;
    }

    ZavrekTest::ScratchFolder scratch;
    QString collection;
};

} // namespace

TEST_F(TarneHelp, ShowsTheContentsAndThePagesWithTheirPictures)
{
    HelpMultiBrowser window(nullptr);
    HelpBrowser* browser = window.addBrowser(QStringLiteral("Reference"), collection);
    ASSERT_TRUE(browser);
    EXPECT_EQ(window.tabs()->count(), 1);
    EXPECT_EQ(window.tabs()->tabText(0), QStringLiteral("Reference"));
    ASSERT_TRUE(browser->engine() && browser->content() && browser->navigation());
    EXPECT_EQ(browser->navigation()->tabText(0), QStringLiteral("Contents"));
    EXPECT_EQ(browser->navigation()->tabText(1), QStringLiteral("Search"));
    ASSERT_TRUE(waitForContents(*browser));

    QHelpContentModel* model = browser->engine()->contentModel();
    const QModelIndex top = model->index(0, 0);
    EXPECT_EQ(model->data(top, Qt::DisplayRole).toString(), QStringLiteral("Zavrek TARNE Reference"));
    QStringList chapters;
    for (int row = 0; row < model->rowCount(top); ++row)
        chapters.append(model->data(model->index(row, 0, top), Qt::DisplayRole).toString());
    EXPECT_EQ(chapters, QStringList({"Projects", "Effects and objects", "The main window"}));

    // Choosing an entry of the contents shows its page, read from the collection with its picture.
    emit browser->engine()->contentWidget()->linkActivated(page("index.html"));
    HelpContent* content = browser->content();
    EXPECT_EQ(content->source(), page("index.html"));
    EXPECT_TRUE(content->toPlainText().contains("collects your pictures"))
        << content->toPlainText().toStdString();
    const QVariant logo = content->loadResource(QTextDocument::ImageResource, page("logo.png"));
    ASSERT_TRUE(logo.isValid());
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(logo.toByteArray()));
    EXPECT_EQ(picture.size(), QSize(64, 64));
    window.show();
    EXPECT_FALSE(ZavrekTest::renderToPng(&window, "tarne-help").isEmpty());
}

// The window opens on the manual's first topic, its text and its picture, not on an empty page.
TEST_F(TarneHelp, OpensOnTheFirstTopic)
{
    HelpMultiBrowser window(nullptr);
    HelpBrowser* browser = window.addBrowser(QStringLiteral("Reference"), collection);
    ASSERT_TRUE(browser && browser->content());
    ASSERT_TRUE(waitForContents(*browser));
    HelpContent* content = browser->content();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content->source().isEmpty(); }, 5000));
    EXPECT_EQ(content->source(), page("index.html"));
    EXPECT_TRUE(content->toPlainText().contains("collects your pictures"))
        << content->toPlainText().toStdString();
    EXPECT_EQ(browser->engine()->contentWidget()->currentIndex(),
              browser->engine()->contentModel()->index(0, 0))
        << "the contents show the topic chosen";
}

TEST_F(TarneHelp, ThePagesLinksReadInTheProgramsLook)
{
    TarneTest::ProgramLook look;
    ASSERT_TRUE(look.applied());
    auto browser = openBrowser(collection);
    HelpContent* content = browser->content();
    content->setSource(page("index.html"));
    browser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
    const auto links = ZavrekTest::linkAreas(*content);
    ASSERT_GE(links.size(), 2u);
    const QImage shown = content->viewport()->grab().toImage();
    for (const QRect& link : links)
        EXPECT_GE(ZavrekTest::inkContrast(shown, link), 3.0) << link.x() << "," << link.y();
    EXPECT_FALSE(ZavrekTest::renderToPng(browser.get(), "tarne-help-links").isEmpty());
}

TEST_F(TarneHelp, WebLinksGoToTheBrowserAndThePageStays)
{
    auto browser = openBrowser(collection);
    ASSERT_TRUE(browser->content());
    HelpContent* content = browser->content();
    content->setSource(page("index.html"));
    TarneTest::BrowserStandIn web;
    emit content->anchorClicked(QUrl("https://zavrek.example/"));
    emit content->anchorClicked(QUrl("http://zavrek.example/support/"));
    EXPECT_EQ(web.opened(),
              QList<QUrl>({QUrl("https://zavrek.example/"), QUrl("http://zavrek.example/support/")}));
    EXPECT_EQ(content->source(), page("index.html"));

    // A page of the collection is shown in the view.
    emit content->anchorClicked(page("projects.html"));
    EXPECT_EQ(content->source(), page("projects.html"));
    EXPECT_TRUE(content->toPlainText().contains("autosave"));
    EXPECT_EQ(web.opened().size(), 2);
}

TEST_F(TarneHelp, AKeywordWithOnePageShowsItAndOneWithSeveralOffersAChoice)
{
    auto browser = openBrowser(collection);
    ASSERT_TRUE(browser->content());
    HelpContent* content = browser->content();
    QHelpIndexWidget* index = browser->engine()->indexWidget();
    const QList<QHelpLink> project = browser->engine()->documentsForKeyword(QStringLiteral("project"));
    ASSERT_EQ(project.size(), 1);
    {
        ZavrekTest::StrayModalGuard noDialog;
        emit index->documentActivated(project.first(), QStringLiteral("project"));
        EXPECT_EQ(content->source(), page("projects.html"));
        EXPECT_FALSE(noDialog.seen());
    }

    const QList<QHelpLink> effect = browser->engine()->documentsForKeyword(QStringLiteral("effect"));
    ASSERT_EQ(effect.size(), 2);
    // Cancel, and the window's close, leave the page as it is.
    for (int way = 0; way < 2; ++way) {
        QStringList offered;
        ZavrekTest::answerModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<HelpContentTopicDialog*>(modal);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose Topic"));
            EXPECT_LE(dialog->maximumSize().width(), 240);
            for (int i = 0; i < dialog->topics()->count(); ++i)
                offered.append(dialog->topics()->item(i)->text());
            dialog->topics()->setCurrentRow(0);
            if (way == 0)
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            else
                dialog->close();
        });
        emit index->documentsActivated(effect, QStringLiteral("effect"));
        EXPECT_EQ(content->source(), page("projects.html")) << way;
        EXPECT_EQ(offered, QStringList({"Effects and objects", "The main window"})) << way;
    }
    // A double click on a topic shows its page at once.
    ZavrekTest::answerModal([](QWidget* modal) {
        auto* dialog = qobject_cast<HelpContentTopicDialog*>(modal);
        ASSERT_TRUE(dialog);
        QListWidget* topics = dialog->topics();
        const QRect second = topics->visualItemRect(topics->item(1));
        QTest::mouseClick(topics->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(topics->viewport(), Qt::LeftButton, {}, second.center());
    });
    emit index->documentsActivated(effect, QStringLiteral("effect"));
    EXPECT_EQ(content->source().adjusted(QUrl::RemoveFragment), page("window.html"));

    // Accepting without a choice shows nothing.
    HelpContentTopicDialog unchosen(effect, nullptr);
    unchosen.accept();
    EXPECT_FALSE(unchosen.hasChosen());
    EXPECT_EQ(unchosen.result(), QDialog::Accepted);
}

TEST_F(TarneHelp, ASearchReplacesTheEarlierResultsAndAResultShowsItsPage)
{
    auto browser = openBrowser(collection);
    ASSERT_TRUE(browser->results());
    ASSERT_TRUE(waitForIndex(*browser));
    EXPECT_EQ(searchFor(*browser, QStringLiteral("autosave")), QStringList({"Projects"}));
    EXPECT_EQ(searchFor(*browser, QStringLiteral("undone")), QStringList({"Effects and objects"}));
    EXPECT_TRUE(searchFor(*browser, QStringLiteral("xylophone")).isEmpty());
    ASSERT_EQ(searchFor(*browser, QStringLiteral("undone")).size(), 1);

    browser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(browser.get()));
    browser->navigation()->setCurrentIndex(1);
    QListWidget* results = browser->results();
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {},
                      results->visualItemRect(results->item(0)).center());
    EXPECT_EQ(browser->content()->source(), page("effects.html"));
    EXPECT_TRUE(browser->content()->toPlainText().contains("undone"));
}

TEST_F(TarneHelp, ACollectionNamedWithBackslashesOpensTheSame)
{
    QString backslashed = collection;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    auto browser = openBrowser(backslashed);
    ASSERT_TRUE(browser->engine());
    EXPECT_EQ(browser->engine()->collectionFile(), collection);
    ASSERT_TRUE(waitForContents(*browser));

    // A collection that cannot be opened leaves the browser empty.
    for (const QString& missing : {QString(), QString::fromStdString(scratch / "none.qhc")}) {
        HelpBrowser empty(missing, nullptr);
        EXPECT_FALSE(empty.content());
        EXPECT_FALSE(empty.results());
    }
}

TEST_F(TarneHelp, TheUserCopyIsRefreshedOnlyWhenTheOriginalChanged)
{
    namespace fs = std::filesystem;
    const std::string original = (scratch / "install");
    fs::create_directories(original);
    for (const char* name : {"TARNEReferenceManual.qhc", "TARNEReferenceManual.qch"})
        fs::copy_file(ZAVREK_HELP_BUILD_DIR "/" + std::string(name), original + "/" + name);
    const QString source = QString::fromStdString(original + "/TARNEReferenceManual.qhc");
    const QString folder = QString::fromStdString(scratch / "cache/help");

    const QString copy = HelpBrowser::userCopyOf(source, folder);
    EXPECT_EQ(copy, folder + "/TARNEReferenceManual.qhc");
    ASSERT_TRUE(QFileInfo::exists(folder + "/TARNEReferenceManual.qch"));
    const auto written = fs::last_write_time(copy.toStdString());

    // Unchanged: the copy, and with it the search index the engine keeps there, stays.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(HelpBrowser::userCopyOf(source, folder), copy);
    EXPECT_EQ(fs::last_write_time(copy.toStdString()), written);

    // A newer installation replaces it.
    fs::last_write_time(original + "/TARNEReferenceManual.qhc", written + std::chrono::seconds(5));
    EXPECT_EQ(HelpBrowser::userCopyOf(source, folder), copy);
    EXPECT_GT(fs::last_write_time(copy.toStdString()), written);
    EXPECT_EQ(ZavrekTest::fileBytes(copy.toStdString()), ZavrekTest::fileBytes(source.toStdString()));

    // Nothing to copy, or nowhere to copy to: the collection as named.
    const QString missing = QString::fromStdString(original + "/none.qhc");
    EXPECT_EQ(HelpBrowser::userCopyOf(missing, folder), missing);
    EXPECT_EQ(HelpBrowser::userCopyOf(source, QString()), source);
}
