// A 6000 x 4000 photograph on the canvas of the running program, seen at Original Size under the automatic
// resolution: the screen shows the photograph's own pixels, one screen pixel each, as sharp as they are
// (the variance of their Laplacian that of the photograph's pixels there); after a Brightness change, a pan
// by the view's width and the effects switched off and on again the pixels shown are brighter and as sharp.
// A picture of the screen at each step goes to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"
#include "ProgramObjects.h"

#include "CoreUi/UiDrawableSurface.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MDoubleParameter.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarneTest;
using NTarne::UiTarneModelWindow;

constexpr int kFieldsWidth = 6000;
constexpr int kFieldsHeight = 4000;

// Fields and hedges with a fine weave of furrows and a grain of a few levels, detail that a reduced
// picture loses.
QRgb fieldsPixel(int x, int y)
{
    const int grain = int((unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) % 23u);
    const int furrow = ((x / 3 + y / 2) % 4) < 2 ? 30 : 0;
    const int field = ((x / 700 + y / 500) % 3) * 25;
    return qRgb(std::min(255, 60 + field + furrow + grain), std::min(255, 110 + furrow + grain),
                std::min(255, 50 + field / 2 + grain));
}

// The variance of the Laplacian of the green channel over the rectangle of the picture.
double laplacianVariance(const QImage& picture, const QRect& area)
{
    double sum = 0.0;
    double squares = 0.0;
    int count = 0;
    for (int y = area.top() + 1; y < area.bottom(); ++y)
        for (int x = area.left() + 1; x < area.right(); ++x) {
            const auto g = [&](int u, int v) { return double(qGreen(picture.pixel(u, v))); };
            const double l = g(x - 1, y) + g(x + 1, y) + g(x, y - 1) + g(x, y + 1) - 4.0 * g(x, y);
            sum += l;
            squares += l * l;
            ++count;
        }
    return count > 1 ? squares / count - (sum / count) * (sum / count) : 0.0;
}

// The view's pixels over the newest detail against the reference picture's (the photograph's pixels, or
// what a change makes of them): the mean difference and the sharpness, on the largest rectangle of the
// view the detail covers.
struct Comparison
{
    bool compared = false;
    double meanDifference = 0.0;
    double shownSharpness = 0.0;
    double ownSharpness = 0.0;
};

