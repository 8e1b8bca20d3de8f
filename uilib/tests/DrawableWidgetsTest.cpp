#include "ViewFixture.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WContainerWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentComposition.h"
#include "Model/MDocumentFrame.h"
#include "Model/MModelItem.h"
#include "ModelUi/UiDrawableModelItemWidget.h"
#include "ModelUi/WDrawableModelItemWidget.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/DrawableContext.h"
#include "ProcessUi/UiDrawableOperationSequenceWidget.h"
#include "ProcessUi/UiDrawableOperationWidget.h"
#include "ProcessUi/UiDrawableParameterWidget.h"
#include "ProcessUi/WDrawableOperationSequenceWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"
#include "ProcessUi/WDrawableParameterWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QGraphicsProxyWidget>
#include <QMimeData>
#include <QPointer>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace NReflection;

// The Qt class name the operations panel steps between with the wheel: the image editor's on-canvas image
// objects.
namespace NImage {
class UiDrawableImageObject : public ProcessUi::UiDrawableOperationWidget
{
    Q_OBJECT

public:
    explicit UiDrawableImageObject(QWidget* parent = nullptr) : ProcessUi::UiDrawableOperationWidget(parent)
    {
    }

    // Unlike the bare operation editor, an image object is seen on the canvas.
    bool initialize() override
    {
        ProcessUi::UiDrawableOperationWidget::initialize();
        show();
        return true;
    }
};
} // namespace NImage

namespace DrawableProbes {

// An operation painted on the canvas, with an editor class of its own that stands on the surface.
class CanvasProbeOperation : public NProcess::MOperation
{
    ZAVREK_CLASS(CanvasProbeOperation, NProcess::MOperation, ZAVREK_NO_FIELDS)
};

class WCanvasProbeWidget : public ProcessUi::WDrawableOperationWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WCanvasProbeWidget, ProcessUi::WDrawableOperationWidget, ZAVREK_NO_FIELDS)

protected:
    CoreUi::UiWidget* newQWidget() override { return new NImage::UiDrawableImageObject(); }
};

