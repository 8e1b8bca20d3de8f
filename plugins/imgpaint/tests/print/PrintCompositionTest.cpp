// The commands that put a composition's frames on paper: the page set-up they share, the PDF files the
// export writes (read back with the poppler tools) and the print command with its print dialog, answered
// by a timer.

#include "CommandOutput.h"
#include "ImageTestProject.h"
#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "Command/CommandPreferences.h"
#include "Core/File.h"
#include "ImageModel/CNewImageDocumentFromFile.h"
#include "ImageModel/PImageModel.h"
#include "ImagePaint/CPrintFileImageComposition.h"
#include "ImagePaint/CPrintImageComposition.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/PImagePaintProcess.h"
#include "ImagePaint/QImageConversion.h"
#include "ImageProcess/PImageProcess.h"
#include "Media/MImage.h"
#include "Model/MCompositionFrame.h"
#include "Model/MModelContext.h"
#include "Model/OComposeCompositionFrame.h"
#include "Process/ApplicationServices.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationTask.h"
#include "Process/MProcessController.h"
#include "Process/MProgressIndicator.h"
#include "Process/MProgressMonitor.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MField.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Runtime/MPreferenceManager.h"
#include "Runtime/MProductManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

using namespace ImageModelTest;
using namespace NReflection;
using NProcess::CAbstractPrintImageComposition;
using NProcess::CPrintFileImageComposition;
using NProcess::CPrintImageComposition;
namespace fs = std::filesystem;

// Qt is not built for ThreadSanitizer: its painter and its print system hand work to threads whose locks
// the sanitizer cannot see. Reports whose stack passes through Qt are left to Qt; the commands' own state
// is still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libQt6Core.so\nrace:libQt6Gui.so\nrace:libQt6PrintSupport.so\nrace:libQt6Widgets.so\n";
}

namespace {

// The print dialog needs the widgets of a program with windows; the tests have no screen. The application
// is made with the environment, before any environment is set up, so that the paint tests' own one (which
// makes a plain GUI application when there is none) finds it.
class PrintTestEnvironment : public ImageTestEnvironment
{
public:
    PrintTestEnvironment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override
    {
        ImageTestEnvironment::TearDown();
        application.reset();
    }

protected:
    void defineTypes() override
    {
        MProductManager::Singleton()->createProduct("PRINTTEST", "Print test", NCore::Version(),
                                                    "ZavrekCore,ZavrekImageCore,ZavrekImagePaint");
        ASSERT_TRUE(NImage::PImageModel::definePackage(nullptr, true));
        ASSERT_TRUE(NImage::PImageProcess::definePackage(nullptr, true));
        ASSERT_TRUE(NImage::PImagePaintProcess::definePackage(nullptr, true));
    }

private:
    int argc = 1;
    char name[16] = "print-tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

[[maybe_unused]] ::testing::Environment* const printEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrintTestEnvironment);

using Colours = std::array<QColor, 4>;

// Quadrants of four colours, top left, top right, bottom left, bottom right: a page shows which way up
// and which way round its frame was laid out.
QImage quadrants(int width, int height, const Colours& colours)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, colours[0]);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, colours[1]);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, colours[2]);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, colours[3]);
    return image;
}

std::string run(const std::string& command)
{
    return ZavrekTest::commandOutput(command);
}

bool havePopplerTools()
{
    return run("command -v pdfinfo && command -v pdftoppm").find("pdftoppm") != std::string::npos;
}

struct PdfInfo
{
    int pages = 0;
    // Width and height of each page in points.
    std::vector<std::pair<double, double>> sizes;
};

PdfInfo pdfInfo(const std::string& file)
{
    PdfInfo info;
    const std::string text = run("pdfinfo -f 1 -l 1000 '" + file + "'");
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(match[1]);
    const std::regex size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), size); it != std::sregex_iterator(); ++it)
        info.sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    return info;
}

// One page of the file as a picture of that size.
QImage pdfPage(const std::string& file, int page, int width, int height)
{
    const std::string prefix = file + ".page" + std::to_string(page);
    (void)run("pdftoppm -f " + std::to_string(page) + " -l " + std::to_string(page) +
              " -singlefile -scale-to-x " + std::to_string(width) + " -scale-to-y " + std::to_string(height) +
              " -png '" + file + "' '" + prefix + "'");
    return QImage(QString::fromStdString(prefix + ".png"));
}

// Whether the picture has one colour in the square of that radius about the point.
bool uniformAround(const QImage& image, int x, int y, int radius)
{
    const QRgb centre = image.pixel(x, y);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = std::clamp(x + dx, 0, image.width() - 1);
            const int py = std::clamp(y + dy, 0, image.height() - 1);
            if (image.pixel(px, py) != centre)
                return false;
        }
    return true;
}

// The page against the picture on a grid of points, each channel within the tolerance (the page is
// compressed and resampled); points near an edge of the picture's colours are passed over.
::testing::AssertionResult looksLike(const QImage& page, const QImage& expected, int tolerance = 14)
{
    if (page.size() != expected.size())
        return ::testing::AssertionFailure() << "page of " << page.width() << " x " << page.height();
    int compared = 0;
    for (int gy = 1; gy < 16; gy += 2)
        for (int gx = 1; gx < 16; gx += 2) {
            const int x = gx * page.width() / 16;
            const int y = gy * page.height() / 16;
            if (!uniformAround(expected, x, y, 2))
                continue;
            ++compared;
            const QColor a = page.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > tolerance || std::abs(a.green() - b.green()) > tolerance ||
                std::abs(a.blue() - b.blue()) > tolerance)
                return ::testing::AssertionFailure()
                       << "at " << x << ", " << y << ": " << a.name().toStdString() << " for "
                       << b.name().toStdString();
        }
    if (compared < 24)
        return ::testing::AssertionFailure() << "only " << compared << " points away from edges";
    return ::testing::AssertionSuccess();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Answers the modal dialog from inside its own event loop, once it shows, after the look at it.
class DialogAnswer
{
public:
    explicit DialogAnswer(bool accept, std::function<void(QPrintDialog&)> look = nullptr)
        : m_accept(accept), m_look(std::move(look))
    {
        poll();
    }
    bool shown() const { return m_shown; }

private:
    void poll()
    {
        QTimer::singleShot(20, &m_guard, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QPrintDialog*>(widget); dialog && dialog->isVisible()) {
                    m_shown = true;
                    if (m_look)
                        m_look(*dialog);
                    if (m_accept)
                        dialog->accept();
                    else
                        dialog->reject();
                    return;
                }
            if (++m_polls < 250)
                poll();
        });
    }
    // Its timers go with it.
    QObject m_guard;
    bool m_accept;
    std::function<void(QPrintDialog&)> m_look;
    bool m_shown = false;
    int m_polls = 0;
};

