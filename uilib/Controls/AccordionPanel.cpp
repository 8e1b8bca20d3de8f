/*
 * Stacks a header row over a content area and wires the expand button between them. A press on the
 * button emits changedToggleState, which toggleContent turns into the content's visibility and
 * which the panel passes on as changedExpandState. The record holds plain pointers; the widgets
 * themselves belong to Qt's parent chain.
 */
#include "Controls/AccordionPanel.h"

#include "Controls/AccordionContent.h"
#include "Controls/AccordionTab.h"
#include "Controls/ExpandButton.h"
#include "Controls/StyledPainter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

class AccordionPanelRecord : public UiClassPrivate
{
public:
    QVBoxLayout* layout = nullptr;
    AccordionTab* tab = nullptr;
    AccordionContent* content = nullptr;
    ExpandButton* button = nullptr;
};

} // namespace

AccordionPanel::AccordionPanel(QWidget* parent, bool expanded)
    : QWidget(parent), UiClass(std::make_unique<AccordionPanelRecord>())
{
    auto* d = recordAs<AccordionPanelRecord>();
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(4, 4, 4, 4);
    d->layout->setSpacing(0);
    // Ties the panel's minimum size to the layout's, so that it grows when the content is shown
    // instead of squeezing it.
    d->layout->setSizeConstraint(QLayout::SetMinimumSize);
    d->tab = new AccordionTab(this);
    d->content = new AccordionContent(this);
    d->layout->addWidget(d->tab);
    d->layout->addWidget(d->content);
    // Set directly, because the button's signals are connected further down.
    d->content->setVisible(expanded);
    setAutoFillBackground(true);

    d->button = new ExpandButton(this, expanded);
    d->button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    d->button->setFixedSize(20, 20);
    emit d->button->changedToggleState(expanded);
    d->button->setAutoDefault(false);
    // Connected before the relay below: slots run in the order of connection, so a listener to
    // changedExpandState finds the content already shown or hidden.
    connect(d->button, &ExpandButton::changedToggleState, this, &AccordionPanel::toggleContent);
    connect(d->button, &ExpandButton::changedToggleState, this, &AccordionPanel::changedExpandState);
    d->button->setParent(d->tab);
    d->tab->rowLayout()->addWidget(d->button);
}

void AccordionPanel::addHeaderWidget(QWidget* widget)
{
    auto* d = recordAs<AccordionPanelRecord>();
    widget->setParent(d->tab);
    d->tab->rowLayout()->addWidget(widget);
}

void AccordionPanel::addContentWidget(QWidget* widget)
{
    auto* d = recordAs<AccordionPanelRecord>();
    widget->setParent(d->content);
    d->content->columnLayout()->addWidget(widget);
}

AccordionTab* AccordionPanel::getHeader() const
{
    return recordAs<AccordionPanelRecord>()->tab;
}

AccordionContent* AccordionPanel::getContent() const
{
    return recordAs<AccordionPanelRecord>()->content;
}

ExpandButton* AccordionPanel::getExpandButton() const
{
    return recordAs<AccordionPanelRecord>()->button;
}

void AccordionPanel::toggleContent(bool expanded)
{
    // The button has switched its own state and icon before its signal arrives here.
    recordAs<AccordionPanelRecord>()->content->setVisible(expanded);
}

void AccordionPanel::paintEvent(QPaintEvent*)
{
    StyledPainter::paint(this);
}
