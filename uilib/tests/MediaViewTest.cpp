/*
 * Exercises the media library's tree rows, their thumbnails and the renderer behind them with
 * probe types in place of real media and image processing. A test gives a probe media object a
 * channel, the thumbnail widget looks up the operation associated with that channel's type, and a
 * task queue runs it and brings the image back to the widget. Two static atomics link the tests to
 * the running operation: one holds a render back, the other counts finished runs. Images arrive
 * later through the event loop, so tests poll for them with a time limit.
 */
#include "ViewFixture.h"

#include "Controls/DragPayload.h"
#include "CoreUi/WObjectFactory.h"
#include "Media/MImage.h"
#include "Media/MMedia.h"
#include "Media/MMediaChannel.h"
#include "Media/MMediaLibrary.h"
#include "MediaUi/UiMediaDocumentThumbnail.h"
#include "MediaUi/UiMediaItem.h"
#include "MediaUi/UiMediaLibrary.h"
#include "MediaUi/WImageRenderer.h"
#include "MediaUi/WMediaDocumentThumbnail.h"
#include "MediaUi/WMediaLibrary.h"
#include "Process/MIntegerParameter.h"
#include "Process/MOperation.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTask.h"
#include "Process/MTaskQueue.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MIndex.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace NReflection;

namespace MediaProbes {

// The channel type the thumbnail operation below is associated with; a plain media channel has none.
class ProbeChannel : public NMedia::MMediaChannel
{
    ZAVREK_CLASS(ProbeChannel, NMedia::MMediaChannel, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(ProbeChannel, "MMediaChannel", ZAVREK_NO_FIELDS)

#define MMediaChannelThumbnail_FIELDS(F, C)                                                                  \
    F(C, SCALAR, UseCache, MBoolean)                                                                         \
    F(C, OBJECT, Width, MIntegerParameter)                                                                   \
    F(C, OBJECT, Height, MIntegerParameter)                                                                  \
    F(C, OBJECT, ResizeType, MStringChoiceParameter)

using NProcess::MIntegerParameter;
using NProcess::MStringChoiceParameter;

// The thumbnail operation base that image-processing plug-ins derive from, with the fields the thumbnail
// widget fills in.
class MMediaChannelThumbnail : public NProcess::MOperation
{
    ZAVREK_CLASS(MMediaChannelThumbnail, NProcess::MOperation, MMediaChannelThumbnail_FIELDS)

public:
    // The base initialization runs first, then the parameter objects are created, since the fields
    // are objects that a user of the operation reads and writes through their getters. An
    // operation that nobody configures further keeps these starting values.
    bool initialize() override
    {
        NProcess::MOperation::initialize();
        setWidth(MIntegerParameter::Create("Width", 150, 1, 4096, 1));
        setHeight(MIntegerParameter::Create("Height", 100, 1, 4096, 1));
        setResizeType(MStringChoiceParameter::Create("ResizeType", 0, "Fit, Fill", ""));
        return true;
    }
};

ZAVREK_DEFINE_CLASS(MMediaChannelThumbnail, "MOperation", MMediaChannelThumbnail_FIELDS)

// Renders an opaque red picture 8 pixels narrower and 18 lower than asked for, after the gate opens.
class ProbeChannelThumbnail : public MMediaChannelThumbnail
{
    ZAVREK_CLASS(ProbeChannelThumbnail, MMediaChannelThumbnail, ZAVREK_NO_FIELDS)

public:
    // Both are atomic because the test thread and the thread running the operation use them at the
    // same time. Being static, they reach an operation that the widget creates itself and the test
    // has no pointer to.
    static std::atomic<bool> gateOpen;
    static std::atomic<int> runs;

protected:
    bool doExecute(const TaskShared& task) override
    {
        // The wait is bounded to about five seconds, 2500 sleeps of at least 2 ms, so a gate that
        // is never opened delays the queue but cannot block it for good.
        for (int waited = 0; !gateOpen && waited < 5000; waited += 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A request for 48 x 48 yields 40 x 30, so a test can tell the picture's size from the
        // widget's. The request must be wider than 8 and higher than 18 for a picture to remain.
        const int width = getWidth()->getValue() - 8;
        const int height = getHeight()->getValue() - 18;
        auto image = NMedia::MImage::Create(width, height, 1, 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->setPixel(x, y, 255.f, 0.f, 0.f, 255.f);
        task->setOutputObject(image);
        // Counted after the output is set, so a test that sees the count rise knows the picture
        // was already handed to the task.
        ++runs;
        return true;
    }
};

std::atomic<bool> ProbeChannelThumbnail::gateOpen{true};
std::atomic<int> ProbeChannelThumbnail::runs{0};

// The extra statement associates the operation with ProbeChannel while the class is being defined.
// Without it the lookup for a probe channel would find no operation, just as for a plain channel.
ZAVREK_DEFINE_CLASS(ProbeChannelThumbnail, "MMediaChannelThumbnail", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(ProbeChannel::Class());)

// A media object of one channel, given to it by the test.
class ProbeMedia : public NMedia::MMedia
{
    ZAVREK_CLASS(ProbeMedia, NMedia::MMedia, ZAVREK_NO_FIELDS)

public:
    uint64_t getChannelCount() const override { return m_channel ? 1 : 0; }
    ChannelShared getChannel(uint64_t index) const override { return index == 0 ? m_channel : nullptr; }
    // The link is made in both directions, so the channel can lead back to its media object. The
    // channel is dereferenced at once and must not be null.
    void setChannel(const ChannelShared& channel)
    {
        m_channel = channel;
        m_channel->setMedia(std::static_pointer_cast<NMedia::MMedia>(This()));
    }

private:
    ChannelShared m_channel;
};

ZAVREK_DEFINE_CLASS(ProbeMedia, "MMedia", ZAVREK_NO_FIELDS)

} // namespace MediaProbes

namespace {

using MediaProbes::ProbeChannelThumbnail;
using MediaUi::UiMediaDocumentThumbnail;
using MediaUi::UiMediaItem;

// A media library of the project with media that can be rendered; the project's queue runs the renders.
class MediaViews : public ZavrekTest::ProjectViewFixture
{
protected:
    void SetUp() override
    {
        ZavrekTest::ProjectViewFixture::SetUp();
        // The returned classes are not used. The calls make sure the probe types are defined
        // before a widget searches for a thumbnail operation, with the operation's base type ahead
        // of the derived one.
        MediaProbes::ProbeChannel::Class();
        MediaProbes::MMediaChannelThumbnail::Class();
        ProbeChannelThumbnail::Class();
        MediaProbes::ProbeMedia::Class();
        // Static state outlives a test, so both values are reset here; otherwise a run counted in
        // one test would satisfy the wait of the next.
        ProbeChannelThumbnail::gateOpen = true;
        ProbeChannelThumbnail::runs = 0;
        library = NMedia::MMediaLibrary::Create();
        library->setModel(model);
    }
    void TearDown() override
    {
        // Opened first, so that a render still held back can finish instead of sitting out its
        // time limit while the objects around it are taken down.
        ProbeChannelThumbnail::gateOpen = true;
        // The widgets go before the model they render through. The guarded pointers turn null when
        // a test deletes a widget itself, and deleting null does nothing, so no widget is deleted
        // twice.
        delete tree.data();
        for (QWidget* widget : owned)
            delete widget;
        model->destroy();
        ZavrekTest::ProjectViewFixture::TearDown();
    }

    // With renderable false the channel is a plain one, which has no thumbnail operation; the
    // media object is otherwise built the same way.
    std::shared_ptr<MediaProbes::ProbeMedia> newMedia(const std::string& name, bool renderable = true)
    {
        auto media = MediaProbes::ProbeMedia::Create();
        media->setNameValue(name);
        media->setDescriptionValue(name + " picture");
        if (renderable)
            media->setChannel(MediaProbes::ProbeChannel::Create());
        else
            media->setChannel(NMedia::MMediaChannel::Create());
        return media;
    }
    // The tree is sized but not shown, since the rows can be examined without that. The result is
    // null if the factory creates no widget or one of another type.
    MediaUi::UiMediaLibrary* showTree()
    {
        tree = qobject_cast<MediaUi::UiMediaLibrary*>(CoreUi::WObjectFactory::Singleton()->instantiateWidget(
            MediaUi::WMediaLibrary::Class(), nullptr, library));
        if (tree)
            tree->resize(300, 200);
        return tree;
    }
    UiMediaItem* rowOf(const MObject::Shared& media) const
    {
        return tree ? qobject_cast<UiMediaItem*>(tree->findItemWidget(media)) : nullptr;
    }
    // The widget has no parent to delete it, so it is entered in the list that the teardown
    // clears.
    UiMediaDocumentThumbnail* newThumbnail()
    {
        auto* thumbnail = qobject_cast<UiMediaDocumentThumbnail*>(
            MediaUi::WMediaDocumentThumbnail::Create()->createQObject(true));
        if (thumbnail)
            owned.push_back(thumbnail);
        return thumbnail;
    }
    // False also stands for a missing operation or a missing field, so a test expecting false
    // should know by other means that it has an operation.
    static bool operationUsesCache(const std::shared_ptr<NProcess::MOperation>& operation)
    {
        auto flag = operation ? MBoolean::Cast(operation->getField("UseCache")) : nullptr;
        return flag && flag->getValue();
    }

    NMedia::MMediaLibrary::Shared library;
    QPointer<MediaUi::UiMediaLibrary> tree;
    std::vector<QPointer<QWidget>> owned;
};

// ---- the media tree

TEST_F(MediaViews, EachMediaObjectGetsARowWithItsThumbnailNameAndOnceRenderedItsDescription)
{
    auto dune = newMedia("Dune");
    auto plain = newMedia("Plain", false);
    ASSERT_TRUE(library->addMedia(dune));
    ASSERT_TRUE(library->addMedia(plain));
    ASSERT_TRUE(showTree());
    UiMediaItem* row = rowOf(dune);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->getNameLabel());
    EXPECT_EQ(row->getNameLabel()->text(), "Dune");
    EXPECT_EQ(row->getIconLabel(), nullptr) << "no icon: column 1 stays empty";
    auto* grid = qobject_cast<QGridLayout*>(row->layout());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->itemAtPosition(0, 1), nullptr);
    ASSERT_TRUE(row->getThumbnail());
    EXPECT_EQ(grid->itemAtPosition(0, 0)->widget(), row->getThumbnail());
    // The size shows which path the row took: 48 x 48 once a render was requested, 50 x 50 when
    // none was possible, as for the plain media object below.
    EXPECT_EQ(row->getThumbnail()->size(), QSize(48, 48)) << "a thumbnail operation takes the render";
    // The description is added only when the image has arrived, so the test must let events run
    // until then. On a timeout the macro leaves the test, which keeps the next line from using a
    // null label.
    QTRY_VERIFY_WITH_TIMEOUT(row->getDescriptionLabel(), 5000);
    EXPECT_EQ(row->getDescriptionLabel()->text(), "Dune picture");
    EXPECT_TRUE(row->getThumbnail()->hasImage());

    UiMediaItem* plainRow = rowOf(plain);
    ASSERT_TRUE(plainRow && plainRow->getThumbnail());
    EXPECT_EQ(plainRow->getThumbnail()->size(), QSize(50, 50)) << "no thumbnail operation for its channel";
    EXPECT_FALSE(plainRow->getThumbnail()->hasImage());
    EXPECT_EQ(plainRow->getDescriptionLabel(), nullptr);

    tree->show();
    QCoreApplication::processEvents();
    ZavrekTest::renderToPng(tree, "media-tree");
}

// A rename rebuilds the row in place: one name label with the new name and one thumbnail.
TEST_F(MediaViews, ARenameLeavesOneNameLabelAndOneThumbnail)
{
    auto dune = newMedia("Dune");
    ASSERT_TRUE(library->addMedia(dune));
    ASSERT_TRUE(showTree());
    UiMediaItem* row = rowOf(dune);
    ASSERT_TRUE(row);
    dune->setNameValue("Dunes");
    // Replaced child widgets may still be waiting for deferred deletion. They are flushed before
    // counting, or the old label and thumbnail could be counted with the new ones.
    ZavrekTest::ProjectViewFixture::flushDeletes();
    // Looked up again, because the rename may have replaced the row that the earlier pointer
    // referred to.
    row = rowOf(dune);
    ASSERT_TRUE(row && row->getNameLabel());
    EXPECT_EQ(row->getNameLabel()->text(), "Dunes");
    int names = 0;
    // Only direct children with the name label's object name count, so the description and labels
    // nested inside other widgets do not disturb the result.
    for (QLabel* label : row->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->objectName() == "normal-hi")
            ++names;
    EXPECT_EQ(names, 1);
    EXPECT_EQ(row->findChildren<UiMediaDocumentThumbnail*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Without a model to render through, the thumbnail stays empty at the row's size.
TEST_F(MediaViews, AMediaObjectWhoseLibraryHasNoModelGetsAnEmptyThumbnail)
{
    // Taken away before the media object is added and the tree is built, so the row never has a
    // model to ask for a queue.
    library->setModel(nullptr);
    auto dune = newMedia("Dune");
    ASSERT_TRUE(library->addMedia(dune));
    ASSERT_TRUE(showTree());
    UiMediaItem* row = rowOf(dune);
    ASSERT_TRUE(row && row->getThumbnail());
    EXPECT_EQ(row->getThumbnail()->size(), QSize(50, 50));
    EXPECT_FALSE(row->getThumbnail()->getRenderer()) << "no render request";
}

// The drag payload names the media type and the media object; a press with two buttons is the base's.
TEST_F(MediaViews, ARowDragsItsMediaObjectAndLeavesOtherPressesToTheBase)
{
    auto dune = newMedia("Dune");
    ASSERT_TRUE(library->addMedia(dune));
    ASSERT_TRUE(showTree());
    UiMediaItem* row = rowOf(dune);
    ASSERT_TRUE(row);
    // No drag is started that would take over the data, so the test owns it and must free it.
    std::unique_ptr<QMimeData> data(row->createDragData());
    ASSERT_TRUE(data && data->hasFormat(CoreUi::DragPayload::MimeType));
    QString type, name;
    ASSERT_TRUE(CoreUi::DragPayload::decode(data->data(CoreUi::DragPayload::MimeType), type, name));
    EXPECT_EQ(type, "ProbeMedia");
    EXPECT_EQ(name, "Dune");
    EXPECT_EQ(CoreUi::DragPayload::findType(data.get()), MediaProbes::ProbeMedia::Class());

    QSignalSpy rightClicks(row, &CoreUi::UiWidget::rightClicked);
    const QPointF at(5, 5);
    // The right button goes down while the left is held, so the button state holds both; on
    // release only the left remains. Sent events are handled before the call returns, so the
    // signal can be counted without waiting.
    QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(row, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::RightButton, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(row, &release);
    EXPECT_EQ(rightClicks.count(), 1);
}

// ---- the thumbnail

TEST_F(MediaViews, TheThumbnailOperationGetsTheSizeTheResizeTypeAndTheCacheOnlyForTheFirstImage)
{
    auto dune = newMedia("Dune");
    UiMediaDocumentThumbnail* thumbnail = newThumbnail();
    ASSERT_TRUE(thumbnail);
    // Both are filled in by the call: the channel to be rendered and a name for the request. The
    // name is the media object's UUID, not its display name, so two objects called alike stay
    // distinct.
    MObject::Shared channel;
    std::string name;
    auto operation = thumbnail->createThumbnailOperation(dune, 48, 40, 1, channel, name);
    ASSERT_TRUE(std::dynamic_pointer_cast<ProbeChannelThumbnail>(operation));
    EXPECT_EQ(channel, dune->getChannel(0));
    EXPECT_EQ(name, dune->getUUID()->toString());
    auto probe = std::dynamic_pointer_cast<ProbeChannelThumbnail>(operation);
    EXPECT_EQ(probe->getWidth()->getValue(), 48);
    EXPECT_EQ(probe->getHeight()->getValue(), 40);
    // The probe lists Fit first, so Fill shows that the widget made the choice itself.
    EXPECT_EQ(probe->getResizeType()->getValue(), "Fill");
    EXPECT_TRUE(operationUsesCache(operation)) << "nothing shown yet";

    // A full render puts an image into the widget, and that alone changes the cache flag of the
    // next operation created for the same object.
    thumbnail->render(model->getTaskQueue(), dune, 48, 48, 1);
    QTRY_VERIFY_WITH_TIMEOUT(thumbnail->hasImage(), 5000);
    operation = thumbnail->createThumbnailOperation(dune, 48, 48, 1, channel, name);
    EXPECT_FALSE(operationUsesCache(operation)) << "a later render is for a change";

    auto plain = newMedia("Plain", false);
    // With no operation for the channel, or no media object at all, the result is null rather than
    // an operation that cannot run.
    EXPECT_FALSE(thumbnail->createThumbnailOperation(plain, 48, 48, 1, channel, name));
    EXPECT_FALSE(thumbnail->createThumbnailOperation(nullptr, 48, 48, 1, channel, name));
}

// A 40 x 30 picture in a 48 x 48 widget is drawn at (3, 8), one pixel up and left of the centre.
TEST_F(MediaViews, AnArrivedImageIsPaintedCentredOnePixelUpAndLeft)
{
    UiMediaDocumentThumbnail* thumbnail = newThumbnail();
    ASSERT_TRUE(thumbnail);
    thumbnail->render(model->getTaskQueue(), newMedia("Dune"), 48, 48, 1);
    EXPECT_EQ(thumbnail->size(), QSize(48, 48));
    QTRY_VERIFY_WITH_TIMEOUT(thumbnail->hasImage(), 5000);
    EXPECT_EQ(thumbnail->getImage().size(), QSize(40, 30));
    const QImage shown = thumbnail->grab().toImage();
    const QColor red(255, 0, 0);
    // The picture spans x 3 to 42 and y 8 to 37: the free space of 8 and 18 is halved to 4 and 9,
    // less one each. The two corners must be red, and the four points after them lie one pixel
    // outside the left, top, right and bottom edges.
    EXPECT_EQ(shown.pixelColor(3, 8), red);
    EXPECT_EQ(shown.pixelColor(42, 37), red);
    EXPECT_NE(shown.pixelColor(2, 8), red);
    EXPECT_NE(shown.pixelColor(3, 7), red);
    EXPECT_NE(shown.pixelColor(43, 37), red);
    EXPECT_NE(shown.pixelColor(42, 38), red);

    // A delivery without an image keeps the one shown.
    EXPECT_TRUE(thumbnail->updateImage(nullptr));
    EXPECT_EQ(thumbnail->getImage().size(), QSize(40, 30));
}

// Requests for one object collapse to the newest in the queue; a request without a thumbnail operation
// leaves the widget as it was.
TEST_F(MediaViews, RepeatedRequestsForOneObjectLeaveOneTask)
{
    // A queue of the test's own is used because the project's queue runs its tasks, which would
    // change the count while it is being checked.
    auto queue = NProcess::MTaskQueue::Create();
    auto dune = newMedia("Dune");
    UiMediaDocumentThumbnail* thumbnail = newThumbnail();
    ASSERT_TRUE(thumbnail);
    // Set to a size other than the requested 48 x 48, so that a refused request which still
    // resized the widget would be noticed.
    thumbnail->setFixedSize(50, 50);
    thumbnail->render(queue, newMedia("Plain", false), 48, 48, 1);
    EXPECT_EQ(queue->getTasks()->getItemCount(), 0u);
    EXPECT_EQ(thumbnail->size(), QSize(50, 50));
    thumbnail->render(queue, dune, 48, 48, 1);
    thumbnail->render(queue, dune, 48, 48, 1);
    EXPECT_EQ(queue->getTasks()->getItemCount(), 1u);
    // Another media object adds a second task although the same widget asks, so requests are
    // collapsed by object and not by widget.
    thumbnail->render(queue, newMedia("Coast"), 48, 48, 1);
    EXPECT_EQ(queue->getTasks()->getItemCount(), 2u);
}

// A render that ends after its widget is gone delivers to nobody, and the renderer dies on the GUI
// thread.
TEST_F(MediaViews, ARenderThatEndsAfterItsWidgetIsGoneDeliversNothing)
{
    UiMediaDocumentThumbnail* thumbnail = newThumbnail();
    ASSERT_TRUE(thumbnail);
    // The gate must close before the request; otherwise the render could finish while the widget
    // still exists and the case would not be tested.
    ProbeChannelThumbnail::gateOpen = false;
    thumbnail->render(model->getTaskQueue(), newMedia("Dune"), 48, 48, 1);
    // A guarded pointer watches the renderer without owning it. A copy of the shared pointer would
    // keep it alive and defeat the check after the widget is deleted.
    QPointer<MediaUi::WImageRenderer> renderer(thumbnail->getRenderer().get());
    ASSERT_TRUE(renderer);
    delete thumbnail;
    ZavrekTest::ProjectViewFixture::flushDeletes();
    EXPECT_FALSE(renderer) << "the queued task holds its controller, which holds the renderer weakly";
    ProbeChannelThumbnail::gateOpen = true;
    // Waits until the held render has really run, then lets events pass for a moment longer, so
    // that a delivery to the deleted widget would happen inside this test.
    QTRY_COMPARE_WITH_TIMEOUT(ProbeChannelThumbnail::runs.load(), 1, 5000);
    QTest::qWait(20);
}

TEST(ImageRenderer, TheLastHolderOnAWorkerLetsGoOfItOnTheGuiThread)
{
    auto renderer = MediaUi::WImageRenderer::Create(nullptr);
    QPointer<MediaUi::WImageRenderer> alive(renderer.get());
    std::thread::id destroyedOn;
    // The connection names no receiver object, so the lambda runs directly in the thread that
    // destroys the renderer and records that thread's id.
    QObject::connect(renderer.get(), &QObject::destroyed, [&] { destroyedOn = std::this_thread::get_id(); });
    // Moving the pointer into the lambda leaves the worker as its only holder, so the reset there
    // drops the last reference. Joining makes sure this has happened before the check.
    std::thread worker([held = std::move(renderer)]() mutable { held.reset(); });
    worker.join();
    EXPECT_TRUE(alive) << "not deleted on the worker";
    // No event loop is running here, so the pending deletion is carried out explicitly, on the
    // thread that created the renderer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

} // namespace
