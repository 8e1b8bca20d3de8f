// Preview latency of the canvas: from a parameter change to the new picture on the drawable surface, for a
// 24-megapixel JPEG shown in a 1920 by 1080 viewer, the image core plug-ins loaded from an installation.
// Prints the median and the worst of 100 changes, and how long a burst of 50 changes takes until the last
// one shows.

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "EventLoopWaits.h"
#include "InstalledImagePlugins.h"
#include "Media/MMediaDocumentAssembly.h"
#include "Model/MCompositionFrame.h"
#include "PluginInstallation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "TestPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

using namespace NReflection;

using EventLoopWaits::settleFor;
using EventLoopWaits::waitUntil;

namespace {

// Returns 1 so that main can print its reason and give up in one return statement. The reason goes
// to stderr, which leaves stdout to the figures.
int fail(const char* what)
{
    std::fprintf(stderr, "preview latency: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform while it is constructed, so the variable has to be set
    // before that. A value from the caller's environment is kept, for instance to run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // On Unix, QApplication takes over the locale of the environment, so the numeric one is put
    // back after it: decimals are then printed and parsed with a point.
    std::setlocale(LC_NUMERIC, "C");
    // With line buffering each figure is out as soon as its line ends, even into a pipe, and
    // stands when a later wait fails.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const PluginInstallation::ScratchHome home;
    const std::string folder = home.folder();
    if (!InstalledImagePlugins::loadFromInstallation(
            folder, "PREVIEWBENCH",
            {ZAVREK_IMGCORE_MODEL_LIBRARY, ZAVREK_IMGCORE_PROCESS_LIBRARY, ZAVREK_IMGCORE_UI_LIBRARY},
            [] { return CoreUi::WObjectFactory::Singleton()->defineTypes(nullptr); }))
        return fail("the plug-ins did not load");
    const std::string picture = folder + "Large.jpg";
    // A slanted ramp that wraps at 256, shifted by 70 from channel to channel. At x 700, y 500 in
    // channel 1 the sample is 100 + 100 + 70 = 270, stored as 14.
    if (!ZavrekTest::writeJpeg(
            picture, 6000, 4000, ZavrekTest::JpegColours::Rgb,
            [](unsigned x, unsigned y, unsigned c) { return (x / 7 + y / 5 + c * 70) % 256; }))
        return fail("no picture");
    InstalledImagePlugins::ImageDocumentProject project;
    if (!InstalledImagePlugins::ImageDocumentProject::import(picture, project))
        return fail("no import");
    // The document's transform is its canvas size; the preview scales the picture to its resolution.
    auto transforms = NProcess::MOperationSequence::Cast(
        std::dynamic_pointer_cast<MCompound>(project.document)->getField("TransformOperations"));
    auto frame = NModel::MCompositionFrame::Create(project.composition, 0, true);
    auto selection = CoreUi::WSelectionManager::Create();
    selection->setModel(project.model);
    // A model without a context of its own gets a new one here, because the frame and the document
    // are added to the selection's context next.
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
    // The clock starts before the viewer gets its frame, as binding the frame is what sets off the
    // first rendering.
    QElapsedTimer first;
    first.start();
    viewer->getWidget()->setDataObject(frame);
    // Automatic resolution: the longer side at 1200 pixels.
    if (!waitUntil([&] { return surface->getImage() != nullptr; }, 120000))
        return fail("no first picture");
    std::printf("first picture: %lld ms, %d x %d at resolution %d%%\n",
                static_cast<long long>(first.elapsed()), surface->getImage()->width(),
                surface->getImage()->height(), surface->getResolution());
    std::printf("transforms:");
    // Without transforms the loop ends at once and the line holds just its heading.
    for (uint64_t i = 0; transforms && i < transforms->getOperationCount(); ++i)
        std::printf(" %s", transforms->getOperation(i)->getType()->getNameValue().c_str());
    std::printf("\n");

    const auto size = project.canvasSizeParameter(frame);
    const auto operation = project.canvasSize();
    if (!size || !operation)
        return fail("no canvas size");
    const auto context = NProcess::MOperationContext::Create(
        operation, frame->getDocumentFrame(project.document), nullptr, nullptr);
    auto* transactions = MTransactionManager::Singleton().get();
    // Sets the width and tells the operation of it within one transaction; begin and end must be
    // given the same number. The height stays at 4000, so two changes differ in their width alone.
    const auto change = [&](double width) {
        (void)transactions->beginTransaction(project.model, 4711);
        size->setAbsoluteValue({width, 4000.0});
        (void)operation->parameterChanged(size, context);
        (void)transactions->endTransaction(project.model, 4711);
    };
    // A picture put on the surface changes its scene: the pictures are counted so.
    int pictures = 0;
    // Qt emits this signal once control is back in the event loop and may merge several scene
    // changes into one. The counter therefore moves while a wait runs the loop, and it counts
    // updates of the scene.
    QObject::connect(surface->scene(), &QGraphicsScene::changed, [&] { ++pictures; });
    // Updates still due from the first picture are let through here; otherwise one of them could
    // end the wait for the first timed change.
    settleFor(500);
    // The issue asks for 100 changes; ZAVREK_PREVIEW_CHANGES asks for fewer (a debug build takes seconds
    // each).
    const int kChanges = std::max(1, qEnvironmentVariableIntValue("ZAVREK_PREVIEW_CHANGES") > 0
                                         ? qEnvironmentVariableIntValue("ZAVREK_PREVIEW_CHANGES")
                                         : 100);
    // Holds milliseconds, one entry for each change that showed. At least one change is made, so
    // the median, front and back below have an element to read.
    std::vector<double> latencies;
    for (int i = 1; i <= kChanges; ++i) {
        // Read before the change is made, so an update that arrives early is still seen as a
        // difference.
        const int before = pictures;
        QElapsedTimer clock;
        clock.start();
        // Each round sets a width not used before: 6010, 6020 and so on, up to 7000 after 100
        // changes.
        change(6000.0 + 10.0 * i);
        if (!waitUntil([&] { return pictures != before; }, 60000))
            return fail("a change did not show");
        // Nanoseconds divided by 1e6 keep the fraction of a millisecond that elapsed() would cut
        // off.
        latencies.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // This pause lies outside the measured time. It takes in late updates of this change,
        // which would otherwise be counted as the answer to the next one.
        settleFor(50);
    }
    // The median and the extremes are read by position, so the order matters. For 100 values the
    // median is the one at index 50, the upper of the two in the middle.
    std::sort(latencies.begin(), latencies.end());
    std::printf("change to picture, %d changes: median %.1f ms, worst %.1f ms, best %.1f ms\n", kChanges,
                latencies[latencies.size() / 2], latencies.back(), latencies.front());

    // A burst: only the latest request is rendered to the end, so few pictures show; the last shown is
    // the last change's.
    settleFor(500);
    const int beforeBurst = pictures;
    QElapsedTimer burst;
    burst.start();
    // No change waits for its picture here: the loop handles events for about a millisecond and
    // goes on, so a new request can overtake a rendering that still runs. The widths go from 7010
    // to 7500.
    for (int i = 1; i <= 50; ++i) {
        change(7000.0 + 10.0 * i);
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // The time to make the requests, including the events handled between them.
    const double requested = static_cast<double>(burst.nsecsElapsed()) / 1e6;
    // Stays 0 when no picture comes after the last request, since the count to compare with is
    // taken after the burst.
    double lastShown = 0;
    QElapsedTimer quiet;
    quiet.start();
    int seen = pictures;
    // Nothing announces the last picture, so it is taken to be the one that 15 seconds of silence
    // follow. Each new picture restarts that period, and the silence itself is not part of the
    // printed time.
    while (quiet.elapsed() < 15000) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        if (pictures != seen) {
            seen = pictures;
            lastShown = static_cast<double>(burst.nsecsElapsed()) / 1e6;
            quiet.restart();
        }
    }
    std::printf("burst of 50 changes: made in %.1f ms, %d pictures shown, the last after %.1f ms\n",
                requested, pictures - beforeBurst, lastShown);
    // The widget has to go while the QApplication still exists, and it goes before the processes
    // are ended.
    delete viewer;
    NProcess::MProcess::terminateAllProcesses();
    return 0;
}