// What the progress indicator of a run tells, counted.
class ProgressLog : public NProcess::MProgressMonitor
{
    ZAVREK_CLASS(ProgressLog, NProcess::MProgressMonitor, ZAVREK_NO_FIELDS)

public:
    std::atomic<int> completed{0};
    std::atomic<int> aborted{0};
    void emitProgressCompleted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ++completed; }
    void emitProgressAborted(const std::shared_ptr<NProcess::MProgressIndicator>&) override { ++aborted; }
};

ZAVREK_DEFINE_CLASS(ProgressLog, "MProgressMonitor", ZAVREK_NO_FIELDS)

bool waitFor(const std::function<bool()>& done, int milliseconds = 20000)
{
    for (int waited = 0; !done() && waited < milliseconds; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Whether two pictures are the same, each channel of each pixel within a step of rounding.
::testing::AssertionResult samePicture(const QImage& actual, const QImage& expected)
{
    if (actual.isNull() || actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << "a picture of " << actual.width() << " x " << actual.height() << " for one of "
               << expected.width() << " x " << expected.height();
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QColor a = actual.pixelColor(x, y);
            const QColor b = expected.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > 1 || std::abs(a.green() - b.green()) > 1 ||
                std::abs(a.blue() - b.blue()) > 1)
                return ::testing::AssertionFailure()
                       << "at " << x << ", " << y << ": " << a.name().toStdString() << " for "
                       << b.name().toStdString();
        }
    return ::testing::AssertionSuccess();
}

class PrintComposition : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What one test's exports remember is not offered to the next test's.
        if (const auto preferences = NProcess::ApplicationServices::current()->getPreferences())
            preferences->setPreferences(MPreferenceMap::Create());
        project = ImageProject::Create();
        folder = scratchRoot() + "/print-" + std::to_string(++runs);
        fs::create_directories(folder + "/in");
        fs::create_directories(folder + "/out");
    }

    // Frames of the given sizes, each of its own four colours.
    void importFrames(const std::vector<QSize>& sizes)
    {
        std::vector<std::string> paths;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int k = static_cast<int>(i);
            const Colours colours{QColor(200, 30 + 60 * k, 30), QColor(30, 200, 30 + 60 * k),
                                  QColor(30 + 60 * k, 30, 200), QColor(230, 230, 40 * k)};
            frames.push_back(quadrants(sizes[i].width(), sizes[i].height(), colours));
            paths.push_back(folder + "/in/F" + std::to_string(i) + ".png");
            ASSERT_TRUE(frames.back().save(QString::fromStdString(paths.back())));
        }
        const auto command =
            NImage::CNewImageDocumentFromFile::Cast(MObjectFactory::Singleton()->createCommand(
                project.composition, NImage::CNewImageDocumentFromFile::Class(), project.model));
        ASSERT_TRUE(command);
        command->getFiles()->getVector() = paths;
        const auto task = taskFor(command);
        ASSERT_TRUE(command->validate(task) && command->execute(task));
        ASSERT_EQ(project.composition->computeCompositionFrameCount(), sizes.size());
    }

    // The frame as the program composes it at full size, over white paper.
    QImage composedFrame(uint64_t index)
    {
        const auto task = NProcess::OComposeCompositionFrame::createTask(
            project.composition->getCompositionFrame(index, false), true, nullptr);
        (void)task->getOperationContext()->setFrameScaleValue(1.0f);
        (void)task->execute(0);
        const auto results = MObjectVector::Cast(task->getOutputObject());
        const auto image =
            results ? NMedia::MImage::Cast(results->getFirstItemOfType(NMedia::MImage::Class())) : nullptr;
        if (!image)
            return QImage();
        QImage composed(static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()),
                        QImage::Format_ARGB32);
        (void)NImage::imageToQImage(image, composed);
        QImage paper(composed.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, composed);
        return paper;
    }

    template <class C> typename C::Shared command()
    {
        auto made = C::Cast(
            MObjectFactory::Singleton()->createCommand(project.composition, C::Class(), project.model));
        EXPECT_TRUE(made);
        return made;
    }
    CPrintFileImageComposition::Shared pdfCommand(const std::string& file)
    {
        auto made = command<CPrintFileImageComposition>();
        made->getOutputFile()->setValue(file);
        return made;
    }
    NProcess::MTask::Shared task(const NCommand::MCommand::Shared& command)
    {
        auto made = taskFor(command);
        made->setProgressIndicator(NProcess::MProgressIndicator::Create());
        return made;
    }
    // Runs the command; a print command's pages are printed in the background, and the run has ended when
    // this returns.
    bool execute(const NCommand::MCommand::Shared& command, const NProcess::MTask::Shared& runTask)
    {
        const bool started = command->validate(runTask) && command->execute(runTask);
        EXPECT_TRUE(waitUntilPrinted(command));
        return started;
    }
    static bool waitUntilPrinted(const NCommand::MCommand::Shared& command)
    {
        const auto print = std::dynamic_pointer_cast<CAbstractPrintImageComposition>(command);
        for (int i = 0; print && print->isPrinting() && i < 6000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return !print || !print->isPrinting();
    }
    void selectFrame(uint64_t index)
    {
        project.model->getContext()->addContextItem(project.composition->getCompositionFrame(index, false));
    }
    static std::string errorsOf(const NProcess::MTask::Shared& task)
    {
        std::string text;
        for (const auto& error : task->getErrorsValue())
            text += error + "|";
        return text;
    }

    ImageProject project;
    std::string folder;
    std::vector<QImage> frames;
    static inline int runs = 0;
};

