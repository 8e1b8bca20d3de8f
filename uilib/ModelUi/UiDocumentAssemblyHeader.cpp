/*
 * Builds the strip that heads an assembly's row and keeps its texts in step with the assembly.
 * initialize() makes the toolbar, the labels and the FX action; doUpdate() later fills in their
 * texts, and the selection handlers restyle the number label. Menus, drags and drops are passed to
 * OperationDropTarget, with the assembly taken from the descriptor that the base widget holds.
 */
#include "ModelUi/UiDocumentAssemblyHeader.h"
#include "Controls/IconBundle.h"

#include "Model/MDocumentAssembly.h"
#include "ModelUi/OperationDropTarget.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QIcon>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace ModelUi {

using namespace NReflection;

UiDocumentAssemblyHeader::UiDocumentAssemblyHeader(QWidget* parent) : CoreUi::UiWidget(parent)
{
    // Without this Qt sends the widget no drag or drop events, and the handlers below would not
    // run.
    setAcceptDrops(true);
}

bool UiDocumentAssemblyHeader::initialize()
{
    qRegisterMetaType<UiDocumentAssemblyHeader*>("UiDocumentAssemblyHeader");
    CoreUi::UiWidget::initialize();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The width is pinned in spite of the expanding policy, while the height has a lower bound.
    // UiDocumentComposition::addAssemblyRow() reads that bound as the height of the row.
    setFixedWidth(HeaderWidth);
    setMinimumHeight(HeaderHeight);

    m_toolbar = new QToolBar(this);
    m_toolbar->setStyleSheet("QToolBar{height: 16px;} QToolButton{width:16px;height: 16px;padding:0}");
    m_toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(m_toolbar);

    auto* background = new QWidget(this);
    background->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    background->setStyleSheet("QWidget{background: #323232;}");
    layout->addWidget(background);

    m_numberLabel = new QLabel(QString(), m_toolbar);
    m_numberLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_numberLabel->setObjectName("normal-bg-lo-bold");
    m_numberLabel->setFixedWidth(32);
    m_toolbar->addWidget(m_numberLabel);

    m_nameLabel = new QLabel(QString(), m_toolbar);
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_nameLabel->setObjectName("normal-bg-hi-bold");
    m_nameLabel->setStyleSheet("QLabel{border-radius: 0px;}");
    m_toolbar->addWidget(m_nameLabel);

    QIcon icon;
    for (QIcon::State state : {QIcon::Off, QIcon::On})
        IconBundle::addPicture(icon, QStringLiteral(":/icons/icons/puzzle.png"), QIcon::Normal, state);
    m_fxAction = new QAction(icon, tr("FX"), this);
    connect(m_fxAction, &QAction::triggered, this, &UiDocumentAssemblyHeader::showOperationsPopup);
    m_toolbar->addAction(m_fxAction);
    return true;
}

bool UiDocumentAssemblyHeader::doUpdate(const MObject::Shared& object)
{
    auto assembly = NModel::MDocumentAssembly::Cast(object);
    // An object that is no assembly leaves the old texts standing.
    if (!assembly)
        return false;
    const QString name = QString::fromStdString(assembly->getNameValue());
    // The index counts from zero and the label from one: index 0 shows 1, index 4 shows 5.
    if (m_numberLabel)
        m_numberLabel->setText(QString::number(assembly->getIndexValue() + 1));
    if (m_nameLabel)
        m_nameLabel->setText(name);
    if (m_fxAction)
        m_fxAction->setText(name + " FX");
    return true;
}

void UiDocumentAssemblyHeader::onSelected()
{
    if (!m_numberLabel)
        return;
    // A new object name alone does not restyle a widget that is already polished; setting the
    // style sheet after it does.
    m_numberLabel->setObjectName("normal-bg-hi-bold");
    m_numberLabel->setStyleSheet("QLabel{ background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 #a0cc2f, stop: 1 #80a71a)}");
}

void UiDocumentAssemblyHeader::onDeselected()
{
    if (!m_numberLabel)
        return;
    m_numberLabel->setObjectName("normal-bg-lo-bold");
    m_numberLabel->setStyleSheet("QLabel{ background: transparent;}");
}

void UiDocumentAssemblyHeader::showOperationsPopup()
{
    onSelected();
    const QList<QAction*> actions = OperationDropTarget::addActions(this);
    // The toolbar's position is relative to this widget, so this widget maps it. Adding the width
    // opens the menu at the toolbar's top right corner.
    const QPoint corner = mapToGlobal(m_toolbar->pos()) + QPoint(m_toolbar->width(), 0);
    (void)OperationDropTarget::execAddMenu(actions, corner);
}

void UiDocumentAssemblyHeader::dragEnterEvent(QDragEnterEvent* event)
{
    auto descriptor = getDocumentAssemblyHeader();
    OperationDropTarget::dragEnterEvent(event, descriptor ? descriptor->getAssembly() : nullptr);
}

void UiDocumentAssemblyHeader::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt sends moves after the enter event was accepted, so the command is not validated again
    // here.
    event->accept();
}

void UiDocumentAssemblyHeader::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->ignore();
}

void UiDocumentAssemblyHeader::dropEvent(QDropEvent* event)
{
    // Unlike a drop on a tile, this one selects nothing first.
    OperationDropTarget::dropEvent(this, event);
}

} // namespace ModelUi
