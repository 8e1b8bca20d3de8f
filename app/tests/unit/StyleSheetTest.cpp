// The dark style sheet: its label vocabulary as the widgets use it, and every picture it and the types'
// icon values name resolving to a resource that loads.

#include "AppTestSupport.h"
#include "ProgramLook.h"

#include "CoreUi/WIconManager.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"
#include "Tarne/TarneStyle.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// A failed open is a non-fatal failure here and yields an empty text, so the tests that use the
// sheet go on and fail in their own checks. Latin-1 turns each byte into one character, which
// makes the text comparable with the source file byte for byte.
QString styleSheetText()
{
    QFile file(QStringLiteral(":/qss/application.qss"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll());
}

// A window drawn with the program's style sheet, holding one label.
struct StyledLabel
{
    // The object name is set before the label is polished, because that is when the sheet's rules
    // are matched against it. Polishing by hand gives the label its font and palette although the
    // window is never shown.
    explicit StyledLabel(const QString& name)
    {
        window.setStyleSheet(styleSheetText());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        label = new QLabel(&window);
        label->setObjectName(name);
        label->setFixedSize(60, 20);
        layout->addWidget(label);
        window.ensurePolished();
        label->ensurePolished();
    }
    // Qt does not match a sheet's rules again when a dynamic property changes. Dropping the
    // label's style and applying it anew makes the new value count, so call this after each
    // setProperty that a rule depends on.
    void repolish()
    {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    // The colour in the middle of the label as the window draws it (the label shows no text).
    QColor middle()
    {
        // The grab lays out a window that was never shown, so the label's geometry is read only
        // afterwards. The label is a direct child, so its geometry is already in the coordinates
        // of the grabbed window.
        const QImage picture = window.grab().toImage();
        return picture.pixelColor(label->geometry().center());
    }

    QWidget window;
    // Owned by the window as its parent, so it is not deleted here and stays valid as long as this
    // struct.
    QLabel* label = nullptr;
};

// Accepts a range per channel because the exact shade depends on where in the gradient the pixel
// lies. For example #90b925 passes, while the plain background #323232 fails at once, its red 0x32
// being below 0x80.
bool isAccent(const QColor& colour)
{
    // Between the gradient's ends #a0cc2f and #80a71a.
    return colour.red() >= 0x80 && colour.red() <= 0xa0 && colour.green() >= 0xa7 && colour.green() <= 0xcc &&
           colour.blue() >= 0x1a && colour.blue() <= 0x2f;
}

} // namespace

// Every size is combined with every suffix, so 4 sizes and 10 suffixes give 40 names. Font and
// colour are read from the polished label, the background from a drawn pixel.
TEST(TarneStyleSheet, LabelNamesSetSizeToneAndWeight)
{
    struct Size
    {
        const char* name;
        int pixels;
    };
    struct Variant
    {
        const char* suffix;
        const char* colour;
        bool bold;
    };
    const Size sizes[] = {{"small", 10}, {"normal", 11}, {"medium", 12}, {"large", 14}};
    const Variant variants[] = {{"", "#b1b1b1", false},           {"-hi", "#f1f1f1", false},
                                {"-lo", "#010101", false},        {"-bold", "#b1b1b1", true},
                                {"-hi-bold", "#f1f1f1", true},    {"-lo-bold", "#010101", true},
                                {"-bg-lo", "#010101", false},     {"-bg-lo-bold", "#010101", true},
                                {"-bg-hi-bold", "#f1f1f1", true}, {"-bg-sel-bold", "#010101", true}};
    for (const Size& size : sizes)
        for (const Variant& variant : variants) {
            // "medium" and "-bg-sel-bold" give "medium-bg-sel-bold", for which the tables expect
            // 12 pixels, bold, text #010101 and the accent behind it.
            const QString name = QString::fromLatin1(size.name) + QString::fromLatin1(variant.suffix);
            StyledLabel styled(name);
            const QLabel* label = styled.label;
            // pixelSize() is -1 for a font sized in points, so this also requires the sheet to
            // give its sizes in pixels.
            EXPECT_EQ(label->font().pixelSize(), size.pixels) << name.toStdString();
            EXPECT_EQ(label->font().bold(), variant.bold) << name.toStdString();
            EXPECT_EQ(label->palette().color(QPalette::WindowText).name(),
                      QString::fromLatin1(variant.colour))
                << name.toStdString();
            const QColor middle = styled.middle();
            // Only the "-sel-" names expect a filled background. The other "-bg-" names must show
            // the same #323232 as names without "-bg-".
            if (name.contains(QLatin1String("-sel-")))
                EXPECT_TRUE(isAccent(middle)) << name.toStdString() << " " << middle.name().toStdString();
            else
                EXPECT_EQ(middle.name(), QStringLiteral("#323232")) << name.toStdString();
        }
}

TEST(TarneStyleSheet, AnUndefinedLabelNameKeepsTheDefaultLook)
{
    // Three ways to miss the vocabulary: a known size with an unknown suffix ("-low" in place of
    // "-lo"), no name at all, and an unknown size with a known suffix. None may pick up part of a
    // look: "huge-hi" must not get the bright text of "-hi".
    for (const char* name : {"medium-low", "", "huge-hi"}) {
        StyledLabel styled(QString::fromLatin1(name));
        EXPECT_EQ(styled.label->font().pixelSize(), 11) << name;
        EXPECT_FALSE(styled.label->font().bold()) << name;
        EXPECT_EQ(styled.label->palette().color(QPalette::WindowText).name(), QStringLiteral("#b1b1b1"))
            << name;
        EXPECT_EQ(styled.middle().name(), QStringLiteral("#323232")) << name;
    }
}

// Goes through three states of the property: unset, true and false. The last one shows that the
// accent depends on the value and goes away again, not merely on the property being present.
TEST(TarneStyleSheet, ATableHeaderLabelTakesTheAccentOnlyWhileSelected)
{
    StyledLabel styled(QStringLiteral("table-horizontal-header"));
    EXPECT_EQ(styled.label->font().pixelSize(), 10);
    EXPECT_TRUE(styled.label->font().bold());
    EXPECT_EQ(styled.middle().name(), QStringLiteral("#323232"));
    styled.label->setProperty("selected", true);
    styled.repolish();
    EXPECT_TRUE(isAccent(styled.middle())) << styled.middle().name().toStdString();
    styled.label->setProperty("selected", false);
    styled.repolish();
    EXPECT_EQ(styled.middle().name(), QStringLiteral("#323232"));
}

// The compiled style sheet is the source file as written, and every picture it names is in the resources.
TEST(TarneStyleSheet, EveryPictureTheStyleSheetNamesLoads)
{
    QFile source(QStringLiteral(ZAVREK_QSS_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = styleSheetText();
    EXPECT_EQ(text, QString::fromLatin1(source.readAll()));
    // Two empty texts would also be equal, so a lower limit on the length guards the comparison
    // above.
    EXPECT_GT(text.size(), 15000);

    QStringList pictures;
    // Captures what stands between the brackets, with or without quotes: url(":/qss/handle.png")
    // gives :/qss/handle.png. Without quotes the capture can take in blanks before the closing
    // bracket, hence the trimming.
    const QRegularExpression url(QStringLiteral("url\\(\\s*\"?([^)\"]+)\"?\\s*\\)"));
    for (auto match = url.globalMatch(text); match.hasNext();)
        pictures.append(match.next().captured(1).trimmed());
    pictures.removeDuplicates();
    // These known names prove that the expression finds pictures at all; with an empty list the
    // loop below would pass without checking anything.
    for (const char* expected :
         {":/qss/checkbox.png", ":/qss/down_arrow.png", ":/qss/handle.png",
          ":/icons/control/control-000-small.png", ":/icons/control/control-270-small.png"})
        EXPECT_TRUE(pictures.contains(QString::fromLatin1(expected))) << expected;
    for (const QString& picture : pictures)
        EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();
}

// Every "UI.Icon" value of the defined types, and the pictures the program names itself, load.
TEST(TarneStyleSheet, EveryIconNameOfTheTypesAndTheProgramLoads)
{
    int icons = 0;
    for (uint64_t i = 0; i < NReflection::MObjectFactory::getClassCount(); ++i) {
        auto type = NReflection::MObjectFactory::getClass(i);
        auto value = type ? type->findDecoration(NReflection::Attribute::UIIcon) : nullptr;
        // A type may lack the value, hold one that is not a scalar, or hold an empty text; none of
        // these names a picture, so they are neither checked nor counted.
        if (!value || !value->isScalar() || value->toString().empty())
            continue;
        // One value can name several pictures separated by commas: "a,b" is checked as "a" and
        // then "b". Entries are not trimmed, so a blank after a comma would become part of the
        // name.
        std::istringstream entries(value->toString());
        for (std::string entry; std::getline(entries, entry, ',');) {
            const QString path = CoreUi::WIconManager::resourcePath(entry);
            EXPECT_FALSE(QImage(path).isNull()) << type->getName()->getString() << ": " << entry;
            ++icons;
        }
    }
    // Without this, the test would pass when no types are defined or none carries an icon. Entries
    // are counted, not distinct pictures.
    EXPECT_GT(icons, 20);
    // Some of these names have no suffix. When no file has the exact name, Qt tries the extensions
    // of the image formats it can read.
    for (const char* picture : {":/images/zavrek-tarne-splash.png", ":/images/zavrek-tarne-64x64",
                                ":/images/zavrek-tarne-16x16.png", ":/images/zavrek-tarne-128x128.png",
                                ":/icons/icons/information"})
        EXPECT_FALSE(QPixmap(QString::fromLatin1(picture)).isNull()) << picture;
}

// With the program's look, Qt's own dialogs draw their pictures from the icon theme the program's icons come
// from: the message boxes' signs, the file dialog's buttons, folders and files; not Qt's built-in pictures.
TEST(TarneStyleSheet, DialogsTakeTheirPicturesFromTheIconTheme)
{
    TarneTest::ProgramLook look;
    ASSERT_TRUE(look.applied());
    EXPECT_EQ(QIcon::themeName(), QString::fromLatin1(TarneStyle::IconTheme));
    const std::pair<QStyle::StandardPixmap, const char*> signs[] = {
        {QStyle::SP_MessageBoxWarning, "dialog-warning"},
        {QStyle::SP_MessageBoxCritical, "dialog-error"},
        {QStyle::SP_MessageBoxQuestion, "dialog-question"},
        {QStyle::SP_MessageBoxInformation, "dialog-information"},
        {QStyle::SP_FileDialogToParent, "go-up"},
        {QStyle::SP_FileDialogNewFolder, "folder-new"},
        {QStyle::SP_DialogOkButton, "dialog-ok"},
        {QStyle::SP_DialogCancelButton, "dialog-cancel"}};
    // An icon made from the theme carries its theme name, while one built from Qt's own pictures
    // has none, so the name tells the source. A name alone does not prove there is a picture,
    // hence the pixmap check.
    for (const auto& [sign, name] : signs) {
        const QIcon icon = QApplication::style()->standardIcon(sign);
        EXPECT_EQ(icon.name().toStdString(), name);
        EXPECT_FALSE(icon.pixmap(32, 32).isNull()) << name;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Title"), QStringLiteral("Text"));
    const QPixmap shown = box.iconPixmap();
    // Must stop the test here: two null pictures would compare as equal below.
    ASSERT_FALSE(shown.isNull());
    // The pixmap's size is in device pixels and the icon is asked for in logical ones, hence the
    // division: 64 pixels at a ratio of 2 ask for 32.
    EXPECT_EQ(shown.toImage(), QIcon::fromTheme(QStringLiteral("dialog-warning"))
                                   .pixmap(shown.size() / shown.devicePixelRatio())
                                   .toImage());
    // The icon provider looks at what is on the disk, so a real folder and a real file are needed.
    // The temporary folder takes both away at the end of the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("photo.png"));
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.fill(Qt::white);
    ASSERT_TRUE(pixel.save(picture));
    const QFileIconProvider files;
    EXPECT_EQ(files.icon(QFileInfo(folder.path())).name().toStdString(), "folder");
    // Even a real PNG file is expected to show the theme's general file icon, not one for
    // pictures.
    EXPECT_EQ(files.icon(QFileInfo(picture)).name().toStdString(), "text-x-generic");
}