// An imported picture is its frame: the layer the import makes fills the canvas, whatever the picture's
// shape, so that the frame shows it pixel for pixel (not at the half size a new object starts with).
TEST_F(PrintComposition, AnImportedPictureIsComposedPixelForPixel)
{
    const QSize sizes[] = {{64, 48}, {48, 64}, {7, 5}};
    std::vector<std::string> paths;
    std::vector<QImage> pictures;
    for (const QSize& size : sizes) {
        // No two neighbours alike: a shift or a scaling by a pixel shows.
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * 11 + y * 29) % 256));
        pictures.push_back(picture);
        paths.push_back(folder + "/in/P" + std::to_string(paths.size()) + ".png");
        ASSERT_TRUE(picture.save(QString::fromStdString(paths.back())));
    }
    const auto import = command<NImage::CNewImageDocumentFromFile>();
    import->getFiles()->getVector() = paths;
    const auto runTask = task(import);
    ASSERT_TRUE(execute(import, runTask)) << errorsOf(runTask);
    ASSERT_EQ(project.composition->computeCompositionFrameCount(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QImage composed = composedFrame(i).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(composed.size(), pictures[i].size()) << i;
        int differing = 0;
        for (int y = 0; y < composed.height(); ++y)
            for (int x = 0; x < composed.width(); ++x)
                if (composed.pixel(x, y) != pictures[i].pixel(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "picture " << i << " of " << pictures[i].width() << " x "
                                << pictures[i].height();
    }
}

TEST_F(PrintComposition, ThePageRangeFollowsTheCompositionAndTheChoiceOfPages)
{
    importFrames({{8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}});
    const auto pdf = command<CPrintFileImageComposition>();
    const auto range = pdf->getPageRange();
    const auto kind = pdf->getPageRangeType();
    pdf->updatePageRange();
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 5}));
    EXPECT_EQ(range->getBoundariesValue(), (NCore::Point2D{1, 5}));
    EXPECT_FALSE(range->getIsEnabledValue());

    kind->setCurrentIndex(1);
    EXPECT_TRUE(pdf->parameterChanged(kind, nullptr));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{0, 0})) << "no current frame";
    selectFrame(3);
    pdf->updatePageRange();
    EXPECT_EQ(range->getValue(), (NCore::Point2D{4, 4}));
    EXPECT_FALSE(range->getIsEnabledValue());

    kind->setCurrentIndex(2);
    EXPECT_TRUE(pdf->parameterChanged(kind, nullptr));
    EXPECT_TRUE(range->getIsEnabledValue());
    EXPECT_EQ(range->getValue(), (NCore::Point2D{4, 4})) << "the range keeps its value";
    range->setValue(NCore::Point2D{2, 3});
    kind->setCurrentIndex(0);
    EXPECT_TRUE(pdf->parameterChanged(kind, nullptr));
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 5}));

    const auto scale = pdf->getScaleType();
    scale->setValue("Custom Scale");
    EXPECT_TRUE(pdf->parameterChanged(scale, nullptr));
    EXPECT_TRUE(pdf->getCustomScale()->getIsEnabledValue());
    scale->setValue("Fill Page");
    EXPECT_TRUE(pdf->parameterChanged(scale, nullptr));
    EXPECT_FALSE(pdf->getCustomScale()->getIsEnabledValue());
    EXPECT_FALSE(pdf->parameterChanged(nullptr, nullptr));

    // Which pages a choice selects, or why none (each a message, never a silent success).
    struct Case
    {
        uint64_t kind;
        NCore::Point2D range;
        bool current;
        bool selects;
        int first;
        int last;
    };
    const Case cases[] = {
        {0, {0, 0}, false, true, 1, 5},  {1, {0, 0}, true, true, 4, 4},      {1, {0, 0}, false, false, 0, 0},
        {2, {2, 3}, false, true, 2, 3},  {2, {3.9, 4.2}, false, true, 3, 4}, {2, {3, 2}, false, false, 0, 0},
        {2, {0, 0}, false, false, 0, 0}, {2, {4, 9}, false, true, 4, 5},     {2, {7, 9}, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto context = project.model->getContext();
        (void)context->removeContextItems(
            context->findContextItems(MObjectFactory::findClass("MCompositionFrame")));
        if (c.current)
            selectFrame(3);
        kind->setCurrentIndex(c.kind);
        range->setValue(c.range);
        const auto runTask = task(pdf);
        CAbstractPrintImageComposition::Pages pages;
        EXPECT_EQ(pdf->selectPages(runTask, pages), c.selects)
            << c.kind << " " << c.range.x << "-" << c.range.y;
        EXPECT_EQ(runTask->hasErrors(), !c.selects) << c.kind << " " << c.range.x << "-" << c.range.y;
        if (c.selects) {
            EXPECT_EQ(pages.first, c.first);
            EXPECT_EQ(pages.last, c.last);
        }
    }
}

TEST_F(PrintComposition, TheStoredRangeFollowsFramesThatComeAndGoAfterTheCommandWasMade)
{
    // A project saves its commands: a range set up for an empty composition must not stay (0, 0) once
    // pictures come in, or the project would read back otherwise than it was saved.
    const auto pdf = command<CPrintFileImageComposition>();
    const auto range = pdf->getPageRange();
    pdf->updatePageRange();
    EXPECT_EQ(range->getValue(), (NCore::Point2D{0, 0}));
    EXPECT_EQ(range->getBoundariesValue(), (NCore::Point2D{0, 0}));
    importFrames({{8, 8}, {8, 8}, {8, 8}});
    EXPECT_EQ(range->getValue(), (NCore::Point2D{1, 3}));
    EXPECT_EQ(range->getBoundariesValue(), (NCore::Point2D{1, 3}));
    EXPECT_EQ(range->getDefaultValue(), (NCore::Point2D{1, 3}));
}

TEST_F(PrintComposition, MarginsAndOrientationGoToThePrinterAndBack)
{
    importFrames({{8, 8}});
    const auto pdf = command<CPrintFileImageComposition>();
    pdf->getMargins()->setValue(NCore::Rectangle{10, 20, 30, 40});
    pdf->getPageOrientation()->setCurrentIndex(1);
    ASSERT_TRUE(pdf->setupPrinter());
    QPrinter* printer = pdf->getPrinter();
    ASSERT_TRUE(printer);
    const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(margins.left(), 10, 0.01);
    EXPECT_NEAR(margins.top(), 20, 0.01);
    EXPECT_NEAR(margins.right(), 30, 0.01);
    EXPECT_NEAR(margins.bottom(), 40, 0.01);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);

    // As a dialog leaves it.
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    ASSERT_TRUE(pdf->readPrinterSettings());
    EXPECT_EQ(pdf->getPageOrientation()->getValue(), "Portrait");
    const NCore::Rectangle read = pdf->getMargins()->getValue();
    EXPECT_NEAR(read.x, 5, 0.01);
    EXPECT_NEAR(read.height, 5, 0.01);

    // "Current" without a current frame sets nothing up.
    pdf->getPageRangeType()->setCurrentIndex(1);
    EXPECT_FALSE(pdf->setupPrinter());
}

