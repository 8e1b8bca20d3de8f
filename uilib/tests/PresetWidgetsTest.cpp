/*
 * Runs the preset list widget against a project library holding two presets, "Sepia" and "Soft".
 * The fixture creates the presets first, then has the factory build the list and fills it with
 * doUpdate(), so each test starts with populated rows. The tests reach the row widgets by index
 * and check their labels after a rename or a change of selection, then the drag data and the
 * double click of a single row. Label styling is read from the object names, which change with the
 * selection.
 */
#include "Controls/DragPayload.h"
#include "CoreUi/WObjectFactory.h"
#include "Model/MOperationPreset.h"
#include "ProcessUi/UiOperationPresetItem.h"
#include "ProcessUi/UiOperationPresetLibrary.h"
#include "ProcessUi/WOperationPresetLibrary.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace ProcessUi;

namespace {

class PresetWidgets : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        // The cast reaches the probe class that offers getPresets(). When an assertion here fails,
        // the test body is skipped but TearDown() still runs, so the list pointer must start as
        // null.
        auto libraries = std::dynamic_pointer_cast<ProjectProbes::ProjectLibraries>(model->getLibraries());
        ASSERT_TRUE(libraries);
        presets = libraries->getPresets();
        ASSERT_TRUE(presets);
        for (const char* name : {"Sepia", "Soft"}) {
            // Each preset is made from a sequence of its own holding one blur, so the two presets
            // share no operations.
            auto sequence = NProcess::MOperationSequence::Create();
            sequence->addOperation(ProjectProbes::ProjectBlur::Create());
            ASSERT_TRUE(presets->createPreset(name, sequence, nullptr, true));
        }
        list = qobject_cast<UiOperationPresetLibrary*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            WOperationPresetLibrary::Class(), nullptr, presets));
        ASSERT_TRUE(list);
        list->setSelectionManager(manager);
        ASSERT_TRUE(list->doUpdate(presets));
    }
    void TearDown() override
    {
        // The list was created without a parent, so the fixture deletes it, and does so while the
        // project and the selection manager it was given still exist.
        delete list;
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    // Gives the widget shown at a list position, or null when there is no preset row widget there.
    // Tests look rows up again through it to see whether a widget was replaced.
    UiOperationPresetItem* row(int index) const
    {
        QListWidget* view = list->view();
        return qobject_cast<UiOperationPresetItem*>(view->itemWidget(view->item(index)));
    }

    NProcess::MOperationPresetLibrary::Shared presets;
    UiOperationPresetLibrary* list = nullptr;
};

TEST_F(PresetWidgets, TheListShowsEveryPresetAndFollowsARename)
{
    ASSERT_EQ(list->view()->count(), 2);
    ASSERT_TRUE(row(0) && row(1));
    EXPECT_EQ(row(0)->getNameLabel()->text(), "Sepia");
    EXPECT_EQ(row(1)->getNameLabel()->text(), "Soft");
    EXPECT_EQ(row(0)->getNameLabel()->objectName(), "normal-hi-bold");

    // The pointer is kept from before the rename, so comparing it with row(0) afterwards tells an
    // updated row from a rebuilt one.
    UiOperationPresetItem* first = row(0);
    presets->getPresetByName("Sepia")->setNameValue("Sepia tone");
    EXPECT_EQ(list->view()->count(), 2);
    EXPECT_EQ(row(0), first) << "the row itself follows, the list is not rebuilt";
    EXPECT_EQ(first->getNameLabel()->text(), "Sepia tone");

    // One row selected at a time.
    list->view()->item(0)->setSelected(true);
    // Nothing deselects row 0 explicitly; selecting row 1 has to do that by itself.
    list->view()->item(1)->setSelected(true);
    EXPECT_FALSE(list->view()->item(0)->isSelected());

    list->resize(260, 140);
    EXPECT_FALSE(ZavrekTest::renderToPng(list, "preset-list").isEmpty());
}

// The style sheet's light tones read on the dark list, its dark ones on the accent of a selected row.
TEST_F(PresetWidgets, ASelectedRowTurnsItsLabelsDarkAndBackWhenAnotherIsSelected)
{
    ASSERT_TRUE(row(0) && row(1));
    // Both rows are checked unselected first, so the later names prove a change and not just a
    // starting state.
    for (int index : {0, 1}) {
        EXPECT_EQ(row(index)->getNameLabel()->objectName(), "normal-hi-bold");
        EXPECT_EQ(row(index)->getDescriptionLabel()->objectName(), "normal");
    }
    // With row 0 selected its name label goes from "normal-hi-bold" to "normal-lo-bold" and its
    // description from "normal" to "normal-lo", while row 1 keeps its names.
    list->view()->item(0)->setSelected(true);
    EXPECT_EQ(row(0)->getNameLabel()->objectName(), "normal-lo-bold");
    EXPECT_EQ(row(0)->getDescriptionLabel()->objectName(), "normal-lo");
    EXPECT_EQ(row(1)->getDescriptionLabel()->objectName(), "normal");
    // Moving the selection must restyle two rows: the one that loses it returns to its first names
    // and the one that gains it takes the dark ones.
    list->view()->item(1)->setSelected(true);
    EXPECT_EQ(row(0)->getNameLabel()->objectName(), "normal-hi-bold");
    EXPECT_EQ(row(0)->getDescriptionLabel()->objectName(), "normal");
    EXPECT_EQ(row(1)->getNameLabel()->objectName(), "normal-lo-bold");
    EXPECT_EQ(row(1)->getDescriptionLabel()->objectName(), "normal-lo");
}

TEST_F(PresetWidgets, ARowDragsItsPresetByTypeAndADoubleClickRunsItsDefaultCommandOrNothing)
{
    UiOperationPresetItem* item = row(0);
    ASSERT_TRUE(item);
    // The caller owns the returned drag data, so a unique_ptr frees it even when an assertion
    // leaves the test early.
    std::unique_ptr<QMimeData> data(item->createDragData());
    ASSERT_TRUE(data && data->hasFormat(CoreUi::DragPayload::MimeType));
    QString typeName, second;
    ASSERT_TRUE(CoreUi::DragPayload::decode(data->data(CoreUi::DragPayload::MimeType), typeName, second));
    EXPECT_EQ(typeName.toStdString(), presets->getPresetByName("Sepia")->getType()->getNameValue());
    EXPECT_EQ(second, CoreUi::DragPayload::OpaqueToken) << "no address leaves the program";
    EXPECT_EQ(item->dragLabelText(), "   Sepia   ");
    // Reads the same payload as a drop target would and must arrive at the very type object of the
    // preset, not merely at an equal name.
    EXPECT_EQ(CoreUi::DragPayload::findType(data.get()), presets->getPresetByName("Sepia")->getType());

    // Without a default command a double click runs nothing. (A press would start the drag or the context
    // menu, both of which wait for the user, so the double click is sent alone.)
    QSignalSpy rejected(item, &CoreUi::UiWidget::rejected);
    // Both outcomes are recorded because the final check accepts either one, but requires exactly
    // one signal in total.
    QSignalSpy accepted(item, &CoreUi::UiWidget::accepted);
    // The event carries the same point twice, in the row's own coordinates and on the screen.
    // sendEvent delivers it before returning, so the signal counts can be read straight
    // afterwards.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), item->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(item, &twice);
    EXPECT_EQ(rejected.count() + accepted.count(), 1);
}

} // namespace
