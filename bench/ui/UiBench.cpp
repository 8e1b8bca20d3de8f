/*
 * Times the work a user interface does on its GUI thread: heartbeat ticks, widget lookup and
 * construction, showing a parameter list and a document table, dragging a curve knot, and
 * converting pixels for display. main prepares the Qt platform, a scratch home, the application
 * and the type registry before the benchmarks run, since they use the shared WObjectFactory and
 * real widgets. The types in UiBenchTypes are the models those widgets show. Benchmarks that build
 * a widget per iteration delete it again and flush deferred deletions with the timer paused, so
 * that leftovers don't weigh on the next iteration.
 */
#include "Command/MCommand.h"
#include "Controls/UiSplineWidget.h"
#include "CoreUi/UiThumbnail.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WThumbnail.h"
#include "CoreUi/WWidget.h"
#include "MediaUi/QImageConversion.h"
#include "Model/MApplication.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "ModelUi/UiDocumentComposition.h"
#include "ModelUi/WDocumentComposition.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MCubicSpline.h"
#include "Process/MCurveParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperation.h"
#include "Process/MPositionParameter.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTextParameter.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "ProcessUi/UiRunnableWidget.h"
#include "ProcessUi/WRunnableWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MString.h"
#include "ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace UiBenchTypes {

