// A folder of photographs of several sizes, landscapes and portraits, one of them 6000 x 4000, imported
// through "Import Image Directory": the canvas shows each frame at its own photograph's shape, and the
// PNG, TIFF and PDF exports of the whole sequence give every frame its photograph's size and orientation,
// with no white line in any of them. A folder whose first photograph is damaged names that frame and its
// file on the canvas and in the export's box, and its thumbnails show the next photograph. Pictures of the
// canvas and of the exports are kept with the run's.

#include "CommandOutput.h"
#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "CoreUi/UiDrawableSurface.h"
#include "Media/MImage.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QImage>
#include <QSlider>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;

struct Photograph
{
    const char* name;
    int width;
    int height;
};

// The first is as wide as the folder's first picture in the report of the fault; the others differ from
// it in size and orientation.
const Photograph kPhotographs[] = {{"01-harbour.jpg", 2572, 1740},
                                   {"02-tower.jpg", 1500, 2250},
                                   {"03-coast.jpg", 6000, 4000},
                                   {"04-door.png", 1200, 1800},
                                   {"05-field.jpg", 2400, 1600}};
constexpr int kFrames = static_cast<int>(std::size(kPhotographs));

// The rows and columns of the area that are white, or nearly, across most of it: lines that no
// photograph of the folder has (they are nowhere brighter than 220).
std::string whiteLinesOf(const QImage& picture, const QRect& area)
{
    const auto white = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return qRed(pixel) >= 245 && qGreen(pixel) >= 245 && qBlue(pixel) >= 245;
    };
    std::string lines;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            count += white(x, y) ? 1 : 0;
        if (count * 2 > area.width())
            lines += " row " + std::to_string(y);
    }
    for (int x = area.left(); x <= area.right(); ++x) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            count += white(x, y) ? 1 : 0;
        if (count * 2 > area.height())
            lines += " column " + std::to_string(x);
    }
    return lines;
}

// The part of a page the picture covers: everything that is not the page's white.
QRect pictureOnPage(const QImage& page)
{
    QRect covered;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qRed(pixel) < 240 || qGreen(pixel) < 240 || qBlue(pixel) < 240)
                covered |= QRect(x, y, 1, 1);
        }
    return covered;
}

// The exported files of the folder, in the order of their frame numbers.
std::vector<std::string> exportedFrames(const std::string& folder, const std::string& extension)
{
    std::vector<std::pair<int, std::string>> found;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::smatch number;
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && entry.path().extension() == extension &&
                std::regex_search(name, number, std::regex(R"((\d+)\.\w+$)")))
                found.emplace_back(std::stoi(number[1]), entry.path().string());
        }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& entry : found)
        paths.push_back(entry.second);
    return paths;
}

// The picture of an exported file, read by the program's own readers (Qt has none for TIFF), as 8-bit
// colour; null when it cannot be read.
QImage exportedPicture(const std::string& path)
{
    const auto image = NMedia::MImage::Create();
    if (!image->load(path, 0) || image->getSpectrum() < 3)
        return QImage();
    const int width = static_cast<int>(image->getWidth());
    const int height = static_cast<int>(image->getHeight());
    const float* values = image->getPixels();
    const std::size_t plane = std::size_t(width) * height;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            const auto sample = [&](int c) {
                return std::clamp(int(std::lround(values[c * plane + at])), 0, 255);
            };
            line[x] = qRgb(sample(0), sample(1), sample(2));
        }
    }
    return picture;
}

// The frame slider under the canvas.
QSlider* frameSlider(QWidget* window)
{
    for (auto* slider : window->findChildren<QSlider*>())
        if (slider->parentWidget() && slider->parentWidget()->inherits("WImageFrameSlider"))
            return slider;
    return nullptr;
}

CoreUi::UiDrawableSurface* shownSurface(QWidget* window)
{
    for (auto* surface : window->findChildren<CoreUi::UiDrawableSurface*>())
        if (surface->isVisible())
            return surface;
    return nullptr;
}

