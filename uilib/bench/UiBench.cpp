#include "Command/MCommand.h"
#include "CoreUi/WAction.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WWidget.h"
#include "Model/MApplication.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MDirectory.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