ZAVREK_DEFINE_CLASS(CanvasProbeOperation, "MOperation", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(WCanvasProbeWidget, "WDrawableOperationWidget", ZAVREK_NO_FIELDS,
                    CanvasProbeOperation::Class();
                    type->addBidirectionalAssociate("CanvasProbeOperation");)

// A point parameter that has an on-canvas handle, and an operation of three parameters of which only the
// point has a drawable editor class: the other two have list-row editors only.
class CanvasPointParameter : public NProcess::MFloatParameter
{
    ZAVREK_CLASS(CanvasPointParameter, NProcess::MFloatParameter, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(CanvasPointParameter, "MFloatParameter", ZAVREK_NO_FIELDS)

class WCanvasHandle : public ProcessUi::WDrawableParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WCanvasHandle, ProcessUi::WDrawableParameterWidget, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(WCanvasHandle, "WDrawableParameterWidget", ZAVREK_NO_FIELDS,
                    CanvasPointParameter::Class();
                    type->addBidirectionalAssociate("CanvasPointParameter");)

#define HandleProbeOperation_FIELDS(F, C)                                                                    \
    F(C, OBJECT, Centre, CanvasPointParameter)                                                               \
    F(C, OBJECT, Ratio, NProcess::MFloatParameter)                                                           \
    F(C, OBJECT, Amount, NProcess::MDoubleParameter)

class HandleProbeOperation : public CanvasProbeOperation
{
    ZAVREK_CLASS(HandleProbeOperation, CanvasProbeOperation, HandleProbeOperation_FIELDS)

public:
    bool initialize() override
    {
        CanvasProbeOperation::initialize();
        setCentre(CanvasPointParameter::Create());
        setRatio(NProcess::MFloatParameter::Create("Ratio", 1.f, 0.f, 4.f, 0.01f, false));
        setAmount(NProcess::MDoubleParameter::Create("Amount", 25.0, 0.0, 100.0, 0.5, false));
        return true;
    }
};

ZAVREK_DEFINE_CLASS(HandleProbeOperation, "CanvasProbeOperation", HandleProbeOperation_FIELDS)

// An assembly whose documents have one frame each, so that composition frames list document frames.
class FramedAssembly : public NModel::MDocumentAssembly
{
    ZAVREK_CLASS(FramedAssembly, NModel::MDocumentAssembly, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NModel::MDocumentFrame> getDocumentFrame(uint64_t frame) override
    {
        return frame < getDocumentCount() ? NModel::MDocumentFrame::Create(getDocument(frame)) : nullptr;
    }
};

ZAVREK_DEFINE_CLASS(FramedAssembly, "MDocumentAssembly", ZAVREK_NO_FIELDS)

} // namespace DrawableProbes

namespace {

using CoreUi::UiDrawableSurface;
using DrawableProbes::CanvasProbeOperation;
using ProcessUi::UiDrawableOperationSequenceWidget;

// Plain widgets and image objects on one surface: which neighbour each search finds.
TEST(DrawableSurface, FindsTheNearestWidgetOfAClassBeforeAndAfterAReference)
{
    UiDrawableSurface surface;
    auto* a = new NImage::UiDrawableImageObject();
    auto* b = new QWidget();
    auto* c = new NImage::UiDrawableImageObject();
    auto* d = new QWidget();
    surface.addWidget(a);
    surface.addWidget(c);
    surface.insertWidget(1, b);
    surface.insertWidget(99, d);
    ASSERT_EQ(surface.getWidgets(), (QList<QWidget*>{a, b, c, d}));
    const QByteArray image = "NImage::UiDrawableImageObject";
    QWidget stranger;
    const struct
    {
        const char* name;
        QWidget* found;
        QWidget* expected;
    } cases[] = {
        {"before c", surface.findWidgetByClass(c, image), a},
        {"before a", surface.findWidgetByClass(a, image), nullptr},
        {"after a", surface.findOtherWidgetByClass(a, image), c},
        {"after c", surface.findOtherWidgetByClass(c, image), nullptr},
        {"before d, any class", surface.findWidgetByClass(d, QByteArray()), c},
        {"no reference", surface.findWidgetByClass(nullptr, image), a},
        {"no reference, after", surface.findOtherWidgetByClass(nullptr, image), a},
        {"stranger", surface.findWidgetByClass(&stranger, image), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.name;

    // The list order is the stacking order.
    EXPECT_LT(surface.findProxy(a)->zValue(), surface.findProxy(b)->zValue());
    EXPECT_LT(surface.findProxy(c)->zValue(), surface.findProxy(d)->zValue());

    // A widget taken off is handed back whole; one left on the surface outlives it.
    EXPECT_TRUE(surface.removeWidget(b));
    EXPECT_EQ(surface.findProxy(b), nullptr);
    EXPECT_FALSE(surface.removeWidget(b));
    delete b;
    QPointer<QWidget> left = d;
    {
        auto* other = new UiDrawableSurface();
        surface.removeWidget(d);
        other->addWidget(d);
        delete other;
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(left->parent(), nullptr);
    delete left.data();
    // The makers delete what they put on a surface.
    for (QWidget* widget : {static_cast<QWidget*>(a), static_cast<QWidget*>(c)}) {
        surface.removeWidget(widget);
        delete widget;
    }
}

// One widget of the surface is current, its proxy selected; asking for a widget that does not stand on
// the surface changes nothing, and letting go of one that is not current keeps the current one.
TEST(DrawableSurface, SelectsOnlyWidgetsThatStandOnItAndLetsGoOnlyOfTheCurrentOne)
{
    UiDrawableSurface surface;
    auto* a = new QWidget();
    auto* b = new QWidget();
    surface.addWidget(a);
    surface.addWidget(b);
    QWidget stranger;

    surface.selectWidget(a);
    EXPECT_EQ(surface.getCurrentWidget(), a);
    EXPECT_TRUE(surface.findProxy(a)->isSelected());
    surface.selectWidget(&stranger);
    EXPECT_EQ(surface.getCurrentWidget(), a) << "a widget without a proxy is not selected";
    surface.deselectWidget(b);
    EXPECT_EQ(surface.getCurrentWidget(), a) << "b was not current";

    // Selecting another leaves letting go of the first to the caller, as the operations panel does.
    surface.selectWidget(b);
    EXPECT_EQ(surface.getCurrentWidget(), b);
    EXPECT_TRUE(surface.findProxy(b)->isSelected());
    surface.deselectWidget(a);
    EXPECT_FALSE(surface.findProxy(a)->isSelected());
    EXPECT_EQ(surface.getCurrentWidget(), b);

    ASSERT_TRUE(surface.removeWidget(a));
    surface.selectWidget(a);
    EXPECT_EQ(surface.getCurrentWidget(), b) << "a widget taken off is not selected";
    delete a;
    surface.deselectWidget(b);
    EXPECT_EQ(surface.getCurrentWidget(), nullptr);
    EXPECT_FALSE(surface.findProxy(b)->isSelected());
    // The maker deletes what it put on the surface.
    ASSERT_TRUE(surface.removeWidget(b));
    delete b;
}

// The base of the item editors on the canvas: abstract, made for model items, and its widget takes no drop
// so that drags over the canvas reach the surface's own items.
TEST(DrawableModelItemWidget, IsAnAbstractContainerForModelItemsWhoseWidgetTakesNoDrops)
{
    ZavrekTest::defineUiTypes();
    auto type = ModelUi::WDrawableModelItemWidget::Class();
    ASSERT_TRUE(type);
    EXPECT_EQ(ModelUi::WDrawableModelItemWidget::Class(), type);
    EXPECT_TRUE(type->isAbstract());
    EXPECT_TRUE(type->is(CoreUi::WContainerWidget::Class()));
    EXPECT_EQ(CoreUi::WObjectFactory::Singleton()->findWidgetTypeForType(NModel::MModelItem::Class(),
                                                                         Attribute::UIEditor, type),
              type);

    auto descriptor = ModelUi::WDrawableModelItemWidget::Create();
    auto* widget = qobject_cast<ModelUi::UiDrawableModelItemWidget*>(descriptor->createQObject(true));
    ASSERT_TRUE(widget);
    EXPECT_EQ(descriptor->createQObject(true), widget);
    EXPECT_EQ(widget->getDrawableModelItemWidget(), descriptor);
    EXPECT_FALSE(widget->acceptDrops());
    QMimeData data;
    data.setText("anything");
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_FALSE(enter.isAccepted());
    delete widget;
}

// A document's operation sequence shown on a surface, in a host widget that holds the window's selection
// manager, as the image editor places it.
class DrawableOperationSequence : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        DrawableProbes::WCanvasProbeWidget::Class();
        document = model->assembly(0)->getDocument(0);
        sequence = document->getOperationSequence();
        for (int i = 0; i < 3; ++i) {
            operations.push_back(CanvasProbeOperation::Create());
            ASSERT_TRUE(document->addOperation(operations.back()));
        }
        host = new CoreUi::UiWidget();
        host->setSelectionManager(manager);
        surface = new UiDrawableSurface(host);
        auto factory = CoreUi::WObjectFactory::Singleton();
        auto type = factory->findWidgetType(sequence, Attribute::UIEditor,
                                            ProcessUi::WDrawableOperationSequenceWidget::Class());
        panel =
            qobject_cast<UiDrawableOperationSequenceWidget*>(factory->instantiateWidget(type, host, nullptr));
        ASSERT_TRUE(panel);
        panel->setSelectionManager(manager);
        panel->setDrawableSurface(surface);
    }
    void TearDown() override
    {
        delete host;
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    void bind() { panel->getWidget()->setDataObject(sequence); }
    QWidget* editorOf(const MObject::Shared& operation) const { return panel->findItemWidget(operation); }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &event);
    }

    NModel::MDocument::Shared document;
    NProcess::MOperationSequence::Shared sequence;
    std::vector<CanvasProbeOperation::Shared> operations;
    CoreUi::UiWidget* host = nullptr;
    UiDrawableSurface* surface = nullptr;
    UiDrawableOperationSequenceWidget* panel = nullptr;
};

TEST_F(DrawableOperationSequence, BindingPutsOneEditorPerOperationOnTheSurfaceInOrder)
{
    bind();
    QList<QWidget*> editors;
    for (const auto& operation : operations) {
        ASSERT_TRUE(editorOf(operation));
        editors.append(editorOf(operation));
    }
    EXPECT_EQ(surface->getWidgets(), editors);
    EXPECT_EQ(panel->getItemWidgets(), editors);
    EXPECT_EQ(panel->getCurrentItemWidget(), nullptr) << "a rebuild selects nothing";
    for (QWidget* editor : editors)
        EXPECT_TRUE(editor->inherits("NImage::UiDrawableImageObject"));

    // A second rebuild makes the editors again instead of adding a second set.
    ASSERT_TRUE(panel->update_slot(sequence));
    EXPECT_EQ(surface->getWidgets().size(), 3);
    EXPECT_EQ(panel->getItemWidgets().size(), 3);
}

TEST_F(DrawableOperationSequence, AnOperationWithoutADrawableClassOfItsOwnStaysOffTheSurface)
{
    auto plain = ProjectProbes::ProjectBlur::Create();
    ASSERT_TRUE(document->addOperation(plain));
    bind();
    QWidget* editor = editorOf(plain);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->inherits("NImage::UiDrawableImageObject"));
    EXPECT_EQ(surface->findProxy(editor), nullptr);
    EXPECT_EQ(surface->getWidgets().size(), 3);
    EXPECT_EQ(panel->getItemWidgets().size(), 4);
}

TEST_F(DrawableOperationSequence, InsertionsAndRemovalsFollowTheSequenceAndTheNewEditorIsCurrent)
{
    bind();
    auto inserted = CanvasProbeOperation::Create();
    inserted->setOperationSequence(sequence);
    ASSERT_TRUE(sequence->getOperations()->insertItem(1, inserted));
    QWidget* editor = editorOf(inserted);
    ASSERT_TRUE(editor);
    EXPECT_EQ(surface->getWidgets().indexOf(editor), 1);
    EXPECT_EQ(panel->getCurrentItemWidget(), editor);
    EXPECT_EQ(surface->getCurrentWidget(), editor);
    EXPECT_TRUE(surface->findProxy(editor)->isSelected());

    // Selecting another operation lets the first go: one current editor, one selected proxy.
    ASSERT_TRUE(manager->selectItem(sequence, operations[2]));
    EXPECT_EQ(panel->getCurrentItemWidget(), editorOf(operations[2]));
    EXPECT_FALSE(surface->findProxy(editor)->isSelected());
    EXPECT_TRUE(surface->findProxy(editorOf(operations[2]))->isSelected());

    ASSERT_TRUE(sequence->removeOperation(inserted));
    EXPECT_EQ(editorOf(inserted), nullptr);
    EXPECT_EQ(surface->getWidgets().size(), 3);

    // A constant sequence keeps its editors.
    sequence->setDecoration(Attribute::ConstraintConstant, MBoolean::Create(true));
    EXPECT_FALSE(panel->doRemoveItem("0", operations[0]));
    EXPECT_TRUE(editorOf(operations[0]));
    EXPECT_EQ(surface->getWidgets().size(), 3);
}

// Wheel up goes to the next image object, wheel down to the one before; neither end wraps round, and with a
// modifier held the wheel is the surface's.
TEST_F(DrawableOperationSequence, TheWheelStepsBetweenImageObjectsWithoutWrapping)
{
    bind();
    ASSERT_TRUE(manager->selectItem(sequence, operations[0]));
    ASSERT_EQ(panel->getCurrentItemWidget(), editorOf(operations[0]));
    wheel(-120);
    EXPECT_EQ(panel->getCurrentItemWidget(), editorOf(operations[0]));
    wheel(120);
    EXPECT_EQ(panel->getCurrentItemWidget(), editorOf(operations[1]));
    wheel(120);
    wheel(120);
    EXPECT_EQ(panel->getCurrentItemWidget(), editorOf(operations[2]));
    wheel(-120);
    EXPECT_EQ(panel->getCurrentItemWidget(), editorOf(operations[1]));
}

TEST_F(DrawableOperationSequence, AClickOnTheEmptyPanelDeselectsEveryEditor)
{
    bind();
    ASSERT_TRUE(manager->selectItem(sequence, operations[1]));
    ASSERT_TRUE(panel->getCurrentItemWidget());
    panel->containerLeftClicked(nullptr);
    EXPECT_EQ(panel->getCurrentItemWidget(), nullptr);
    EXPECT_FALSE(surface->findProxy(editorOf(operations[1]))->isSelected());
}

TEST_F(DrawableOperationSequence, AfterTheSurfaceIsGoneRemovalsAndRebuildsTouchOnlyThePanel)
{
    bind();
    QPointer<QWidget> editor = editorOf(operations[0]);
    delete surface;
    surface = nullptr;
    EXPECT_EQ(panel->getDrawableSurface(), nullptr);
    ASSERT_TRUE(editor);
    EXPECT_EQ(qobject_cast<ProcessUi::UiDrawableOperationWidget*>(editor.data())->getDrawableSurface(),
              nullptr);
    ASSERT_TRUE(sequence->removeOperation(operations[0]));
    EXPECT_EQ(editorOf(operations[0]), nullptr);
    ASSERT_TRUE(panel->update_slot(sequence));
    EXPECT_EQ(panel->getItemWidgets().size(), 2);
}

// The operation with on-canvas parameter editors, in the panel of a document of its own. The project's
// first assembly has documents without frames; after it come two assemblies of one-frame documents, the
// operation's of one document and another of two, so that the frames' lists of document frames leave
// assemblies out.
class DrawableParameterEditors : public DrawableOperationSequence
{
protected:
    void SetUp() override
    {
        DrawableOperationSequence::SetUp();
        DrawableProbes::WCanvasHandle::Class();
        DrawableProbes::FramedAssembly::Class();
        canvas = framedAssembly(1);
        further = framedAssembly(2);
        ASSERT_TRUE(canvas && further);
        handled = DrawableProbes::HandleProbeOperation::Create();
        ASSERT_TRUE(canvas->getDocument(0)->addOperation(handled));
        panel->getWidget()->setDataObject(canvas->getDocument(0)->getOperationSequence());
        editor = qobject_cast<ProcessUi::UiDrawableOperationWidget*>(editorOf(handled));
        ASSERT_TRUE(editor);
    }

    NModel::MDocumentAssembly::Shared framedAssembly(int documents)
    {
        auto assembly = model->composition()->addAssembly("FramedAssembly");
        for (int i = 0; assembly && i < documents; ++i)
            (void)assembly->addDocument(ProjectProbes::ProjectDocument::Create());
        return assembly;
    }
    ProcessUi::WDrawableOperationWidget::Shared descriptor() const
    {
        return editor->getDrawableOperationWidget();
    }
    ProcessUi::UiDrawableParameterWidget* handle() const
    {
        const QList<QWidget*> widgets = editor->getParameterWidgets();
        return widgets.size() == 1 ? qobject_cast<ProcessUi::UiDrawableParameterWidget*>(widgets.first())
                                   : nullptr;
    }
    // Selects the composition frame at a global index and lets the one before go, as a click on the
    // composition table does.
    NModel::MCompositionFrame::Shared selectFrame(uint64_t globalIndex)
    {
        auto frame = NModel::MCompositionFrame::Create(model->composition(), globalIndex);
        if (frame)
            (void)manager->selectItem(model->composition(), frame);
        if (current)
            (void)manager->deselectItem(model->composition(), current);
        current = frame;
        return frame;
    }

    NModel::MDocumentAssembly::Shared canvas;
    NModel::MDocumentAssembly::Shared further;
    DrawableProbes::HandleProbeOperation::Shared handled;
    ProcessUi::UiDrawableOperationWidget* editor = nullptr;
    NModel::MCompositionFrame::Shared current;
};

TEST_F(DrawableParameterEditors, OnlyAParameterWithADrawableEditorClassGetsOneOnTheSurface)
{
    ProcessUi::UiDrawableParameterWidget* first = handle();
    ASSERT_TRUE(first) << editor->getParameterWidgets().size() << " parameter editors";
    ASSERT_TRUE(first->getDrawableParameterWidget());
    EXPECT_EQ(first->getDrawableParameterWidget()->getDataObject(), handled->getCentre());
    EXPECT_EQ(first->getDrawableSurface(), surface);
    EXPECT_TRUE(surface->findProxy(first));
    EXPECT_EQ(surface->getWidgets().size(), 2) << "the operation's editor and the handle";

    // Binding the operation again makes a new handle; the old one leaves the surface and is deleted.
    QPointer<QWidget> old = first;
    ASSERT_TRUE(editor->update_slot(handled));
    ProcessUi::UiDrawableParameterWidget* second = handle();
    ASSERT_TRUE(second);
    EXPECT_NE(second, old.data());
    EXPECT_EQ(surface->findProxy(old.data()), nullptr);
    EXPECT_TRUE(surface->findProxy(second));
    EXPECT_EQ(surface->getWidgets().size(), 2);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
}

TEST_F(DrawableParameterEditors, TheContextIsBuiltOnceAFrameIsSelectedAndThenKept)
{
    ASSERT_TRUE(handle());
    auto parameterDescriptor = handle()->getDrawableParameterWidget();
    ASSERT_TRUE(parameterDescriptor);
    EXPECT_EQ(parameterDescriptor->getSelectionManager(), manager);
    EXPECT_EQ(descriptor()->getSelectionManager(), manager);
    EXPECT_EQ(descriptor()->getOperationContext(), nullptr) << "no frame is selected yet";
    EXPECT_EQ(parameterDescriptor->getContext(), nullptr);

    auto frame = selectFrame(0);
    ASSERT_TRUE(frame);
    auto context = descriptor()->getOperationContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->getOperation(), handled);
    EXPECT_EQ(context->getCompositionFrame(), frame);
    ASSERT_TRUE(context->getDocumentFrame());
    EXPECT_EQ(context->getDocumentFrame()->getDocument(), canvas->getDocument(0));
    auto parameterContext = parameterDescriptor->getContext();
    ASSERT_TRUE(parameterContext);
    EXPECT_EQ(parameterContext->getOperation(), handled);
    EXPECT_EQ(parameterContext->getCompositionFrame(), frame);

    // Another frame later leaves both contexts as they were built.
    ASSERT_TRUE(selectFrame(1));
    EXPECT_EQ(descriptor()->getOperationContext(), context);
    EXPECT_EQ(parameterDescriptor->getContext(), parameterContext);
}

// A composition frame lists the document frames of the assemblies that reach it, in their order: the
// context takes the one of the operation's own assembly, wherever it stands in that list.
TEST_F(DrawableParameterEditors, TheContextTakesTheFrameOfTheOperationsOwnAssembly)
{
    auto onFurther = DrawableProbes::HandleProbeOperation::Create();
    ASSERT_TRUE(further->getDocument(1)->addOperation(onFurther));
    auto onAssembly = DrawableProbes::HandleProbeOperation::Create();
    ASSERT_TRUE(further->addOperation(onAssembly));
    auto unframed = DrawableProbes::HandleProbeOperation::Create();
    ASSERT_TRUE(document->addOperation(unframed));

    const struct
    {
        const char* name;
        uint64_t frame;
        NProcess::MOperation::Shared operation;
        NModel::MDocument::Shared shown;
    } cases[] = {
        {"first of two listed", 0, handled, canvas->getDocument(0)},
        {"second of two listed", 0, onFurther, further->getDocument(0)},
        {"the only one listed", 1, onFurther, further->getDocument(1)},
        {"an assembly's own operation", 1, onAssembly, further->getDocument(1)},
        {"an assembly that ends before the frame", 1, handled, nullptr},
        {"a document without frames", 0, unframed, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(selectFrame(c.frame));
        auto context = ProcessUi::DrawableContext::build(c.operation, manager);
        if (!c.shown) {
            EXPECT_EQ(context, nullptr);
            continue;
        }
        ASSERT_TRUE(context);
        ASSERT_TRUE(context->getDocumentFrame());
        EXPECT_EQ(context->getDocumentFrame()->getDocument(), c.shown);
    }
}

TEST_F(DrawableParameterEditors, AHandleWhoseSurfaceIsGoneHasNoSelectionManager)
{
    QPointer<ProcessUi::UiDrawableParameterWidget> kept = handle();
    ASSERT_TRUE(kept);
    // The surface would delete what stands on it: the handle is taken off first.
    ASSERT_TRUE(surface->removeWidget(kept.data()));
    delete surface;
    surface = nullptr;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getDrawableSurface(), nullptr);
    ASSERT_TRUE(kept->getDrawableParameterWidget());
    EXPECT_EQ(kept->getDrawableParameterWidget()->getSelectionManager(), nullptr);
    selectFrame(0);
    EXPECT_EQ(kept->getDrawableParameterWidget()->getContext(), nullptr);
}

} // namespace

#include "DrawableWidgetsTest.moc"