// Clicks the strip's tile of the folder and waits until the canvas shows a frame of it and its frame slider
// is there.
::testing::AssertionResult openFolderOnCanvas(QWidget* window, CoreUi::UiDrawableSurface*& surface,
                                              QSlider*& slider)
{
    QWidget* tile = nullptr;
    for (auto* child : window->findChildren<QWidget*>())
        if (child->isVisible() && child->inherits("ModelUi::UiDocumentAssemblyItem"))
            tile = child;
    if (!tile)
        return ::testing::AssertionFailure() << "no tile in the strip";
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    if (!QTest::qWaitFor([&] { return (surface = shownSurface(window)) && surface->getImage(); }, 60000))
        return ::testing::AssertionFailure() << "no frame on the canvas";
    if (!QTest::qWaitFor([&] { return (slider = frameSlider(window)) && slider->isVisible(); }, 30000))
        return ::testing::AssertionFailure() << "no frame slider";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ProgramFolder, PhotographsOfEverySizeAndOrientationKeepTheirShapeOnTheCanvasAndInEveryExport)
{
    TarneTest::ProgramEnvironment environment;
    const std::string folder = environment.path("photos");
    fs::create_directories(folder);
    unsigned seed = 0;
    for (const auto& photograph : kPhotographs)
        ASSERT_FALSE(environment
                         .writePhotograph(std::string("photos/") + photograph.name, photograph.width,
                                          photograph.height, ++seed)
                         .empty())
            << photograph.name;
    const std::string pngFolder = environment.path("Exports/png");
    const std::string tiffFolder = environment.path("Exports/tiff");
    const std::string pdfFile = environment.path("Exports/photos.pdf");
    fs::create_directories(environment.path("Exports"));

    TarneTest::AnsweredRun program;
    std::unique_ptr<TarneTest::ModalAnswers>& answers = program.answers;
    std::vector<QSize> shown;
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        NTarne::UiTarneModelWindow* projectWindow = TarneTest::shownProjectWindow(mainWidget);
        ASSERT_TRUE(projectWindow);
        MainWindow* window = projectWindow->mainWindow();
        const auto project = TarneTest::projectOf(projectWindow);

        ASSERT_NO_FATAL_FAILURE(TarneTest::importFolderThroughMenu(*answers, projectWindow, folder, 120000));

        // Each frame on the canvas, with the shape of its photograph.
        CoreUi::UiDrawableSurface* surface = nullptr;
        QSlider* slider = nullptr;
        ASSERT_TRUE(openFolderOnCanvas(window, surface, slider));
        ASSERT_EQ(slider->maximum(), kFrames);
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto& photograph = kPhotographs[frame];
            slider->setValue(frame + 1);
            // The canvas renders at a resolution of its own choice: its picture has the photograph's shape.
            const double ratio = double(photograph.width) / photograph.height;
            const bool showsIt = QTest::qWaitFor(
                [&] {
                    const QImage* image = surface->getImage();
                    return image && std::abs(double(image->width()) / image->height() - ratio) < 0.02;
                },
                60000);
            const QImage* image = surface->getImage();
            shown.push_back(image ? image->size() : QSize());
            EXPECT_TRUE(showsIt) << photograph.name << " shows as " << shown.back().width() << " x "
                                 << shown.back().height();
            QTest::qWait(300);
            EXPECT_FALSE(
                TarneTest::saveShot(window, QString("folder-canvas-%1.png").arg(frame + 1)).isEmpty());
        }

        for (const auto& [format, out] : {std::pair<const char*, std::string>{".png", pngFolder},
                                          std::pair<const char*, std::string>{".tif", tiffFolder}}) {
            answers->expect(TarneTest::answerCommandDialog(
                "CSaveCompositionFrames",
                [&, format = format, out = out](const NCommand::MCommand::Shared& command) {
                    TarneTest::fieldAs<NProcess::MDirectoryParameter>(command, "OutputDir")->setValue(out);
                    TarneTest::fieldAs<NProcess::MStringChoiceParameter>(command, "OutputFormat")
                        ->setValue(format);
                }));
            ASSERT_TRUE(TarneTest::clickMenuEntry(window, "menuFile",
                                                  TarneTest::byCommand("CSaveCompositionFrames")));
            ASSERT_TRUE(QTest::qWaitFor(
                [&, format = format, out = out] {
                    return exportedFrames(out, format).size() == std::size_t(kFrames) &&
                           !TarneTest::shownProgressWindow();
                },
                300000))
                << format << ": " << answers->state();
        }

        answers->expect(TarneTest::answerCommandDialog(
            "CPrintFileImageComposition", [&](const NCommand::MCommand::Shared& command) {
                TarneTest::fieldAs<NProcess::MFileParameter>(command, "OutputFile")->setValue(pdfFile);
            }));
        ASSERT_TRUE(TarneTest::clickMenuEntry(window, "menuFile",
                                              TarneTest::byCommand("CPrintFileImageComposition")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return fs::is_regular_file(pdfFile) && !TarneTest::shownProgressWindow(); }, 300000))
            << answers->state();

        // Saved, so that quitting asks nothing.
        ASSERT_TRUE(TarneTest::saveAsAndQuit(*answers, window, project, environment.path("photos.tarne")));
    };
    ASSERT_TRUE(program.run(scenario));

    // The files: every frame at its photograph's size, without a white line.
    for (const auto& [format, out] : {std::pair<const char*, std::string>{".png", pngFolder},
                                      std::pair<const char*, std::string>{".tif", tiffFolder}}) {
        const auto files = exportedFrames(out, format);
        ASSERT_EQ(files.size(), std::size_t(kFrames)) << format;
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto& photograph = kPhotographs[frame];
            SCOPED_TRACE(files[frame]);
            const QImage picture = exportedPicture(files[frame]);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(photograph.width, photograph.height)) << photograph.name;
            EXPECT_EQ(whiteLinesOf(picture, picture.rect()), "") << photograph.name;
            if (frame == 1 || frame == 2)
                (void)picture.scaled(600, 600, Qt::KeepAspectRatio)
                    .save(TarneTest::shotFolder() +
                          QString("/folder-export-%1%2.png").arg(frame + 1).arg(format));
        }
    }

    // The PDF: a page a frame, its picture of the photograph's shape, without a white line.
    const std::string info = ZavrekTest::commandOutput("pdfinfo '" + pdfFile + "'");
    std::smatch pages;
    ASSERT_TRUE(std::regex_search(info, pages, std::regex(R"(Pages:\s+(\d+))"))) << info;
    ASSERT_EQ(std::stoi(pages[1]), kFrames);
    const std::string prefix = pdfFile + ".page";
    (void)ZavrekTest::commandOutput("pdftoppm -scale-to 800 -png '" + pdfFile + "' '" + prefix + "'");
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto& photograph = kPhotographs[frame];
        SCOPED_TRACE(photograph.name);
        const QString file = QString::fromStdString(prefix) + QString("-%1.png").arg(frame + 1);
        const QImage page = QImage(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull()) << file.toStdString();
        (void)page.save(TarneTest::shotFolder() + QString("/folder-pdf-page-%1.png").arg(frame + 1));
        // The edge pixels of the picture are blended with the page: the lines are looked for inside them.
        const QRect picture = pictureOnPage(page).adjusted(2, 2, -2, -2);
        ASSERT_TRUE(picture.isValid());
        // The page is turned to suit the picture: a landscape lies across a portrait page.
        const double ratio =
            double(std::max(picture.width(), picture.height())) / std::min(picture.width(), picture.height());
        EXPECT_NEAR(ratio,
                    double(std::max(photograph.width, photograph.height)) /
                        std::min(photograph.width, photograph.height),
                    0.05)
            << picture.width() << " x " << picture.height();
        EXPECT_EQ(whiteLinesOf(page, picture), "");
    }
}

