// The about box: the licence text as it is written (formatted when it is HTML), a fixed size, and the three
// ways to close it.

#include "AppTestSupport.h"

#include "ScratchFolder.h"
#include "Tarne/About.h"
#include "UiTestSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

std::string writeFile(const ZavrekTest::ScratchFolder& folder, const std::string& name,
                      const std::string& text)
{
    const std::string path = folder / name;
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the path is returned to the caller.
    std::ofstream(path) << text;
    return path;
}

// findChild searches all descendants and also matches subclasses such as QTextBrowser, so either
// widget will do. It gives null when there is none, hence the ASSERT_TRUE before the first
// dereference.
QTextEdit* licenceView(About& about)
{
    return about.findChild<QTextEdit*>();
}

} // namespace

TEST(TarneAbout, ShowsHtmlLicencesFormattedAndPlainTextAsWritten)
{
    ZavrekTest::ScratchFolder folder;
    const std::string html = writeFile(folder, "license.html",
                                       "<html><body><h3>Terms</h3><p>Use it "
                                       "<b>freely</b>.</p></body></html>");
    const std::string plain = writeFile(folder, "license.txt", "Terms:\n  1. Use it <freely> & well.\n");

    About formatted("ZAVREK TARNE 1.0.0", "Built on today", ":/images/zavrek-tarne-64x64",
                    QString::fromStdString(html), nullptr);
    EXPECT_EQ(formatted.windowTitle(), QStringLiteral("ZAVREK TARNE 1.0.0"));
    // Heading and paragraph become two lines and the bold word loses its tags, which shows that
    // the HTML was parsed.
    EXPECT_EQ(formatted.licenseText(), QStringLiteral("Terms\nUse it freely."));
    ASSERT_TRUE(licenceView(formatted));
    EXPECT_TRUE(licenceView(formatted)->isReadOnly());

    About unformatted("ZAVREK TARNE 1.0.0", "Built on today", QString(), QString::fromStdString(plain),
                      nullptr);
    // Read as HTML, the word in angle brackets would vanish as an unknown tag and the indent would
    // collapse, so an exact match shows the text was left alone.
    EXPECT_EQ(unformatted.licenseText(), QStringLiteral("Terms:\n  1. Use it <freely> & well.\n"));

    // The licence of the installation reads as the agreement it is.
    About installed("ZAVREK TARNE", QString(), QString(), QStringLiteral(ZAVREK_LICENSE_FILE), nullptr);
    EXPECT_TRUE(installed.licenseText().startsWith("Zavrek TARNE licence agreement"))
        << installed.licenseText().left(80).toStdString();

    // No file: an empty licence, the rest as given.
    About missing("ZAVREK TARNE", "note", QString(), QString::fromStdString(folder / "none.txt"), nullptr);
    EXPECT_TRUE(missing.licenseText().isEmpty());
}

TEST(TarneAbout, KeepsItsSizeAndClosesByButtonEscapeAndWindowClose)
{
    const std::vector<std::pair<const char*, std::function<void(About&)>>> ways = {
        {"Close button",
         [](About& about) {
             auto* box = about.findChild<QDialogButtonBox*>();
             ASSERT_TRUE(box);
             ASSERT_TRUE(box->button(QDialogButtonBox::Close));
             box->button(QDialogButtonBox::Close)->click();
         }},
        {"Escape", [](About& about) { QTest::keyClick(&about, Qt::Key_Escape); }},
        {"window close", [](About& about) { about.close(); }},
    };
    for (const auto& [name, close] : ways) {
        About about("ZAVREK TARNE", "note", ":/images/zavrek-tarne-64x64", QString(), nullptr);
        EXPECT_EQ(about.minimumSize(), QSize(600, 400)) << name;
        EXPECT_EQ(about.maximumSize(), QSize(600, 400)) << name;
        // Stays false unless the callback runs with this very dialog as the modal window.
        bool shown = false;
        // Arranged before exec(), which blocks in its own event loop until the dialog closes. The
        // init capture copies close because C++17 lambdas cannot capture a structured binding
        // directly.
        ZavrekTest::answerModal([&, close = close](QWidget* modal) {
            shown = modal == &about;
            // Minimum and maximum are both 600 by 400, so Qt clamps the requested 900 by 700 back
            // to that.
            about.resize(900, 700);
            EXPECT_EQ(about.size(), QSize(600, 400));
            close(about);
        });
        about.exec();
        EXPECT_TRUE(shown) << name;
        EXPECT_FALSE(about.isVisible()) << name;
    }
}
