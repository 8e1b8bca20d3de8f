/*
 * Builds a single operation's panel on the first update that finds an operation, with a nested
 * sequence editor beneath it for sub-operations. The parameter list doubles as the mark that
 * building is done, so later updates stop after the title.
 */
#include "ProcessUi/UiOperationWidget.h"

#include "Controls/AccordionPanel.h"
#include "Controls/AccordionTab.h"
#include "CoreUi/WObjectFactory.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "ProcessUi/OperationPanelSupport.h"
#include "ProcessUi/UiParameterWidgetList.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace ProcessUi {

bool UiOperationWidget::initialize()
{
    UiRunnableWidget::initialize();
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return true;
}

bool UiOperationWidget::doUpdate(const NReflection::MObject::Shared&)
{
    (void)updateTitle();
    if (hasParameterList())
        return true;
    auto descriptor = getOperationWidget();
    auto operation = descriptor ? descriptor->getOperation() : nullptr;
    // Nothing has been created yet, so a later update can still do the whole build.
    if (!operation)
        return false;
    auto* box = qobject_cast<QVBoxLayout*>(layout());
    // An operation for which getIsExpanded() yields nothing starts open; one whose value is false
    // starts folded.
    const bool expanded = !operation->getIsExpanded() || operation->getIsExpandedValue();
    auto* panel = new AccordionPanel(this, expanded);
    m_panel = panel;
    panel->setStyleSheet(QString::fromLatin1(OperationPanelSupport::panelStyleSheet()));
    connect(panel, &AccordionPanel::changedExpandState, this, &UiRunnableWidget::changeExpandState);
    auto* icon = new QLabel(this);
    icon->setFixedWidth(20);
    icon->setPixmap(getIcon()->pixmap(16, 16, QIcon::Normal, QIcon::Off));
    QLabel* title = getTitleLabel();
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    policy.setHorizontalStretch(100);
    title->setSizePolicy(policy);
    title->setObjectName(QStringLiteral("normal-bold"));
    panel->addHeaderWidget(icon);
    panel->addHeaderWidget(title);
    panel->addHeaderWidget(getToolBar());
    panel->addContentWidget(getParameterList());
    panel->getHeader()->setObjectName(QStringLiteral("operation-tab"));
    if (box)
        box->addWidget(panel, 0);
    // Either the nested editor, with stretch 100, or an empty spacer takes the height left below
    // the panel, which has stretch 0.
    auto subOperations = operation->getSubOperations();
    if (subOperations) {
        auto factory = CoreUi::WObjectFactory::Singleton();
        auto type = factory->findWidgetType(subOperations, NReflection::Attribute::UIWidget,
                                            NReflection::MObjectFactory::getClass("WOperationSequence"));
        // The editor is created without an object. Its data object follows only after the style
        // sheet and the layout are set, so what it then builds is already under both.
        QWidget* nested = type ? factory->instantiateWidget(type, this, nullptr) : nullptr;
        m_subSequence = nested;
        if (auto* shown = qobject_cast<CoreUi::UiWidget*>(nested)) {
            // Matches headers by the object name that UiOperationSequence gives its panels,
            // marking them as nested by a darker tone.
            shown->setStyleSheet(QStringLiteral("AccordionTab#operation-tab {background-color:#222222;}"));
            if (box)
                box->addWidget(shown, 100);
            if (auto nestedDescriptor = shown->getWidget())
                nestedDescriptor->setDataObject(subOperations);
            shown->setObservesContext(false);
        }
    } else if (box) {
        auto* spacer = new QWidget(this);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(spacer, 10);
    }
    return true;
}

QToolBar* UiOperationWidget::getToolBar()
{
    // Made on first request and then reused. The QPointer turns null if the bar is destroyed, in
    // which case the next call makes a new one.
    if (m_toolBar)
        return m_toolBar;
    m_toolBar = new QToolBar(this);
    m_toolBar->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    OperationPanelSupport::fillOperationToolBar(m_toolBar, this, true);
    return m_toolBar;
}

} // namespace ProcessUi
