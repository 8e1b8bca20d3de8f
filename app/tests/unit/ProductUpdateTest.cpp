// The update dialog against offers served on this machine: an offer shown with its change list, a change
// list fetched only from the update site and shown without loading anything it names, offers that cannot
// be read, a server that does not answer, and the installer handed to the browser only.

#include "AppTestSupport.h"

#include "InkContrast.h"
#include "LocalHttpServer.h"
#include "ProgramLook.h"
#include "Reflection/MVersion.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductUpdateInfo.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/ProductUpdate.h"
#include "UiTestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using NReflection::MProduct;
using NReflection::MProductUpdateInfo;
using ZavrekTest::LocalHttpServer;

namespace {

const char* const kRecordPath = "/site/files/incoming/Zavrek-TARNE-1-linux64.qob";

NCore::Version version(int major, int minor, int patch)
{
    NCore::Version v;
    v.major = major;
    v.minor = minor;
    v.patch = patch;
    return v;
}

std::string offer(const std::string& changeLog, const NCore::Version& offered = version(1, 2, 0))
{
    auto info = MProductUpdateInfo::Create();
    info->setProductNameValue("TARNE");
    info->setProductVersionValue(offered);
    info->setProductPlatformValue("linux64");
    info->setProductChangeLogValue(changeLog);
    std::ostringstream out;
    EXPECT_TRUE(NReflection::MSerializerFactory::Singleton()->write(out, "qob", info, nullptr, ""));
    return out.str();
}

long long millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

class TarneProductUpdate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        product = MProduct::Create("TARNE", "Zavrek TARNE", version(1, 0, 0), std::vector<std::string>());
        product->setWebsiteValue(server.url("/site/"));
    }
    std::string downloaded(const char* name) const { return scratch / name; }

    ZavrekTest::ScopedEnv noProxy{"no_proxy", std::string("127.0.0.1,localhost")};
    ZavrekTest::ScopedEnv noProxyUpper{"NO_PROXY", std::string("127.0.0.1,localhost")};
    ZavrekTest::ScratchFolder scratch;
    ZavrekTest::ScopedEnv downloads{"CSIDL_DEFAULT_DOWNLOADS", scratch.path()};
    LocalHttpServer server;
    MProduct::Shared product;
};

} // namespace

TEST_F(TarneProductUpdate, ShowsAnOfferWithItsChangeListAsTextAndLoadsNothingItNames)
{
    const std::string picture = server.url("/site/pixel.png");
    const std::string sheet = server.url("/site/sheet.css");
    server.serve("/site/pixel.png", "not a picture");
    server.serve("/site/sheet.css", "p { color: red }");
    server.serve(kRecordPath, offer("<html><head><link rel=\"stylesheet\" href=\"" + sheet +
                                    "\"></head><body><h3>1.2.0</h3><p>Faster <b>export</b></p><img src=\"" +
                                    picture + "\"><script>alert(1)</script></body></html>"));
    ProductUpdate dialog(product, nullptr);
    ASSERT_TRUE(dialog.hasUpdate());
    EXPECT_EQ(dialog.titleText(), QStringLiteral("A new Zavrek TARNE update is available."));
    EXPECT_TRUE(dialog.changesText().contains("Faster export")) << dialog.changesText().toStdString();
    EXPECT_FALSE(dialog.changesText().contains("<b>"));
    // Laid out and drawn, the list still asks for nothing: the one request was the offer.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    (void)dialog.grab();
    QTest::qWait(50);
    EXPECT_EQ(server.requests(), 1);
    dialog.close();
    EXPECT_EQ(ZavrekTest::entriesIn(scratch.path(), true), 0u) << "an inline list writes nothing";
}

TEST_F(TarneProductUpdate, TheChangeListsLinksReadInTheProgramsLook)
{
    TarneTest::ProgramLook look;
    ASSERT_TRUE(look.applied());
    server.serve(kRecordPath,
                 offer("<h3>1.2.0</h3><p>See <a href=\"https://zavrek.example/notes\">the notes</a> "
                       "and <a href=\"https://zavrek.example/faq\">the questions</a>.</p>"));
    ProductUpdate dialog(product, nullptr);
    ASSERT_TRUE(dialog.hasUpdate());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* changes = dialog.findChild<QTextEdit*>(QStringLiteral("txtChanges"));
    ASSERT_TRUE(changes);
    const auto links = ZavrekTest::linkAreas(*changes);
    ASSERT_EQ(links.size(), 2u);
    const QImage shown = changes->viewport()->grab().toImage();
    for (const QRect& link : links)
        EXPECT_GE(ZavrekTest::inkContrast(shown, link), 3.0) << link.x() << "," << link.y();
    EXPECT_FALSE(ZavrekTest::renderToPng(&dialog, "tarne-update-links").isEmpty());
    dialog.close();
}