// The document of the composition benchmark and a thumbnail that takes its tile's size and paints
// nothing: the table's own cost, without the renders of a real product.
class BenchDocument : public NModel::MDocument
{
    ZAVREK_CLASS(BenchDocument, NModel::MDocument, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(BenchDocument, "MDocument", ZAVREK_NO_FIELDS)

class UiBenchThumbnail : public CoreUi::UiThumbnail
{
public:
    // The size is fixed to that of a tile, so the table's layout gets realistic dimensions
    // although nothing is drawn.
    UiBenchThumbnail()
    {
        setFixedSize(ModelUi::UiDocumentAssemblyItem::TileWidth, ModelUi::UiDocumentAssemblyItem::TileHeight);
    }
};

// Supplies a UiBenchThumbnail, a fresh one for each call, as the Qt side of a thumbnail.
class WBenchThumbnail : public CoreUi::WThumbnail
{
    ZAVREK_CLASS(WBenchThumbnail, CoreUi::WThumbnail, ZAVREK_NO_FIELDS)

protected:
    QObject* newQThumbnail() override { return new UiBenchThumbnail(); }
};

// The last argument ties this widget type to BenchDocument, the association by which a thumbnail
// for such a document can be found.
ZAVREK_DEFINE_CLASS(WBenchThumbnail, "WThumbnail", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(BenchDocument::Class());)

} // namespace UiBenchTypes

using namespace CoreUi;
using namespace NReflection;
using namespace NProcess;

namespace UiBenchTypes {

// The one list of fields, handed to both ZAVREK_CLASS and ZAVREK_DEFINE_CLASS so that declaration
// and definition agree. An entry added here also needs its setter call and its name in the label
// loop of MixedEffect::initialize, and it changes the thirty that the benchmark's name promises.
#define MixedEffect_FIELDS(F, C)                                                                             \
    F(C, OBJECT, Count1, MIntegerParameter)                                                                  \
    F(C, OBJECT, Count2, MIntegerParameter)                                                                  \
    F(C, OBJECT, Count3, MIntegerParameter)                                                                  \
    F(C, OBJECT, Count4, MIntegerParameter)                                                                  \
    F(C, OBJECT, Amount1, MDoubleParameter)                                                                  \
    F(C, OBJECT, Amount2, MDoubleParameter)                                                                  \
    F(C, OBJECT, Flag1, MBooleanParameter)                                                                   \
    F(C, OBJECT, Flag2, MBooleanParameter)                                                                   \
    F(C, OBJECT, Flag3, MBooleanParameter)                                                                   \
    F(C, OBJECT, Flag4, MBooleanParameter)                                                                   \
    F(C, OBJECT, Flag5, MBooleanParameter)                                                                   \
    F(C, OBJECT, Title1, MStringParameter)                                                                   \
    F(C, OBJECT, Title2, MStringParameter)                                                                   \
    F(C, OBJECT, Title3, MStringParameter)                                                                   \
    F(C, OBJECT, Title4, MStringParameter)                                                                   \
    F(C, OBJECT, Mode1, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Mode2, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Mode3, MStringChoiceParameter)                                                              \
    F(C, OBJECT, Tint1, MColorParameter)                                                                     \
    F(C, OBJECT, Tint2, MColorParameter)                                                                     \
    F(C, OBJECT, Tint3, MColorParameter)                                                                     \
    F(C, OBJECT, Offset1, MPositionParameter)                                                                \
    F(C, OBJECT, Offset2, MPositionParameter)                                                                \
    F(C, OBJECT, Extent1, MSizeParameter)                                                                    \
    F(C, OBJECT, Extent2, MSizeParameter)                                                                    \
    F(C, OBJECT, Span, MRangeParameter)                                                                      \
    F(C, OBJECT, Crop, MRectangleParameter)                                                                  \
    F(C, OBJECT, Note, MTextParameter)                                                                       \
    F(C, OBJECT, Input, MFileParameter)                                                                      \
    F(C, OBJECT, Tone, MCurveParameter)

// An effect with thirty parameters of the kinds an effect's settings mix.
class MixedEffect : public MOperation
{
    ZAVREK_CLASS(MixedEffect, MOperation, MixedEffect_FIELDS)

public:
    // Fills every field of the list with a parameter object and then labels it.
    bool initialize() override;
};

ZAVREK_DEFINE_CLASS(MixedEffect, "MOperation", MixedEffect_FIELDS, )

std::shared_ptr<MSpline> toneCurve()
{
    // A new curve on each call, so callers that want several get curves whose knots move
    // independently.
    std::shared_ptr<MSpline> curve = MCubicSpline::Create();
    // BM_CurveDragMove grabs the middle knot, (128, 140), by its coordinates; moving it here means
    // changing the press there too.
    curve->setKnots({{0.f, 0.f}, {64.f, 80.f}, {128.f, 140.f}, {192.f, 200.f}, {255.f, 255.f}});
    curve->setLimit(0, 255, 255, 0);
    curve->setUseLimitsValue(true);
    curve->setIsEnabledValue(true);
    return curve;
}

bool MixedEffect::initialize()
{
    // The base class sets itself up before this class adds its parameters.
    MOperation::initialize();
    // Each parameter is created under the name of the field that holds it, the same name the loop
    // below uses.
    setCount1(MIntegerParameter::Create("Count1", 10, 0, 100, 5));
    setCount2(MIntegerParameter::Create("Count2", 3, 0, 9, 1));
    setCount3(MIntegerParameter::Create("Count3", 50, 0, 255, 1));
    setCount4(MIntegerParameter::Create("Count4", 0, -100, 100, 10));
    setAmount1(MDoubleParameter::Create("Amount1", 0.5, 0, 1, 0.01, false));
    setAmount2(MDoubleParameter::Create("Amount2", 12.5, 0, 100, 0.5, false));
    setFlag1(MBooleanParameter::Create("Flag1", false, "Invert"));
    setFlag2(MBooleanParameter::Create("Flag2", true, "Keep colours"));
    setFlag3(MBooleanParameter::Create("Flag3", false, "Mask"));
    setFlag4(MBooleanParameter::Create("Flag4", true, "Wrap"));
    setFlag5(MBooleanParameter::Create("Flag5", false, "Soften"));
    setTitle1(MStringParameter::Create("Title1", "first"));
    setTitle2(MStringParameter::Create("Title2", "second"));
    setTitle3(MStringParameter::Create("Title3", "third"));
    setTitle4(MStringParameter::Create("Title4", "fourth"));
    setMode1(
        MStringChoiceParameter::Create("Mode1", 0, std::string("Normal,Multiply,Screen"), std::string()));
    setMode2(MStringChoiceParameter::Create("Mode2", 1, std::string("Low,Medium,High"), std::string()));
    setMode3(MStringChoiceParameter::Create("Mode3", 2, std::string("A,B,C,D"), std::string()));
    setTint1(MColorParameter::Create("Tint1", NCore::RGBColor{255, 0, 0, 255}));
    setTint2(MColorParameter::Create("Tint2", NCore::RGBColor{0, 255, 0, 255}));
    setTint3(MColorParameter::Create("Tint3", NCore::RGBColor{0, 0, 255, 255}));
    setOffset1(MPositionParameter::Create("Offset1", NCore::Point2D{3, 4}));
    setOffset2(MPositionParameter::Create("Offset2", NCore::Point2D{50, 50}));
    setExtent1(MSizeParameter::Create("Extent1", NCore::Point2D{50, 50}));
    setExtent2(MSizeParameter::Create("Extent2", NCore::Point2D{100, 100}));
    setSpan(MRangeParameter::Create("Span", NCore::Point2D{10, 20}, NCore::Point2D{0, 100}, 1));
    setCrop(MRectangleParameter::Create("Crop", NCore::Rectangle{10, 20, 110, 220},
                                        NCore::Rectangle{0, 0, 0, 0},
                                        NCore::Rectangle{1000, 1000, 1000, 1000}, 1));
    setNote(MTextParameter::Create("Note", "a note"));
    setInput(MFileParameter::Create("Input", "", nullptr));
    setTone(MCurveParameter::Create("Tone", toneCurve()));
    // Each field gets its own name as its label. The names are plain strings that the compiler
    // doesn't check against the field list, so a renamed field has to be renamed here by hand. The
    // loop comes last, once all the fields hold their parameters.
    for (const char* field :
         {"Count1", "Count2",  "Count3",  "Count4",  "Amount1", "Amount2", "Flag1", "Flag2", "Flag3", "Flag4",
          "Flag5",  "Title1",  "Title2",  "Title3",  "Title4",  "Mode1",   "Mode2", "Mode3", "Tint1", "Tint2",
          "Tint3",  "Offset1", "Offset2", "Extent1", "Extent2", "Span",    "Crop",  "Note",  "Input", "Tone"})
        setFieldProperty(field, Attribute::InfoLabel, MString::Create(std::string(field)));
    return true;
}

} // namespace UiBenchTypes

namespace {

// One tick of the shared heartbeat with that many command actions, every one with a change pending: the
// GUI-thread time a tick costs at worst.
void BM_HeartbeatTick(benchmark::State& state)
{
    // The vector keeps the descriptors for the whole run. They are made before the measuring loop,
    // so their construction isn't timed.
    std::vector<WAction::Shared> descriptors;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto descriptor = WAction::Create();
        descriptor->createQAction(true);
        // Each action gets a command of its own, so no two share one.
        descriptor->setCommand(NCommand::MCommand::Create());
        descriptors.push_back(descriptor);
    }
    QTimer* timer = WAction::heartbeatTimer();
    for (auto _ : state) {
        // The changes are announced anew before each tick and outside the measured time, so that
        // every tick starts with the same work waiting.
        state.PauseTiming();
        for (auto& descriptor : descriptors)
            descriptor->announceChange();
        state.ResumeTiming();
        // Emits the timer's signal by name, since timeout is private to QTimer and can't be
        // emitted directly from here. The slots on this thread run inside the call, so the tick is
        // measured without waiting for the interval or an event loop.
        QMetaObject::invokeMethod(timer, "timeout");
    }
    state.counters["actions"] = static_cast<double>(state.range(0));
    // A Qt action and its descriptor hold each other; deleting the action lets both go.
    for (auto& descriptor : descriptors)
        delete descriptor->getQAction();
}
BENCHMARK(BM_HeartbeatTick)->Arg(1000)->Unit(benchmark::kMillisecond);

// Finding the widget type of a model object by its type's association and building the widget.
void BM_FactoryBuildByAssociation(benchmark::State& state)
{
    // One folder serves all iterations, so creating the model object is not part of the figure.
    auto folder = MDirectory::Create();
    folder->setNameValue("Pictures");
    auto factory = WObjectFactory::Singleton();
    for (auto _ : state) {
        QWidget* widget = factory->createWidgetForObject(folder, Attribute::UIWidget, WWidget::Class());
        benchmark::DoNotOptimize(widget);
        // The deletion lies inside the timed loop: the figure covers finding, building and
        // destroying the widget. It also keeps widgets from piling up over many iterations.
        delete widget;
    }
}
BENCHMARK(BM_FactoryBuildByAssociation)->Unit(benchmark::kMicrosecond);

// The lookup alone, without building the widget.
void BM_FactoryFindByAssociation(benchmark::State& state)
{
    // The same kind of object, attribute and base class as in BM_FactoryBuildByAssociation, so the
    // two figures can be set against each other.
    auto folder = MDirectory::Create();
    auto factory = WObjectFactory::Singleton();
    for (auto _ : state)
        benchmark::DoNotOptimize(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()));
}
BENCHMARK(BM_FactoryFindByAssociation)->Unit(benchmark::kMicrosecond);