TEST_F(PrintComposition, TheScalingModesMeasureTheImageAgainstThePrintableArea)
{
    importFrames({{8, 8}});
    const auto pdf = command<CPrintFileImageComposition>();
    ASSERT_TRUE(pdf->setupPrinter());
    QPrinter* printer = pdf->getPrinter();
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const double x = paper.width() / 2000.0;
    const double y = paper.height() / 1000.0;
    struct Case
    {
        const char* mode;
        double custom;
        double horizontal;
        double vertical;
    };
    const Case cases[] = {
        {"Fill Page", 100, std::max(x, y), std::max(x, y)},
        {"Fit to Page", 100, std::min(x, y), std::min(x, y)},
        {"Stretch to Page", 100, x, y},
        {"Custom Scale", 50, std::min(x, y) / 2, std::min(x, y) / 2},
    };
    for (const auto& c : cases) {
        pdf->getScaleType()->setValue(c.mode);
        pdf->getCustomScale()->setValue(c.custom);
        double h = 0;
        double v = 0;
        pdf->readPageLayout().scale(2000, 1000, h, v);
        EXPECT_NEAR(h, c.horizontal, 1e-9) << c.mode;
        EXPECT_NEAR(v, c.vertical, 1e-9) << c.mode;
    }
}

TEST_F(PrintComposition, APdfOfThreeFramesHasThreePagesShowingTheFrames)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    // A4 proportions; the last frame is landscape and is turned onto the portrait page.
    importFrames({{70, 99}, {70, 99}, {99, 70}});
    const std::string file = folder + "/out/three.pdf";
    const auto pdf = pdfCommand(folder + "/out/three");
    pdf->getPageFormat()->setValue("A4 (210 x 297 mm)");
    pdf->getScaleType()->setValue("Stretch to Page");
    const auto runTask = task(pdf);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    EXPECT_EQ(pdf->getOutputFile()->getValue(), file) << "the extension is added";
    EXPECT_EQ(runTask->getProgressIndicator()->getMax(), 3);
    EXPECT_EQ(runTask->getProgressIndicator()->getValue(), 3);
    EXPECT_FALSE(pdf->getPrinter()) << "the next run makes a new printer";

    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.pages, 3);
    ASSERT_EQ(info.sizes.size(), 3u);
    for (const auto& size : info.sizes) {
        EXPECT_NEAR(size.first, 595.28, 0.5);
        EXPECT_NEAR(size.second, 841.89, 0.5);
    }
    // Each page shows its picture as it was imported, filling the page.
    EXPECT_TRUE(looksLike(pdfPage(file, 1, 70, 99), frames[0]));
    EXPECT_TRUE(looksLike(pdfPage(file, 2, 70, 99), composedFrame(1)));
    EXPECT_FALSE(looksLike(pdfPage(file, 2, 70, 99), composedFrame(0))) << "each page its own frame";
    // Turned a quarter anticlockwise: the frame's top edge runs up the page's left side.
    EXPECT_TRUE(looksLike(pdfPage(file, 3, 70, 99), frames[2].transformed(QTransform().rotate(270))));
}

TEST_F(PrintComposition, AFittedFrameIsCentredOnThePageAndTurnedOnlyWhenAskedTo)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    importFrames({{99, 70}});
    const QImage composed = composedFrame(0);
    struct Case
    {
        bool rotate;
        QImage page;
    };
    // Upright: the frame's width across the page, centred between white bands above and below.
    QImage upright(70, 99, QImage::Format_RGB32);
    upright.fill(Qt::white);
    const double height = 70.0 * 70.0 / 99.0;
    QPainter(&upright).drawImage(QRectF(0, (99.0 - height) / 2.0, 70.0, height), composed);
    const Case cases[] = {{false, upright}, {true, composed.transformed(QTransform().rotate(270))}};
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = folder + "/out/fitted" + std::to_string(++n) + ".pdf";
        const auto pdf = pdfCommand(file);
        pdf->getPageFormat()->setValue("A4 (210 x 297 mm)");
        pdf->getAutoRotate()->setValue(c.rotate);
        const auto runTask = task(pdf);
        ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
        EXPECT_TRUE(looksLike(pdfPage(file, 1, 70, 99), c.page)) << "turned " << c.rotate;
    }
}

TEST_F(PrintComposition, PrintingACompositionWithoutFramesSucceedsWithoutADialog)
{
    const auto print = command<CPrintImageComposition>();
    DialogAnswer unseen(true);
    const auto runTask = task(print);
    EXPECT_TRUE(execute(print, runTask));
    QApplication::processEvents();
    EXPECT_FALSE(unseen.shown());
    EXPECT_FALSE(runTask->hasMessages());
    EXPECT_EQ(runTask->getProgressIndicator()->getValue(), runTask->getProgressIndicator()->getMax());

    // The export has no file to write then, and says so.
    const auto pdf = pdfCommand(folder + "/out/empty.pdf");
    const auto pdfTask = task(pdf);
    EXPECT_FALSE(execute(pdf, pdfTask));
    EXPECT_TRUE(pdfTask->hasErrors());
    EXPECT_TRUE(filesIn(folder + "/out").empty());
}

TEST_F(PrintComposition, AnObjectOfThePaintingPassDrawsStraightOntoThePage)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    importFrames({{70, 99}});
    // Composed without the object: it draws only in the painting pass, through the page's painter.
    QImage expected = composedFrame(0);
    const auto box = PaintTest::OTestPaintBox::Create();
    box->place(35, 50, 20, 20);
    box->overlayColour = QColor(0, 0, 255);
    box->getOverlay()->setValue(true);
    const auto document = project.assembly->getDocument(0);
    ASSERT_TRUE(document->getOperationSequence()->addOperation(box));
    QPainter(&expected).fillRect(QRectF(25, 40, 20, 20), QColor(0, 0, 255));

    const std::string file = folder + "/out/painted.pdf";
    const auto pdf = pdfCommand(file);
    pdf->getPageFormat()->setValue("A4 (210 x 297 mm)");
    pdf->getScaleType()->setValue("Stretch to Page");
    const auto runTask = task(pdf);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    // The pages are painted from a snapshot of the composition: the project's own object is never run.
    EXPECT_EQ(box->contentCalls.load(), 0);
    EXPECT_TRUE(looksLike(pdfPage(file, 1, 70, 99), expected));
}

