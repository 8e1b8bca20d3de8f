#include "ViewFixture.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/UiDrawableOperationSequenceWidget.h"
#include "ProcessUi/UiDrawableOperationWidget.h"
#include "ProcessUi/WDrawableOperationSequenceWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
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

} // namespace

#include "DrawableWidgetsTest.moc"