// The settings of an effect with thirty parameters of mixed kinds: from asking the factory for the
// runnable widget until its parameter list is laid out and painted on the screen.
void BM_ParameterListOfThirtyShown(benchmark::State& state)
{
    // The effect is built once and shared by the iterations; only the widget is made anew.
    auto effect = UiBenchTypes::MixedEffect::Create();
    auto factory = WObjectFactory::Singleton();
    // Declared outside the loop because the counter is written after it; it holds the count from
    // the last iteration.
    int editors = 0;
    for (auto _ : state) {
        QWidget* widget = factory->instantiateWidget(ProcessUi::WRunnableWidget::Class(), nullptr, effect);
        if (!widget) {
            // SkipWithError only marks the run as failed, so the loop has to be left explicitly.
            state.SkipWithError("no runnable widget");
            break;
        }
        widget->resize(460, 1400);
        widget->show();
        // Delivers the events that showing the widget has queued, among them those for its layout.
        QApplication::processEvents();
        // repaint() paints before it returns, unlike update(), which only queues a request; a full
        // paint is thus certain to fall within the measured time.
        widget->repaint();
        state.PauseTiming();
        auto* runnable = qobject_cast<ProcessUi::UiRunnableWidget*>(widget);
        // Must be read before the widget is deleted. A widget of another type, or one without a
        // list, reports 0, so the editors counter shows whether the expected list was really
        // built.
        editors = runnable && runnable->getParameterList()
                      ? runnable->getParameterList()->getParameterWidgets().size()
                      : 0;
        delete widget;
        // No event loop runs through exec() here, so objects released with deleteLater() would
        // gather from one iteration to the next unless their events are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["editors"] = editors;
}
BENCHMARK(BM_ParameterListOfThirtyShown)->Unit(benchmark::kMillisecond);

// One mouse move of a knot drag on the curve editor, with four curves shown (a tone curve and its three
// channels): the knot written into the curve and the view painted again.
void BM_CurveDragMove(benchmark::State& state)
{
    UiSplineWidget view(0.1);
    std::vector<std::shared_ptr<NProcess::MSpline>> curves;
    // Curve 0 is drawn in black, and 1, 2 and 3 in red, green and blue.
    for (int i = 0; i < 4; ++i) {
        curves.push_back(UiBenchTypes::toneCurve());
        view.addCurve(curves.back(),
                      NCore::RGBColor{i == 1 ? 255.0 : 0.0, i == 2 ? 255.0 : 0.0, i == 3 ? 255.0 : 0.0, 255});
    }
    // The black curve is the current one, the one the drag is meant for.
    view.setCurrentCurve(0);
    view.resize(256, 256);
    view.show();
    QApplication::processEvents();
    // Converts curve coordinates into widget pixels through the view's own mapping. It is first
    // called after the view has been resized and shown, so the mapping reflects the final size.
    auto pixelOf = [&](double x, double y) {
        const NCore::Point2D pixel = view.mapping().toPixel({x, y});
        return QPointF(pixel.x, pixel.y);
    };
    // The press has to land on an existing knot, the middle one of toneCurve; elsewhere the moves
    // that follow would not be a drag of that knot.
    const QPointF knot = pixelOf(128, 140);
    QMouseEvent press(QEvent::MouseButtonPress, knot, view.mapToGlobal(knot), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once, without the event queue, so the drag has begun before the loop
    // starts.
    QApplication::sendEvent(&view, &press);
    int step = 0;
    for (auto _ : state) {
        // The targets run over x 100 to 149 and y 100 to 169: step 0 gives (100, 100), step 60
        // gives (110, 160), and the pattern repeats after 350 steps. Successive targets always
        // differ, so no move repeats the last position, and x stays between the neighbouring knots
        // at 64 and 192.
        const QPointF to = pixelOf(100 + (step % 50), 100 + (step % 70));
        ++step;
        // By Qt's convention a move names no button as its cause, but lists the left one as held;
        // without that it would be a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
        // Painting at once keeps Qt from merging several moves into one paint, so each iteration
        // pays for a whole one.
        view.repaint();
    }
    // Ends the drag: the left button is the cause, and none is held any longer.
    QMouseEvent release(QEvent::MouseButtonRelease, knot, view.mapToGlobal(knot), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &release);
    state.counters["curves"] = 4;
}
BENCHMARK(BM_CurveDragMove)->Unit(benchmark::kMillisecond);
// A planar float picture of the given size and planes into a 32-bit Qt image, as every preview frame is
// shown. Bytes are those read and written: four per value read, four per pixel written.
void BM_PlanarToQImage(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const uint64_t planes = uint64_t(state.range(2));
    const size_t pixels = size_t(width) * size_t(height);
    std::vector<float> planar(pixels * planes);
    for (size_t i = 0; i < planar.size(); ++i)
        planar[i] = float((i * 37) % 300) - 20.f;
    // Four planes need a format with alpha, three don't; both formats take four bytes per pixel.
    // The image is reused, so its allocation isn't timed.
    QImage image(width, height, planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NImage::planarToQImage(planar.data(), planes, image));
        // Makes the compiler treat the written pixels as used, so that the writes can't be
        // dropped.
        benchmark::ClobberMemory();
    }
    // For 1920 x 1080 with three planes: 2073600 pixels times 12 + 4 bytes, or 33177600 bytes per
    // iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * (planes * 4 + 4)));
    // The rate counter is given the pixels of one iteration; the library multiplies by the
    // iterations and divides by the time.
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlanarToQImage)
    ->Args({1920, 1080, 3})
    ->Args({1920, 1080, 4})
    ->Args({6000, 4000, 3})
    ->Args({6000, 4000, 4})
    ->Unit(benchmark::kMillisecond);

// The memory speed to hold the conversion against: a copy of as many bytes as the conversion reads
// and writes, half read and half written.
void BM_MemoryCopyBaseline(benchmark::State& state)
{
    const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
    // memcpy touches every byte twice, once reading and once writing, hence the halving. 1920 x
    // 1080 with three planes gives 16588800 bytes to copy and 33177600 touched, the same total as
    // in BM_PlanarToQImage.
    const size_t bytes = pixels * size_t(state.range(2) * 4 + 4) / 2;
    // Both buffers are filled on creation, so their memory has been written to before the timing
    // starts.
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}
// The smallest and the largest of the conversion's cases, to be compared with the rows of the same
// arguments there.
BENCHMARK(BM_MemoryCopyBaseline)->Args({1920, 1080, 3})->Args({6000, 4000, 4})->Unit(benchmark::kMillisecond);

// The composition table of a project of rows x columns documents, from binding it until it has been
// laid out and painted on screen once.
void BM_CompositionTableShown(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int columns = int(state.range(1));
    // Both types are brought up before the table is built, so that the thumbnail type tied to
    // BenchDocument is known by then.
    UiBenchTypes::BenchDocument::Class();
    UiBenchTypes::WBenchThumbnail::Class();
    auto composition = NModel::MDocumentComposition::Create();
    // Each row is an assembly and each column a document in it. The model is built once, outside
    // the timing; every iteration shows it in a new table.
    for (int r = 0; r < rows; ++r) {
        auto assembly = composition->addAssembly("MDocumentAssembly");
        for (int c = 0; c < columns; ++c)
            (void)assembly->addDocument(UiBenchTypes::BenchDocument::Create());
    }
    auto factory = WObjectFactory::Singleton();
    for (auto _ : state) {
        auto* table = qobject_cast<ModelUi::UiDocumentComposition*>(
            factory->instantiateWidget(ModelUi::WDocumentComposition::Class(), nullptr, nullptr));
        if (!table) {
            state.SkipWithError("no composition table");
            break;
        }
        table->resize(1280, 800);
        // The table is created without a model and gets it here, inside the measured time and
        // before it is shown, so the cost of filling it counts.
        table->getWidget()->setDataObject(composition);
        table->show();
        QCoreApplication::processEvents();
        table->repaint();
        state.PauseTiming();
        // Teardown is kept out of the figure, and finished before the timer resumes.
        delete table;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["documents"] = double(rows) * double(columns);
}
// Each shape holds 1000 documents, so differences between the three come from the layout of rows
// and columns and not from the amount of content.
BENCHMARK(BM_CompositionTableShown)
    ->Args({1, 1000})
    ->Args({10, 100})
    ->Args({100, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before QApplication is constructed, as that is when Qt chooses its platform
    // plugin. A value set by the user wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application's preferences and history go into a home of the run's own, not the user's.
    const ZavrekTest::ScratchHome home;
    // Declared after the scratch home and therefore destroyed before it, so the home outlives
    // everything the Qt application does on its way out.
    QApplication application(argc, argv);
    // The application model and the factory's widget types have to exist before any benchmark asks
    // the factory for a widget.
    NModel::MApplication::Class();
    (void)NModel::MApplication::Singleton("MApplication");
    (void)WObjectFactory::Singleton()->defineTypes(nullptr);
    // Runs after QApplication, which has already taken its own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deletions still pending are carried out before the application model shuts down, while
    // QApplication is alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto& app = NModel::MApplication::Singleton(std::string()))
        (void)app->shutdown();
    return 0;
}