TEST_F(PrintComposition, AShapeFileThatIsRefusedIsToldOnceByTheExportThatDrawsIt)
{
    // Every page draws a shape whose file holds an element of a number beyond the range of numbers beside
    // one that is drawn: the export is made, and says once what was left out of which file.
    importFrames({{60, 40}, {60, 40}});
    const std::string shape = folder + "/in/refused.svg";
    ASSERT_TRUE(PaintTest::writeText(shape, "<svg><path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/>"
                                            "<path d='M0 0 H10 V10 H0 Z'/></svg>"));
    for (uint64_t i = 0; i < 2; ++i) {
        const auto object = PaintTest::placed<NImage::OImageShapeFile>(30, 20, 20, 20);
        object->getShapeFile()->setValue(shape);
        ASSERT_TRUE(project.assembly->getDocument(i)->getOperationSequence()->addOperation(object));
    }
    const std::string file = folder + "/out/refused.pdf";
    const auto pdf = pdfCommand(file);
    const auto runTask = task(pdf);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    EXPECT_TRUE(runTask->getErrorsValue().empty()) << errorsOf(runTask);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(
        runTask->getWarningsValue(),
        (std::vector<std::string>{
            "\"" + shape + "\": SVG handling error : \"a coordinate is out of the range of numbers\""}));
}

TEST_F(PrintComposition, ThePageFormatOrTheCustomSizeGivesThePaper)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    importFrames({{20, 20}});
    constexpr double pt = 72.0 / 25.4;
    struct Case
    {
        const char* format;
        NCore::Point2D custom;
        double width;
        double height;
    };
    const Case cases[] = {
        {nullptr, {}, 176, 250},
        {"Ledger (431.8 x 279.4 mm)", {}, 431.8, 279.4},
        {"Legal (8.5 x 14 in., 215.9 x 355.6 mm)", {}, 215.9, 355.6},
        {"S12R Photo (305 x 457 mm)", {}, 305, 457},
        {"Custom Page Size", {100, 150}, 100, 150},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = folder + "/out/format" + std::to_string(++n) + ".pdf";
        const auto pdf = pdfCommand(file);
        if (n == 1) {
            EXPECT_EQ(pdf->getPageFormat()->getValue(), "B5 (176 x 250 mm)");
            EXPECT_FALSE(pdf->getCustomPageSize()->getIsEnabledValue());
            EXPECT_EQ(pdf->getCustomPageSize()->getValue(), (NCore::Point2D{210, 297}));
        }
        if (c.format) {
            pdf->getPageFormat()->setValue(c.format);
            EXPECT_TRUE(pdf->parameterChanged(pdf->getPageFormat(), nullptr));
        }
        if (c.custom.x > 0) {
            EXPECT_TRUE(pdf->getCustomPageSize()->getIsEnabledValue());
            pdf->getCustomPageSize()->setValue(c.custom);
        }
        const auto runTask = task(pdf);
        ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
        const PdfInfo info = pdfInfo(file);
        ASSERT_EQ(info.sizes.size(), 1u) << c.width;
        EXPECT_NEAR(info.sizes[0].first, c.width * pt, 0.6) << c.width;
        EXPECT_NEAR(info.sizes[0].second, c.height * pt, 0.6) << c.height;
    }
    // A custom size of no area is no paper: nothing is written.
    {
        const std::string file = folder + "/out/nothing.pdf";
        const auto pdf = pdfCommand(file);
        pdf->getPageFormat()->setValue("Custom Page Size");
        (void)pdf->parameterChanged(pdf->getPageFormat(), nullptr);
        pdf->getCustomPageSize()->setValue(NCore::Point2D{0, 150});
        const auto runTask = task(pdf);
        EXPECT_FALSE(execute(pdf, runTask));
        EXPECT_EQ(errorsOf(runTask), "The page size 0.0 x 150.0 mm is not a size of paper.|");
        EXPECT_FALSE(fs::exists(file));
    }
    // Margins wider than the paper leave nothing to print on.
    {
        const std::string file = folder + "/out/margins.pdf";
        const auto pdf = pdfCommand(file);
        pdf->getPageFormat()->setValue("A7 (74 x 105 mm)");
        (void)pdf->parameterChanged(pdf->getPageFormat(), nullptr);
        pdf->getMargins()->setValue(NCore::Rectangle{40, 10, 40, 10});
        const auto runTask = task(pdf);
        EXPECT_FALSE(execute(pdf, runTask));
        EXPECT_EQ(errorsOf(runTask), "The margins leave no room on the paper to print on.|");
        EXPECT_FALSE(fs::exists(file));
        pdf->getMargins()->setValue(NCore::Rectangle{0, 0, 0, 0});
    }
    // A named format shows its size in the disabled custom size, from which a custom size starts.
    const auto pdf = command<CPrintFileImageComposition>();
    pdf->getPageFormat()->setValue("A5 (148 x 210 mm)");
    EXPECT_TRUE(pdf->parameterChanged(pdf->getPageFormat(), nullptr));
    EXPECT_EQ(pdf->getCustomPageSize()->getValue(), (NCore::Point2D{148, 210}));
    pdf->getPageFormat()->setValue("Custom Page Size");
    EXPECT_TRUE(pdf->parameterChanged(pdf->getPageFormat(), nullptr));
    EXPECT_EQ(pdf->getCustomPageSize()->getValue(), (NCore::Point2D{148, 210}));
    EXPECT_EQ(CPrintFileImageComposition::getPageFormatNames()->getItemCount(), 44u);
}

TEST_F(PrintComposition, TheOutputPathGetsThePdfExtensionOrIsRefused)
{
    EXPECT_EQ(CPrintFileImageComposition::withPdfExtension("/a.b/report"), "/a.b/report.pdf");
    for (const char* name : {"/d/out.pdf", "/d/out.PDF", "/d/out.txt", "/d/out"})
        EXPECT_EQ(CPrintFileImageComposition::withPdfExtension(name), "/d/out.pdf") << name;

    importFrames({{8, 8}});
    for (const std::string& path : {std::string(), std::string("C:\\Users\\x\\out.pdf")}) {
        const auto pdf = pdfCommand(path);
        const auto runTask = task(pdf);
        EXPECT_FALSE(execute(pdf, runTask)) << path;
        EXPECT_EQ(runTask->getErrorsValue(),
                  std::vector<std::string>{"Please provide a valid output file path."});
    }
    EXPECT_TRUE(filesIn(folder + "/out").empty());

    // Folders that are not there yet are made.
    const auto pdf = pdfCommand(folder + "/out/new/deeper/made.txt");
    const auto runTask = task(pdf);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    EXPECT_TRUE(fs::is_regular_file(folder + "/out/new/deeper/made.pdf"));
    EXPECT_EQ(filesIn(folder + "/out/new/deeper"), std::vector<std::string>{"made.pdf"});
}

