// A drag of an image object across the canvas of a 24-megapixel picture, as the mouse makes it: the
// picture's layer in a 1920 by 1080 viewer is pressed and moved in steps across the canvas, the image core
// plug-ins loaded from an installation. Prints the frames the canvas shows per second while the drag goes
// on, how long each pointer move takes to show, and the latency from the last move (the release that ends
// the gesture) to the rendered frame that shows the object at its new place.

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "EventLoopWaits.h"
#include "InstalledImagePlugins.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Model/MCompositionFrame.h"
#include "PaintCount.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <vector>

using namespace NReflection;

using EventLoopWaits::settleFor;
using EventLoopWaits::waitUntil;

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "canvas drag: %s\n", what);
    return 1;
}

void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(viewport->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ZavrekTest::ScratchFolder root;
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> env;
    for (const char* name : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        env.push_back(std::make_unique<ZavrekTest::ScopedEnv>(name, root.path()));
    env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_CONFIG_HOME", root / "config"));
    env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_CONFIG_DIRS", root / "etc"));
    const std::string folder = root.path() + "/";
    if (!InstalledImagePlugins::loadFromInstallation(
            folder, "CANVASDRAGBENCH",
            {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY, ZAVREK_IMGCORE_UI_LIBRARY},
            [] { return CoreUi::WObjectFactory::Singleton()->defineTypes(nullptr); }))
        return fail("the plug-ins did not load");
    const std::string picture = folder + "Large.jpg";
    if (!ZavrekTest::writeJpeg(
            picture, 6000, 4000, ZavrekTest::JpegColours::Rgb,
            [](unsigned x, unsigned y, unsigned c) { return (x / 7 + y / 5 + c * 70) % 256; }))
        return fail("no picture");
    InstalledImagePlugins::ImageDocumentProject project;
    if (!InstalledImagePlugins::ImageDocumentProject::import(picture, project))
        return fail("no import");
    auto frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
    auto selection = CoreUi::WSelectionManager::Create();
    selection->setModel(project.model);
    selection->setContext(project.model->getContext() ? project.model->getContext() : MContext::Create());
    (void)selection->getContext()->addContextItem(frame);
    (void)selection->getContext()->addContextItem(project.document);
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto type =
        factory->findWidgetType(frame, "UI.Widget", MObjectFactory::getClass("WImageModelItemViewer"));
    auto* viewer = qobject_cast<CoreUi::UiWidget*>(factory->instantiateWidget(type, nullptr, nullptr));
    if (!viewer)
        return fail("no viewer");
    viewer->setSelectionManager(selection);
    viewer->resize(1920, 1080);
    viewer->show();
    auto* surface = viewer->findChild<CoreUi::UiDrawableSurface*>();
    viewer->getWidget()->setDataObject(frame);
    if (!waitUntil([&] { return surface->getImage() != nullptr; }, 120000))
        return fail("no first picture");
    QWidget* object = nullptr;
    if (!waitUntil(
            [&] {
                for (QWidget* widget : surface->getWidgets())
                    if (widget->inherits("NImage::UiDrawableImageObject"))
                        object = widget;
                return object != nullptr;
            },
            10000))
        return fail("no image object on the canvas");
    QGraphicsProxyWidget* proxy = surface->findProxy(object);
    settleFor(500);
    const QImage* shown = surface->getImage();
    std::printf("canvas 6000 x 4000 shown at %d x %d (resolution %d%%, zoom %d%%), object %.0f x %.0f\n",
                shown->width(), shown->height(), surface->getResolution(), surface->getZoomScale(),
                proxy->size().width(), proxy->size().height());

    PaintCount counter;
    QWidget* viewport = surface->viewport();
    viewport->installEventFilter(&counter);
    // The drag: from the object's centre across a third of the canvas to the right, in steps of 4
    // screen pixels (ZAVREK_DRAG_STEPS of them; 150 by default).
    const int steps = qEnvironmentVariableIntValue("ZAVREK_DRAG_STEPS") > 0
                          ? qEnvironmentVariableIntValue("ZAVREK_DRAG_STEPS")
                          : 150;
    const QPointF centreInScene = proxy->mapToScene(proxy->rect().center());
    const QPoint start = surface->mapFromScene(centreInScene);
    const QPoint step(4, 0);
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // An object that is not selected yet follows the pointer only after a moment.
    settleFor(350);
    std::vector<double> moveToFrame;
    QElapsedTimer drag;
    drag.start();
    const int framesBefore = counter.paints;
    for (int i = 1; i <= steps; ++i) {
        const int before = counter.paints;
        QElapsedTimer move;
        move.start();
        sendMouse(viewport, QEvent::MouseMove, start + step * i, Qt::NoButton, Qt::LeftButton);
        if (!waitUntil([&] { return counter.paints != before; }, 10000))
            return fail("a move did not show");
        moveToFrame.push_back(static_cast<double>(move.nsecsElapsed()) / 1e6);
    }
    const double dragSeconds = static_cast<double>(drag.nsecsElapsed()) / 1e9;
    const int dragFrames = counter.paints - framesBefore;
    std::printf("drag of %d moves: %.1f frames per second (%d frames in %.2f s); move to its frame: median "
                "%.1f ms, worst %.1f ms\n",
                steps, dragFrames / dragSeconds, dragFrames, dragSeconds, median(moveToFrame),
                *std::max_element(moveToFrame.begin(), moveToFrame.end()));

    // The release ends the gesture and writes the position; the rendered frame then shows the object at
    // its new place: a point inside its old left edge, left of the new one, becomes transparent.
    const QRectF startRect(proxy->pos(), proxy->size());
    const QPointF movedBy = (surface->mapToScene(start + step * steps) - surface->mapToScene(start));
    const QPoint probe(int(startRect.left() + movedBy.x() / 2 + 0.5), int(startRect.center().y() + 0.5));
    const auto probeAlpha = [&] {
        const QImage* image = surface->getImage();
        return image && image->rect().contains(probe) ? qAlpha(image->pixel(probe)) : -1;
    };
    const int alphaBefore = probeAlpha();
    QElapsedTimer release;
    release.start();
    sendMouse(viewport, QEvent::MouseButtonRelease, start + step * steps, Qt::LeftButton, Qt::NoButton);
    const double releaseHandled = static_cast<double>(release.nsecsElapsed()) / 1e6;
    if (!waitUntil([&] { return probeAlpha() == 0; }, 60000))
        return fail("the rendered frame did not follow the object");
    const double rendered = static_cast<double>(release.nsecsElapsed()) / 1e6;
    const int framesAtRender = counter.paints;
    if (!waitUntil([&] { return counter.paints != framesAtRender; }, 5000))
        return fail("the rendered frame was not painted");
    const double painted = static_cast<double>(release.nsecsElapsed()) / 1e6;
    std::printf(
        "last move to its rendered picture: release handled in %.1f ms, frame rendered after %.1f ms, "
        "painted after %.1f ms (probe alpha %d before)\n",
        releaseHandled, rendered, painted, alphaBefore);
    viewport->removeEventFilter(&counter);
    delete viewer;
    NProcess::MProcess::terminateAllProcesses();
    return 0;
}