Comparison compare(CoreUi::UiDrawableSurface* surface, const QImage& reference, const QString& shot)
{
    Comparison result;
    QRectF rect;
    float scale = 0.0f;
    if (!surface->getNewestDetail(&rect, &scale) || scale != 1.0f)
        return result;
    const QImage seen = surface->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    (void)seen.save(shotFolder() + "/" + shot);
    const float r = surface->getResolutionFactor();
    const QPointF corner = surface->viewportTransform().map(rect.topLeft());
    const QPoint offset(qRound(rect.x() / r) - qRound(corner.x()), qRound(rect.y() / r) - qRound(corner.y()));
    const QRect detail(qRound(rect.x() / r), qRound(rect.y() / r), qRound(rect.width() / r),
                       qRound(rect.height() / r));
    const QRect inDocument = QRect(seen.rect().translated(offset)).intersected(reference.rect());
    if (!detail.contains(inDocument))
        return result;
    if (inDocument.width() < 200 || inDocument.height() < 200)
        return result;
    const QRect onScreen = inDocument.translated(-offset);
    double difference = 0.0;
    for (int y = 0; y < onScreen.height(); ++y)
        for (int x = 0; x < onScreen.width(); ++x) {
            const QRgb a = seen.pixel(onScreen.left() + x, onScreen.top() + y);
            const QRgb b = reference.pixel(inDocument.left() + x, inDocument.top() + y);
            difference +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    result.compared = true;
    result.meanDifference = difference / (3.0 * onScreen.width() * onScreen.height());
    result.shownSharpness = laplacianVariance(seen, onScreen);
    result.ownSharpness = laplacianVariance(reference, inDocument);
    return result;
}

::testing::AssertionResult showsOwnPixels(const Comparison& c)
{
    if (!c.compared)
        return ::testing::AssertionFailure() << "no detail at full size covers the view";
    if (c.meanDifference > 2.0 || !(c.shownSharpness >= 0.95 * c.ownSharpness) ||
        !(c.shownSharpness <= 1.05 * c.ownSharpness))
        return ::testing::AssertionFailure() << "mean difference " << c.meanDifference << ", sharpness "
                                             << c.shownSharpness << " against " << c.ownSharpness;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ProgramOriginalSize, ThePhotographShowsItsOwnPixelsAtOriginalSizeUnderAuto)
{
    ProgramEnvironment environment;
    const std::string photo =
        environment.writePixels("fields.jpg", kFieldsWidth, kFieldsHeight, fieldsPixel, 95);
    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    const auto scenario = inShownWindow([&](UiTarneModelWindow* projectWindow, MainWindow* window) {
        ShownPicture imported;
        ASSERT_NO_FATAL_FAILURE(importAndShow(*answers, projectWindow, photo, QSize(1200, 800), &imported));
        const auto project = projectOf(projectWindow);
        ModelUi::UiDocumentAssemblyItem* tile = imported.tile;
        CoreUi::UiDrawableSurface* surface = imported.surface;
        ASSERT_TRUE(surface->isAutoResolution());
        // The photograph as the program decodes it is what the screen shows at full size; the file's decoding
        // by another decoder differs by a level here and there.
        const QImage own = QImage(QString::fromStdString(photo)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(own.size(), QSize(kFieldsWidth, kFieldsHeight));

        surface->getOriginalSizeAction()->trigger();
        ASSERT_TRUE(surface->isActualSizeMode());
        Comparison shown;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return showsOwnPixels(shown = compare(surface, own, "original-size-01-shown.png")); },
            60000))
            << showsOwnPixels(shown).message();
        // The picture of the whole frame stays at the automatic resolution.
        EXPECT_EQ(surface->getImageSize(), QSize(1200, 800));
        QTest::qWait(200);
        (void)saveShot(window, "original-size-01-window.png");

        // A Brightness change: the part shown renders again at full size, brighter and as sharp.
        const auto brightness =
            addedThroughPopup(tile, imported.document, "CImageModelItemAddFilter", "OImageBrightness");
        ASSERT_TRUE(brightness);
        ASSERT_TRUE(editObject(project, imported.document, brightness, [&] {
            const auto value = parameterOf<NProcess::MDoubleParameter>(brightness, "Brightness");
            if (value)
                value->setValue(10.0);
            return value != nullptr;
        }));
        // The view's pixels, once they are the photograph's changed by the Brightness, as sharp.
        const auto waitForChanged = [&](const char* shot) -> ::testing::AssertionResult {
            Comparison changed;
            if (QTest::qWaitFor(
                    [&] {
                        changed = compare(surface, own, QString::fromLatin1(shot));
                        return changed.compared && changed.meanDifference > 5.0 &&
                               changed.shownSharpness >= 0.95 * changed.ownSharpness;
                    },
                    60000))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << shot << ": mean difference " << changed.meanDifference << ", sharpness "
                   << changed.shownSharpness << " against " << changed.ownSharpness;
        };
        EXPECT_TRUE(waitForChanged("original-size-02-brighter.png"));

        // A pan by the view's width shows the pixels newly in view at full size, as sharp.
        QScrollBar* across = surface->horizontalScrollBar();
        across->setValue(across->value() + surface->viewport()->width());
        EXPECT_TRUE(waitForChanged("original-size-03-panned.png"));
        QTest::qWait(200);
        (void)saveShot(window, "original-size-03-window.png");

        // With the effects off the frame leaves the picture's layer out (it shows through its preview): no
        // detail shows over it.
        surface->getEffectsAction()->setChecked(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return surface->getDetailCount() == 0; }, 60000));
        surface->getEffectsAction()->setChecked(true);
        EXPECT_TRUE(waitForChanged("original-size-04-effects-on.png"));

        project->setModifiedValue(false);
        ASSERT_TRUE(quitThroughMenu(window));
    });
    EXPECT_TRUE(program.run(scenario));
}