TEST_F(PrintComposition, AFailedExportLeavesTheFileThatWasThere)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    importFrames({{8, 8}, {8, 8}, {8, 8}});
    const std::string file = folder + "/out/kept.pdf";
    {
        std::ofstream(file) << "the old file";
    }
    struct Case
    {
        uint64_t kind;
        NCore::Point2D range;
        const char* error;
    };
    const Case cases[] = {
        {1, {0, 0}, "No composition frame is selected to print."},
        {2, {3, 2}, "The pages to print select no page"},
        {2, {0, 0}, "The pages to print select no page"},
    };
    for (const auto& c : cases) {
        const auto pdf = pdfCommand(file);
        pdf->getPageRangeType()->setCurrentIndex(c.kind);
        (void)pdf->parameterChanged(pdf->getPageRangeType(), nullptr);
        pdf->getPageRange()->setValue(c.range);
        const auto runTask = task(pdf);
        EXPECT_FALSE(execute(pdf, runTask)) << c.error;
        EXPECT_NE(errorsOf(runTask).find(c.error), std::string::npos) << errorsOf(runTask);
        EXPECT_EQ(readFile(file), "the old file") << c.error;
        EXPECT_EQ(filesIn(folder + "/out"), std::vector<std::string>{"kept.pdf"})
            << "no temporary file is left";
    }
    // A folder where the file should be cannot be replaced; a good run replaces the file whole.
    fs::create_directories(folder + "/out/taken.pdf");
    const auto blocked = pdfCommand(folder + "/out/taken.pdf");
    blocked->getPageRangeType()->setCurrentIndex(0);
    const auto blockedTask = task(blocked);
    EXPECT_FALSE(execute(blocked, blockedTask));
    EXPECT_NE(errorsOf(blockedTask).find("Could not write to " + folder + "/out/taken.pdf."),
              std::string::npos)
        << errorsOf(blockedTask);

    const auto pdf = pdfCommand(file);
    pdf->getPageRangeType()->setCurrentIndex(0);
    const auto runTask = task(pdf);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    EXPECT_EQ(pdfInfo(file).pages, 3);
    EXPECT_EQ(filesIn(folder + "/out"), (std::vector<std::string>{"kept.pdf", "taken.pdf"}));
}

TEST_F(PrintComposition, ThePrintCommandPrintsOnlyWhenItsDialogIsAccepted)
{
    importFrames({{70, 99}, {70, 99}, {70, 99}});
    const auto print = command<CPrintImageComposition>();
    EXPECT_EQ(command<CPrintImageComposition>(), print) << "the composition keeps its command";
    // A printer that writes a PDF file stands in for the system's printer.
    const std::string file = folder + "/out/printed.pdf";
    QPrinter* printer = print->ensurePrinter();
    printer->setOutputFileName(QString::fromStdString(file));

    {
        DialogAnswer cancel(false);
        const auto runTask = task(print);
        EXPECT_FALSE(execute(print, runTask));
        EXPECT_TRUE(cancel.shown());
        EXPECT_FALSE(runTask->hasErrors());
        EXPECT_FALSE(fs::exists(file)) << "a cancelled dialog prints nothing";
    }
    {
        DialogAnswer accept(true);
        const auto runTask = task(print);
        ASSERT_TRUE(execute(print, runTask)) << errorsOf(runTask);
        EXPECT_TRUE(accept.shown());
        EXPECT_EQ(print->getPrinter(), printer) << "the command keeps its printer";
        if (havePopplerTools())
            EXPECT_EQ(pdfInfo(file).pages, 3);
        else
            EXPECT_TRUE(fs::exists(file));
    }
    {
        // Pages that select nothing: no dialog, a message.
        print->getPageRangeType()->setCurrentIndex(2);
        (void)print->parameterChanged(print->getPageRangeType(), nullptr);
        print->getPageRange()->setValue(NCore::Point2D{3, 2});
        DialogAnswer unseen(true);
        const auto runTask = task(print);
        EXPECT_FALSE(execute(print, runTask));
        EXPECT_TRUE(runTask->hasErrors());
        QApplication::processEvents();
        EXPECT_FALSE(unseen.shown());
    }
}

TEST_F(PrintComposition, ACopyOfACommandNeverSharesItsPrinter)
{
    importFrames({{8, 8}});
    const auto print = command<CPrintImageComposition>();
    QPrinter* printer = print->ensurePrinter();
    printer->setDocName("kept");
    {
        // Copied as the object model copies (copyStruct, copyPrivate), without initializing it again.
        const auto copy = std::make_shared<CPrintImageComposition>(*print);
        EXPECT_FALSE(copy->getPrinter());
        EXPECT_EQ(copy->getSelectedPrinter(), print->getSelectedPrinter()) << "the parameters are shared";
        QPrinter* own = copy->ensurePrinter();
        EXPECT_NE(own, printer);
        copy->releasePrinter();
    }
    EXPECT_EQ(print->getPrinter(), printer);
    EXPECT_EQ(printer->docName(), "kept");

    // The pages chosen to print are not written with the print command; the export keeps them.
    const auto printType = CPrintImageComposition::Class();
    const auto pdfType = CPrintFileImageComposition::Class();
    for (const char* field : {"PageRangeType", "PageRange"}) {
        EXPECT_FALSE(printType->getFieldDef(field)->isSerializable()) << field;
        EXPECT_TRUE(pdfType->getFieldDef(field)->isSerializable()) << field;
    }
    EXPECT_TRUE(CAbstractPrintImageComposition::Class()->isAbstract());
    EXPECT_FALSE(MObjectFactory::Singleton()->createCommand(
        project.composition, CAbstractPrintImageComposition::Class(), project.model));
}

