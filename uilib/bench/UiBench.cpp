#include "Command/MCommand.h"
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
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MDirectory.h"

#include <QAction>
#include <QApplication>
#include <QImage>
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
    UiBenchThumbnail()
    {
        setFixedSize(ModelUi::UiDocumentAssemblyItem::TileWidth, ModelUi::UiDocumentAssemblyItem::TileHeight);
    }
};

class WBenchThumbnail : public CoreUi::WThumbnail
{
    ZAVREK_CLASS(WBenchThumbnail, CoreUi::WThumbnail, ZAVREK_NO_FIELDS)

protected:
    QObject* newQThumbnail() override { return new UiBenchThumbnail(); }
};

ZAVREK_DEFINE_CLASS(WBenchThumbnail, "WThumbnail", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(BenchDocument::Class());)

} // namespace UiBenchTypes

using namespace CoreUi;
using namespace NReflection;

namespace {

// One tick of the shared heartbeat with that many command actions, every one with a change pending: the
// GUI-thread time a tick costs at worst.
void BM_HeartbeatTick(benchmark::State& state)
{
    std::vector<WAction::Shared> descriptors;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto descriptor = WAction::Create();
        descriptor->createQAction(true);
        descriptor->setCommand(NCommand::MCommand::Create());
        descriptors.push_back(descriptor);
    }
    QTimer* timer = WAction::heartbeatTimer();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& descriptor : descriptors)
            descriptor->notifyChange();
        state.ResumeTiming();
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
    auto folder = MDirectory::Create();
    folder->setNameValue("Pictures");
    auto factory = WObjectFactory::Singleton();
    for (auto _ : state) {
        QWidget* widget = factory->createWidgetForObject(folder, Attribute::UIWidget, WWidget::Class());
        benchmark::DoNotOptimize(widget);
        delete widget;
    }
}
BENCHMARK(BM_FactoryBuildByAssociation)->Unit(benchmark::kMicrosecond);

// The lookup alone, without building the widget.
void BM_FactoryFindByAssociation(benchmark::State& state)
{
    auto folder = MDirectory::Create();
    auto factory = WObjectFactory::Singleton();
    for (auto _ : state)
        benchmark::DoNotOptimize(factory->findWidgetClass(folder, Attribute::UIWidget, WWidget::Class()));
}
BENCHMARK(BM_FactoryFindByAssociation)->Unit(benchmark::kMicrosecond);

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
    QImage image(width, height, planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NImage::planarToQImage(planar.data(), planes, image));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * (planes * 4 + 4)));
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
    const size_t bytes = pixels * size_t(state.range(2) * 4 + 4) / 2;
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}
BENCHMARK(BM_MemoryCopyBaseline)->Args({1920, 1080, 3})->Args({6000, 4000, 4})->Unit(benchmark::kMillisecond);

// The composition table of a project of rows x columns documents, from binding it until it has been
// laid out and painted on screen once.
void BM_CompositionTableShown(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const int columns = int(state.range(1));
    UiBenchTypes::BenchDocument::Class();
    UiBenchTypes::WBenchThumbnail::Class();
    auto composition = NModel::MDocumentComposition::Create();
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
        table->getWidget()->setDataObject(composition);
        table->show();
        QCoreApplication::processEvents();
        table->repaint();
        state.PauseTiming();
        delete table;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["documents"] = double(rows) * double(columns);
}
BENCHMARK(BM_CompositionTableShown)
    ->Args({1, 1000})
    ->Args({10, 100})
    ->Args({100, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    NModel::MApplication::Class();
    (void)NModel::MApplication::Singleton("MApplication");
    (void)WObjectFactory::Singleton()->defineTypes(nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (auto& app = NModel::MApplication::Singleton(std::string()))
        (void)app->shutdown();
    return 0;
}