TEST_F(TarneProductUpdate, FetchesAChangeListAddressOnlyFromTheUpdateSite)
{
    LocalHttpServer elsewhere;
    elsewhere.serve("/changes.html", "<p>From elsewhere</p>");
    server.serve("/site/changes-1.2.0.html", "<p>Sharper thumbnails</p>");
    struct Case
    {
        std::string address;
        bool shown;
    };
    const Case cases[] = {
        {server.url("/site/changes-1.2.0.html"), true},
        {server.url("/site/missing.html"), false},
        {elsewhere.url("/changes.html"), false},
        {"http://localhost:" + std::to_string(LocalHttpServer::closedPort()) + "/changes.html", false},
        {"https://zavrek.example/changes.html", false},
        {"file:///etc/passwd", false},
    };
    const std::string saved = downloaded("Zavrek-TARNE-1.2.0-linux64.html");
    for (const Case& c : cases) {
        std::filesystem::remove(saved);
        server.serve(kRecordPath, offer(c.address));
        ProductUpdate dialog(product, nullptr);
        ASSERT_TRUE(dialog.hasUpdate()) << c.address;
        EXPECT_EQ(dialog.changesText().contains("Sharper thumbnails"), c.shown) << c.address;
        EXPECT_FALSE(dialog.changesText().contains("elsewhere")) << c.address;
        EXPECT_FALSE(dialog.changesText().contains("root")) << c.address;
        EXPECT_EQ(std::filesystem::exists(saved), c.shown) << c.address;
    }
    EXPECT_EQ(elsewhere.requests(), 0);

    // The list is kept under the offered version's name in the download folder, written anew by every
    // dialog that sees the offer.
    server.serve(kRecordPath, offer(server.url("/site/changes-1.2.0.html")));
    std::ofstream(saved) << "stale";
    ProductUpdate again(product, nullptr);
    EXPECT_EQ(ZavrekTest::fileBytes(saved), "<p>Sharper thumbnails</p>");
    auto update = product->checkProductUpdate();
    EXPECT_EQ(ProductUpdate::changeListPath(product, update).toStdString(), saved);
}

TEST_F(TarneProductUpdate, AnOfferThatCannotBeReadIsNoOfferAndShowsNothing)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"404", [] {}},
        {"500", [&] { server.serve(kRecordPath, offer("<p>x</p>"), "500 Internal Server Error"); }},
        {"not a record", [&] { server.serve(kRecordPath, "<html>maintenance</html>"); }},
        {"older build", [&] { server.serve(kRecordPath, offer("<p>x</p>", version(0, 9, 0))); }},
        {"refused",
         [&] {
             product->setWebsiteValue("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) +
                                      "/site/");
         }},
        {"no site", [&] { product->setWebsiteValue(""); }},
    };
    for (const Case& c : cases) {
        c.prepare();
        ZavrekTest::StrayModalGuard guard;
        const auto start = std::chrono::steady_clock::now();
        ProductUpdate dialog(product, nullptr);
        EXPECT_FALSE(dialog.hasUpdate()) << c.name;
        EXPECT_FALSE(dialog.showIfAvailable()) << c.name;
        EXPECT_LT(millisecondsSince(start), 1500) << c.name;
        EXPECT_FALSE(guard.seen()) << c.name;
        EXPECT_TRUE(dialog.changesText().isEmpty()) << c.name;
    }
    EXPECT_FALSE(ProductUpdate(nullptr, nullptr).showIfAvailable());
}

TEST_F(TarneProductUpdate, AServerThatDoesNotAnswerDelaysTheDialogByABoundedTime)
{
    server.stall(kRecordPath);
    auto start = std::chrono::steady_clock::now();
    {
        ProductUpdate dialog(product, nullptr);
        EXPECT_FALSE(dialog.hasUpdate());
    }
    EXPECT_LT(millisecondsSince(start), 4000);

    server.serve(kRecordPath, offer(server.url("/site/slow.html")));
    server.stall("/site/slow.html");
    start = std::chrono::steady_clock::now();
    ProductUpdate dialog(product, nullptr);
    const long long waited = millisecondsSince(start);
    EXPECT_TRUE(dialog.hasUpdate());
    EXPECT_TRUE(dialog.changesText().isEmpty());
    EXPECT_GE(waited, ProductUpdate::ChangeListTimeoutMs - 500);
    EXPECT_LT(waited, ProductUpdate::ChangeListTimeoutMs + 2000);
    EXPECT_FALSE(std::filesystem::exists(downloaded("Zavrek-TARNE-1.2.0-linux64.html")));
}

