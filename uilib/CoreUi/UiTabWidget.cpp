/*
 * Shows the items of a container as tabs, one page per visible item. initialize creates the tab
 * widget, and until then the other methods find m_tabs null and do without it. doUpdate discards
 * all pages and adds them again through doAddItem, which takes label, tooltip and icon from the
 * descriptor by the item's key.
 */
#include "CoreUi/UiTabWidget.h"

#include "CoreUi/WObjectFactory.h"
#include "Reflection/AttributeKeys.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabWidget>

namespace CoreUi {

using namespace NReflection;

UiTabWidget::UiTabWidget(QWidget* parent) : UiContainerWidget(parent) {}

WTabWidget::Shared UiTabWidget::getTabWidget() const
{
    return std::dynamic_pointer_cast<WTabWidget>(getWidget());
}

bool UiTabWidget::initialize()
{
    UiContainerWidget::initialize();
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLayout(layout);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 0);
    connect(m_tabs, &QTabWidget::currentChanged, this, &UiTabWidget::currentIndexChanged);
    return true;
}

QList<QWidget*> UiTabWidget::getItemWidgets()
{
    QList<QWidget*> widgets;
    // The search is recursive, so UiWidgets nested inside the pages are returned too.
    for (UiWidget* widget : findChildren<UiWidget*>(QString()))
        widgets.append(widget);
    return widgets;
}

bool UiTabWidget::doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                            const MObject::Shared& theObject)
{
    auto descriptor = getTabWidget();
    if (!descriptor || !m_tabs)
        return true;
    const QString label = QString::fromStdString(descriptor->getItemLabel(theKey));
    const QString description = QString::fromStdString(descriptor->getItemDescription(theKey));
    QIcon icon;
    const bool hasIcon = descriptor->getItemIcon(theKey, icon);
    // The page is made where the tab row keeps its pages, so that taking it in moves nothing.
    auto* pages = m_tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget* page = WObjectFactory::Singleton()->createWidget(
        theObject, pages ? static_cast<QWidget*>(pages) : m_tabs, Attribute::UIWidget);
    // No page means no tab, yet the item counts as handled.
    if (!page)
        return true;
    const int index = hasIcon ? m_tabs->insertTab(static_cast<int>(theIndex), page, icon, label)
                              : m_tabs->insertTab(static_cast<int>(theIndex), page, label);
    // Uses the index that insertTab returns, as it can differ from theIndex: with 2 tabs, an index
    // of 5 appends the page at 2.
    m_tabs->setTabToolTip(index, description);
    if (auto* widget = qobject_cast<UiWidget*>(page))
        widget->select();
    return true;
}

bool UiTabWidget::doUpdate(const MObject::Shared&)
{
    if (!m_tabs)
        return false;
    const int current = m_tabs->currentIndex();
    // The pages of the old row go with it: they still observe the objects they showed.
    QList<QWidget*> pages;
    // The pages are collected first because QTabWidget::clear removes them without deleting them,
    // and afterwards they can no longer be reached by tab index.
    for (int i = 0; i < m_tabs->count(); ++i)
        pages.append(m_tabs->widget(i));
    m_tabs->clear();
    for (QWidget* page : pages)
        page->deleteLater();
    auto descriptor = getTabWidget();
    auto object = descriptor ? descriptor->getDataObject() : nullptr;
    // The old tabs are already gone here, so a missing or non-container object leaves an empty tab
    // row.
    if (!object || !object->isContainer())
        return false;
    auto* container = object->containerPart();
    // Counts only the items passed on, not the keys. With keys a, b and c where b is hidden, a
    // gets 0 and c gets 1.
    NCore::Index index = 0;
    for (const std::string& key : container->strKeys()) {
        auto item = container->get(key);
        if (descriptor->isItemHidden(key) || !item)
            continue;
        doAddItem(index, key, item);
        ++index;
    }
    // Restores the position, not the item. Qt ignores an index out of range, so if tab 3 was
    // current and only 2 tabs remain, the selection stays where the insertions left it.
    m_tabs->setCurrentIndex(current);
    return true;
}

bool UiTabWidget::ensureItemVisible(const MObject::Shared& item)
{
    if (!m_tabs)
        return false;
    for (int i = 0; i < m_tabs->count(); ++i) {
        auto* page = qobject_cast<UiWidget*>(m_tabs->widget(i));
        auto descriptor = page ? page->getWidget() : nullptr;
        // Pages are matched by the identity of their data object, and the first match becomes
        // current.
        if (descriptor && descriptor->getDataObject() == item) {
            m_tabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool UiTabWidget::setCurrentIndex(int index)
{
    if (m_tabs)
        m_tabs->setCurrentIndex(index);
    return true;
}

int UiTabWidget::currentIndex() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

bool UiTabWidget::setCurrentTabByText(const std::string& text)
{
    if (!m_tabs)
        return false;
    // If several tabs share the text, the leftmost one is chosen.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i).toStdString() == text) {
            m_tabs->setCurrentIndex(i);
            return true;
        }
    return false;
}

std::string UiTabWidget::getCurrentTabText() const
{
    // Without a current tab the index is -1, for which tabText returns an empty string.
    return m_tabs ? m_tabs->tabText(m_tabs->currentIndex()).toStdString() : std::string();
}

} // namespace CoreUi
