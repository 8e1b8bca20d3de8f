// What the canvas refuses: drags from outside the program, from widgets that are none of its own, from a
// widget without an operation or preset action, and drops whose payload names no operation or preset.

#include "ImageUi/CanvasDropTarget.h"
#include "Controls/DragPayload.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WEntityWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "Reflection/MString.h"

#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using NImage::CanvasDropTarget;

namespace {

std::unique_ptr<QMimeData> payload(const QString& typeName)
{
    auto data = std::make_unique<QMimeData>();
    CoreUi::DragPayload::put(data.get(),
                             CoreUi::DragPayload::encode(typeName, CoreUi::DragPayload::OpaqueToken));
    return data;
}

} // namespace

TEST(CanvasDropTarget, RefusesWhatDoesNotComeFromAnOperationOrPresetOfTheProgram)
{
    QWidget viewer;
    QWidget foreign;
    std::unique_ptr<QWidget> tile(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
        CoreUi::WEntityWidget::Class(), nullptr, NReflection::MString::Create("no commands")));
    ASSERT_TRUE(qobject_cast<CoreUi::UiWidget*>(tile.get()));
    const auto document = NReflection::MString::Create("a document");

    // While the drag moves: no source (another application), a widget that is none of the program's, and a
    // program widget without either action.
    for (QObject* source :
         {static_cast<QObject*>(nullptr), static_cast<QObject*>(&foreign), static_cast<QObject*>(tile.get())})
        EXPECT_FALSE(CanvasDropTarget::search(source, nullptr, document));

    // At the drop: the same sources, and payloads naming no operation descriptor or preset, or nothing.
    const auto descriptorPayload = payload("MOperationDescriptor");
    EXPECT_FALSE(CanvasDropTarget::drop(&viewer, nullptr, descriptorPayload.get()));
    EXPECT_FALSE(CanvasDropTarget::drop(&viewer, &foreign, descriptorPayload.get()));
    EXPECT_FALSE(CanvasDropTarget::drop(&viewer, &viewer, descriptorPayload.get()));
    for (const char* name : {"MDocument", "NoSuchType", ""})
        EXPECT_FALSE(CanvasDropTarget::drop(&viewer, tile.get(), payload(name).get())) << name;
    QMimeData text;
    text.setText("MOperationDescriptor");
    EXPECT_FALSE(CanvasDropTarget::drop(&viewer, tile.get(), &text));
    EXPECT_FALSE(CanvasDropTarget::drop(&viewer, tile.get(), nullptr));
}