TEST_F(TarneProductUpdate, OnlyDownloadNowHandsTheInstallerToTheBrowser)
{
    server.serve(kRecordPath, offer("<p>Faster export</p>"));
    const QUrl installer(
        QString::fromStdString(server.url("/site/files/incoming/Zavrek-TARNE-1.2.0-linux64.tar.gz")));
    struct Way
    {
        const char* name;
        std::function<void(ProductUpdate&)> answer;
        bool opens;
    };
    auto button = [](ProductUpdate& dialog, const char* text) {
        for (QPushButton* candidate : dialog.findChildren<QPushButton*>())
            if (candidate->text() == QLatin1String(text))
                return candidate;
        return static_cast<QPushButton*>(nullptr);
    };
    const Way ways[] = {
        {"Download Now", [&](ProductUpdate& d) { button(d, "Download Now")->click(); }, true},
        {"Enter", [](ProductUpdate& d) { QTest::keyClick(&d, Qt::Key_Return); }, true},
        {"Download Later", [&](ProductUpdate& d) { button(d, "Download Later")->click(); }, false},
        {"Escape", [](ProductUpdate& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"window close", [](ProductUpdate& d) { d.close(); }, false},
    };
    for (const Way& way : ways) {
        TarneTest::BrowserStandIn browser;
        ProductUpdate dialog(product, nullptr);
        ASSERT_TRUE(button(dialog, "Download Now") && button(dialog, "Download Later"));
        EXPECT_TRUE(button(dialog, "Download Now")->isDefault());
        const int before = server.requests();
        ZavrekTest::answerModal([&](QWidget* modal) {
            EXPECT_EQ(modal, &dialog) << way.name;
            way.answer(dialog);
        });
        EXPECT_TRUE(dialog.showIfAvailable()) << way.name;
        EXPECT_FALSE(dialog.isVisible()) << way.name;
        EXPECT_EQ(browser.opened(), way.opens ? QList<QUrl>({installer}) : QList<QUrl>()) << way.name;
        // The program itself never fetches the installer.
        EXPECT_EQ(server.requests(), before) << way.name;
    }
}

TEST(TarneUpdateSite, TrustsHttpsAndPlainHttpToThisMachineOnly)
{
    const std::pair<const char*, bool> addresses[] = {
        {"https://zavrek.example/", true},
        {"https://zavrek.example:8443/updates/", true},
        {"http://127.0.0.1:8080/site/", true},
        {"http://127.12.0.1/site/", true},
        {"http://localhost/site/", true},
        {"http://[::1]:81/site/", true},
        {"http://zavrek.example/", false},
        {"http://127.0.0.1.zavrek.example/", false},
        {"http://128.0.0.1/", false},
        // The address reads as 127.0.0.1, and is asked for as such.
        {"http://0x7f.0.0.1/", true},
        {"https://user:secret@zavrek.example/", false},
        {"ftp://zavrek.example/", false},
        {"file:///tmp/offer.qob", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto& [address, trusted] : addresses)
        EXPECT_EQ(ProductUpdate::isTrustedAddress(QUrl(QString::fromLatin1(address))), trusted) << address;
}

TEST(TarneUpdateSite, TheSettingsFileNamesTheSiteOrNone)
{
    ZavrekTest::ScratchFolder folder;
    const std::pair<const char*, const char*> settings[] = {
        {"[General]\nInstallDir=/opt/tarne/\n", ""},
        {"[General]\nUpdateSite=https://zavrek.example/updates\n", "https://zavrek.example/updates/"},
        {"[General]\nUpdateSite=https://zavrek.example/\n", "https://zavrek.example/"},
        {"[General]\nUpdateSite=http://127.0.0.1:9000/site/\n", "http://127.0.0.1:9000/site/"},
        {"[General]\nUpdateSite=http://zavrek.example/\n", ""},
        {"[General]\nUpdateSite=  \n", ""},
        {"[Other]\nUpdateSite=https://zavrek.example/\n", ""},
    };
    const std::string file = folder / "TARNE.ini";
    for (const auto& [text, site] : settings) {
        std::ofstream(file) << text;
        EXPECT_EQ(ProductUpdate::readUpdateSite(QString::fromStdString(file)).toStdString(), site) << text;
    }
    EXPECT_TRUE(ProductUpdate::readUpdateSite(QString::fromStdString(folder / "none.ini")).isEmpty());
    EXPECT_TRUE(ProductUpdate::readUpdateSite(QString()).isEmpty());
}
