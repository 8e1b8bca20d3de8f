/*
 * Builds the library's content anew from its operation groups: nothing for none, a bare list for
 * one, a tool box for more. doUpdate clears the old content, refreshes the descriptors and creates
 * the lists through the object factory, which receives a callback that places each list.
 * groupChanged then keeps the page icons matched to the open page.
 */
#include "ProcessUi/UiOperationLibrary.h"

#include "Controls/IconBundle.h"

#include "CoreUi/WObjectFactory.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationGroup.h"
#include "Process/MOperationLibrary.h"
#include "Reflection/AttributeKeys.h"

#include <QHBoxLayout>
#include <QToolBox>

namespace ProcessUi {

using namespace NReflection;

bool UiOperationLibrary::initialize()
{
    CoreUi::UiContainerWidget::initialize();
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_collapsed = QPixmap(CollapsedPicture);
    m_expanded = QPixmap(ExpandedPicture);
    return true;
}

bool UiOperationLibrary::doUpdate(const MObject::Shared&)
{
    auto widget = getOperationLibraryWidget();
    auto library = widget ? widget->getOperationLibrary() : nullptr;
    // The previous build's content goes, so that every build shows the library once.
    delete m_toolBox;
    // Deleted at once, not later, so old and new content never share the layout. Both pointers are
    // null after this, and deleting a null one on the first build does nothing.
    delete m_singleList;
    if (!library)
        return true;
    (void)library->updateOperationDescriptorList();
    // Read after the descriptor list has been updated, so that the groups reflect the refresh.
    auto groups = library->getOperationGroups();
    const uint64_t count = groups ? groups->getItemCount() : 0;
    auto factory = CoreUi::WObjectFactory::Singleton();
    // Each list goes where it is shown before it is filled: moved there filled, every row in it would be
    // polished again.
    const auto listOf = [&](const std::shared_ptr<NProcess::MOperationGroup>& group,
                            const std::function<void(QWidget*)>& place) -> QWidget* {
        // A group that is null or has no descriptors yields no list, and so no page in the tool
        // box.
        auto descriptors = group ? group->getOperationDescriptors() : nullptr;
        return descriptors ? factory->createWidget(descriptors, this, Attribute::UIWidget, nullptr, place)
                           : nullptr;
    };
    if (count < 2) {
        if (count)
            m_singleList = listOf(groups->getItem(0), [this](QWidget* list) { layout()->addWidget(list); });
        return true;
    }
    m_toolBox = new QToolBox(this);
    m_toolBox->setProperty("tabSpacing", 0);
    layout()->addWidget(m_toolBox);
    // Connected before the pages are added: the first page becomes current on insertion and
    // already raises the signal.
    connect(m_toolBox, &QToolBox::currentChanged, this, &UiOperationLibrary::groupChanged);
    for (uint64_t i = 0; i < count; ++i) {
        auto group = groups->getItem(i);
        (void)listOf(group, [this, &group](QWidget* list) {
            m_toolBox->addItem(list, IconBundle::icon(CollapsedPicture),
                               QString::fromStdString(group->getNameValue()));
        });
    }
    // Pages go in with the shut picture; this settles the icons once they are all there. With
    // three groups and index 0, page 0 shows the open picture, pages 1 and 2 the shut one.
    groupChanged(m_toolBox->currentIndex());
    return true;
}

void UiOperationLibrary::groupChanged(int index)
{
    if (!m_toolBox)
        return;
    // The signal gives just the new index, not the page that was left, so the icons are set on all
    // pages.
    for (int i = 0; i < m_toolBox->count(); ++i)
        m_toolBox->setItemIcon(i, IconBundle::icon(i == index ? ExpandedPicture : CollapsedPicture));
}

} // namespace ProcessUi