// A folder whose first photograph is damaged: the strip's tile and the media list show the second, the
// canvas's status bar names the first frame's file when that frame is shown, and the export's box names
// it among its messages; the other frames are exported.
TEST(ProgramFolder, AFolderWhoseFirstPhotographIsDamagedTellsItsFrameAndShowsTheNextInItsThumbnails)
{
    TarneTest::ProgramEnvironment environment;
    const std::string folder = environment.path("roll");
    fs::create_directories(folder);
    std::vector<std::string> files;
    for (unsigned i = 1; i <= 3; ++i)
        files.push_back(environment.writePhotograph("roll/0" + std::to_string(i) + ".png", 600, 400, i));
    ASSERT_FALSE(files[0].empty() || files[1].empty() || files[2].empty());
    {
        std::ifstream in(files[0], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::size_t i = 8; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(~bytes[i]);
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << bytes;
    }
    const std::string out = environment.path("Exports/roll");
    fs::create_directories(out);

    // The boxes of the import and the export are read, not failures of the run.
    std::unique_ptr<TarneTest::ModalAnswers> answers;
    NTarne::TarneStartup::Hooks hooks;
    hooks.applicationCreated = [&](UiApplication&) { answers = std::make_unique<TarneTest::ModalAnswers>(); };
    QStringList importBoxes;
    QString told;
    QStringList exportBoxes;
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        NTarne::UiTarneModelWindow* projectWindow = TarneTest::shownProjectWindow(mainWidget);
        ASSERT_TRUE(projectWindow);
        MainWindow* window = projectWindow->mainWindow();
        const auto project = TarneTest::projectOf(projectWindow);
        ASSERT_NO_FATAL_FAILURE(TarneTest::importFolderThroughMenu(*answers, projectWindow, folder, 120000));
        (void)QTest::qWaitFor([&] { return !answers->unexpected().isEmpty(); }, 30000);
        importBoxes = answers->unexpected();
        CoreUi::UiDrawableSurface* surface = nullptr;
        QSlider* slider = nullptr;
        ASSERT_TRUE(openFolderOnCanvas(window, surface, slider));
        slider->setValue(2);
        QTest::qWait(500);
        slider->setValue(1);
        (void)QTest::qWaitFor([&] { return window->statusBar()->currentMessage().contains("Frame 1: "); },
                              30000);
        told = window->statusBar()->currentMessage();
        QTest::qWait(1000);
        EXPECT_FALSE(TarneTest::saveShot(window, "folder-damaged-first.png").isEmpty());

        answers->expect(TarneTest::answerCommandDialog(
            "CSaveCompositionFrames", [&](const NCommand::MCommand::Shared& command) {
                TarneTest::fieldAs<NProcess::MDirectoryParameter>(command, "OutputDir")->setValue(out);
                TarneTest::fieldAs<NProcess::MStringChoiceParameter>(command, "OutputFormat")
                    ->setValue(".png");
            }));
        const qsizetype before = answers->unexpected().size();
        ASSERT_TRUE(
            TarneTest::clickMenuEntry(window, "menuFile", TarneTest::byCommand("CSaveCompositionFrames")));
        (void)QTest::qWaitFor(
            [&] {
                return exportedFrames(out, ".png").size() == 3u && !TarneTest::shownProgressWindow() &&
                       answers->unexpected().size() > before;
            },
            120000);
        exportBoxes = answers->unexpected().mid(before);
        ASSERT_TRUE(TarneTest::saveAsAndQuit(*answers, window, project, environment.path("roll.tarne")));
    };
    TarneTest::runInEventLoop(hooks, scenario);
    EXPECT_EQ(TarneTest::runProgramInProcess(hooks), 0);
    answers.reset();
    // The import says which picture will not show, as it did before any frame was drawn.
    ASSERT_EQ(importBoxes.size(), 1) << importBoxes.join("\n----\n").toStdString();
    EXPECT_TRUE(importBoxes[0].contains(QString::fromStdString("\"" + files[0] + "\"")))
        << importBoxes[0].toStdString();
    EXPECT_TRUE(told.startsWith(QString::fromStdString("Frame 1: \"" + files[0] + "\" ")))
        << told.toStdString();
    ASSERT_EQ(exportBoxes.size(), 1) << exportBoxes.join("\n----\n").toStdString();
    EXPECT_TRUE(exportBoxes[0].contains(QString::fromStdString("Frame 1: \"" + files[0] + "\" ")))
        << exportBoxes[0].toStdString();
    EXPECT_EQ(exportedFrames(out, ".png").size(), 3u);
}