// A small composition exported and printed: a portrait frame, a landscape frame turned onto the page, a
// frame with an object of the painting pass; margins for the export, the page filled for the print. The
// pages, as pdftoppm renders them, are the reference pages pixel for pixel.
TEST_F(PrintComposition, ThePagesExportedAndPrintedAreTheReferencePages)
{
    if (!havePopplerTools())
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    importFrames({{70, 99}, {99, 70}, {70, 99}});
    const auto box = PaintTest::OTestPaintBox::Create();
    box->place(35, 50, 20, 20);
    box->overlayColour = QColor(0, 0, 255);
    box->getOverlay()->setValue(true);
    ASSERT_TRUE(project.assembly->getDocument(2)->getOperationSequence()->addOperation(box));
    const std::string out = folder + "/out";
    {
        const auto pdf = pdfCommand(out + "/export.pdf");
        const auto runTask = task(pdf);
        pdf->getPageFormat()->setValue("A6 (105 x 148 mm)");
        pdf->getMargins()->setValue(NCore::Rectangle{5, 8, 5, 8});
        ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    }
    {
        const auto print = command<CPrintImageComposition>();
        print->getScaleType()->setValue("Fill Page");
        QPrinter* printer = print->ensurePrinter();
        printer->setOutputFileName(QString::fromStdString(out + "/print.pdf"));
        printer->setPageSize(QPageSize(QPageSize::A6));
        DialogAnswer accept(true);
        const auto runTask = task(print);
        ASSERT_TRUE(execute(print, runTask)) << errorsOf(runTask);
    }
    for (const std::string name : {"export", "print"}) {
        EXPECT_EQ(pdfInfo(out + "/" + name + ".pdf").pages, 3) << name;
        (void)run("pdftoppm -r 40 -png '" + out + "/" + name + ".pdf' '" + out + "/" + name + "'");
        for (int page = 1; page <= 3; ++page) {
            const std::string file = name + "-" + std::to_string(page) + ".png";
            EXPECT_TRUE(
                samePicture(QImage(QString::fromStdString(out + "/" + file)),
                            QImage(QString::fromStdString(std::string(ZAVREK_PRINT_PAGES_DIR) + "/" + file))))
                << file;
        }
    }
}

// The export returns at once and prints its pages in the background, telling them on the task's
// indicator; the run's abort (the Cancel of its progress window) stops it between two pages: the file that
// was there stays whole, none is made where there was none, and no temporary file is left.
TEST_F(PrintComposition, AnExportShowsItsProgressAndACancelLeavesTheFileAsItWas)
{
    importFrames({{40, 30}, {40, 30}, {40, 30}, {40, 30}});
    for (uint64_t i = 0; i < 4; ++i)
        ASSERT_TRUE(project.assembly->getDocument(i)->getOperationSequence()->addOperation(
            PaintTest::OTestHold::Create()));
    struct Case
    {
        const char* name;
        const char* before;
    };
    const Case cases[] = {{"new.pdf", nullptr}, {"kept.pdf", "the old file"}};
    std::vector<std::string> present;
    for (const auto& c : cases) {
        const std::string file = folder + "/out/" + c.name;
        if (c.before) {
            std::ofstream(file) << c.before;
            present.push_back(c.name);
        }
        PaintTest::OTestHold::reset();
        const auto pdf = pdfCommand(file);
        const auto runTask = task(pdf);
        const auto log = ProgressLog::Create();
        runTask->getProgressIndicator()->addProgressMonitor(log);
        ASSERT_TRUE(pdf->validate(runTask) && pdf->execute(runTask)) << errorsOf(runTask);
        // The first page is printed, the second held while its frame is composed.
        ASSERT_TRUE(waitFor([] { return PaintTest::OTestHold::entered.load() >= 2; })) << c.name;
        EXPECT_TRUE(pdf->isPrinting());
        EXPECT_EQ(runTask->getProgressIndicator()->getMax(), 4);
        EXPECT_EQ(runTask->getProgressIndicator()->getValue(), 1);
        EXPECT_EQ(filesIn(folder + "/out").size(), present.size() + 1) << "the pages go to a temporary file";

        const auto controller = runTask->getProcessController();
        ASSERT_TRUE(controller && controller->abort());
        ASSERT_TRUE(waitFor(
            [&] { return controller->getLastFetchedControl().code == NProcess::TaskControl::Abort; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PaintTest::OTestHold::released = true;
        ASSERT_TRUE(waitUntilPrinted(pdf));
        ASSERT_TRUE(waitFor([&] { return log->aborted.load() == 1; }));
        EXPECT_EQ(log->completed.load(), 0);
        EXPECT_EQ(PaintTest::OTestHold::entered.load(), 2) << "no page is composed after the cancel";
        EXPECT_FALSE(runTask->hasErrors()) << errorsOf(runTask);
        if (c.before) {
            EXPECT_EQ(readFile(file), c.before);
        }
        EXPECT_EQ(filesIn(folder + "/out"), present) << c.name;
    }
    // A run that is let go prints every page and replaces the file whole.
    PaintTest::OTestHold::reset();
    PaintTest::OTestHold::released = true;
    const std::string file = folder + "/out/kept.pdf";
    const auto pdf = pdfCommand(file);
    const auto runTask = task(pdf);
    const auto log = ProgressLog::Create();
    runTask->getProgressIndicator()->addProgressMonitor(log);
    ASSERT_TRUE(execute(pdf, runTask)) << errorsOf(runTask);
    ASSERT_TRUE(waitFor([&] { return log->completed.load() == 1; }));
    EXPECT_EQ(runTask->getProgressIndicator()->getValue(), 4);
    if (havePopplerTools()) {
        EXPECT_EQ(pdfInfo(file).pages, 4);
    }
    EXPECT_EQ(filesIn(folder + "/out"), std::vector<std::string>{"kept.pdf"});
}

// While a run prints, the command starts no second one: the second is refused with a message and its
// progress ended, and the first goes on.
TEST_F(PrintComposition, ASecondRunIsRefusedWhileTheFirstPrints)
{
    importFrames({{40, 30}, {40, 30}});
    for (uint64_t i = 0; i < 2; ++i)
        ASSERT_TRUE(project.assembly->getDocument(i)->getOperationSequence()->addOperation(
            PaintTest::OTestHold::Create()));
    PaintTest::OTestHold::reset();
    const std::string file = folder + "/out/first.pdf";
    const auto pdf = pdfCommand(file);
    const auto runTask = task(pdf);
    ASSERT_TRUE(pdf->validate(runTask) && pdf->execute(runTask)) << errorsOf(runTask);
    ASSERT_TRUE(waitFor([] { return PaintTest::OTestHold::entered.load() >= 2; }));

    const auto second = task(pdf);
    const auto log = ProgressLog::Create();
    second->getProgressIndicator()->addProgressMonitor(log);
    EXPECT_FALSE(pdf->execute(second));
    EXPECT_EQ(errorsOf(second), "The pages of this composition are still being printed.|");
    EXPECT_EQ(log->aborted.load(), 1);

    PaintTest::OTestHold::released = true;
    ASSERT_TRUE(waitUntilPrinted(pdf));
    EXPECT_FALSE(runTask->hasErrors()) << errorsOf(runTask);
    EXPECT_TRUE(fs::is_regular_file(file));
}

// Without a printer of the system the lists of printers are not empty: the command's and the print
// dialog's offer printing into a PDF file, chosen at once, with a file named after the project in the
// documents folder; Print writes it.
TEST_F(PrintComposition, WithoutAPrinterTheDialogOffersPrintToFileAtOnce)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this system has printers";
    importFrames({{70, 99}, {70, 99}});
    project.model->setNameValue("Holiday");
    const auto print = command<CPrintImageComposition>();
    const auto printers = print->getSelectedPrinter();
    ASSERT_EQ(printers->getItemCount(), 1u);
    EXPECT_EQ(printers->getValue(), CPrintImageComposition::PrintToFileName);
    const std::string expected =
        NCore::File::absolutePath(NProcess::ApplicationServices::current()->getDocumentsDir(), "Holiday.pdf");
    int entries = -1;
    QString chosen;
    QString offered;
    DialogAnswer accept(true, [&](QPrintDialog& dialog) {
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"))) {
            entries = printers->count();
            chosen = printers->currentText();
        }
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            offered = name->text();
    });
    const auto runTask = task(print);
    ASSERT_TRUE(execute(print, runTask)) << errorsOf(runTask);
    ASSERT_TRUE(accept.shown());
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(chosen.toStdString(), "Print to File (PDF)");
    EXPECT_EQ(offered.toStdString(), expected);
    EXPECT_TRUE(fs::is_regular_file(expected));
    if (havePopplerTools()) {
        EXPECT_EQ(pdfInfo(expected).pages, 2);
    }
    EXPECT_EQ(print->getPrinter()->outputFileName().toStdString(), expected)
        << "the kept printer names the user's file, not the temporary one";
    EXPECT_EQ(printers->getValue(), CPrintImageComposition::PrintToFileName);
}

// The folder and the page format of the export last started are offered to an export that has not been
// given them: another project's, in this run and, through the preferences file, in the next. What the user
// chose for an export stays, and a folder that is gone is not offered.
TEST_F(PrintComposition, TheExportOffersTheFolderAndPageFormatLastExported)
{
    importFrames({{8, 8}});
    const auto first = pdfCommand(folder + "/out/first.pdf");
    const auto firstTask = task(first);
    first->getPageFormat()->setValue(CPrintFileImageComposition::CustomPageSizeName);
    (void)first->parameterChanged(first->getPageFormat(), nullptr);
    first->getCustomPageSize()->setValue(NCore::Point2D{100, 150});
    ASSERT_TRUE(execute(first, firstTask)) << errorsOf(firstTask);

    // The export's command of a new project, as its dialog opens; the projects stay open.
    std::vector<ImageProject> projects;
    const auto opened = [&projects](const std::string& name,
                                    const std::function<void(CPrintFileImageComposition&)>& chosen =
                                        nullptr) {
        const ImageProject& other = projects.emplace_back(ImageProject::Create());
        other.model->setNameValue(name);
        const auto made = CPrintFileImageComposition::Cast(MObjectFactory::Singleton()->createCommand(
            other.composition, CPrintFileImageComposition::Class(), other.model));
        if (made && chosen)
            chosen(*made);
        if (made)
            (void)taskFor(made);
        return made;
    };
    const auto offeredIn = [](const CPrintFileImageComposition::Shared& pdf, const std::string& file,
                              const std::string& format) {
        EXPECT_EQ(pdf->getOutputFile()->getAbsoluteValue(), file);
        EXPECT_EQ(pdf->getPageFormat()->getValue(), format);
    };
    const auto next = opened("Second");
    ASSERT_TRUE(next);
    offeredIn(next, folder + "/out/Second.pdf", CPrintFileImageComposition::CustomPageSizeName);
    EXPECT_TRUE(next->getCustomPageSize()->getIsEnabledValue());
    EXPECT_EQ(next->getCustomPageSize()->getValue(), (NCore::Point2D{100, 150}));

    const auto own = opened("Own", [&](CPrintFileImageComposition& pdf) {
        pdf.getOutputFile()->setValue(folder + "/elsewhere/own.pdf");
        pdf.getPageFormat()->setValue("A3 (297 x 420 mm)");
    });
    offeredIn(own, folder + "/elsewhere/own.pdf", "A3 (297 x 420 mm)");

    // A dialog opened again after another export shows that export's settings, unless it was changed
    // or its export ran.
    fs::create_directories(folder + "/later");
    NCommand::CommandPreferences::rememberText(*first, "OutputDir", folder + "/later");
    NCommand::CommandPreferences::rememberText(*first, "PageFormat", "A4 (210 x 297 mm)");
    (void)taskFor(next);
    offeredIn(next, folder + "/later/Second.pdf", "A4 (210 x 297 mm)");
    (void)taskFor(own);
    offeredIn(own, folder + "/elsewhere/own.pdf", "A3 (297 x 420 mm)");
    (void)taskFor(first);
    offeredIn(first, folder + "/out/first.pdf", CPrintFileImageComposition::CustomPageSizeName);
    NCommand::CommandPreferences::rememberText(*first, "OutputDir", folder + "/out");
    NCommand::CommandPreferences::rememberText(*first, "PageFormat",
                                               CPrintFileImageComposition::CustomPageSizeName);

    // The next run of the program reads the preferences this one wrote when it ended.
    const auto preferences = NProcess::ApplicationServices::current()->getPreferences();
    const std::string saved = folder + "/Preferences.qor";
    ASSERT_TRUE(MPreferenceManager::save(saved, preferences));
    preferences->setPreferences(MPreferenceMap::Create());
    offeredIn(opened("Fresh"), "", "B5 (176 x 250 mm)");
    const auto read = MPreferenceManager::load(saved);
    ASSERT_TRUE(read);
    preferences->setPreferences(read->getPreferences());
    offeredIn(opened("Later"), folder + "/out/Later.pdf", CPrintFileImageComposition::CustomPageSizeName);

    NCommand::CommandPreferences::rememberText(*first, "OutputDir", folder + "/gone");
    offeredIn(opened("Gone"), "", CPrintFileImageComposition::CustomPageSizeName);
}

} // namespace
