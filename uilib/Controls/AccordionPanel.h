#pragma once

#include "Controls/UiClass.h"

#include <QWidget>

class AccordionContent;
class AccordionTab;
class ExpandButton;

// One collapsible section: a header row that starts with an expand button, and below it a content area
// that the button shows and hides. Its look comes from the style sheet (the dynamic property "drop-area"
// draws the accordion's drop indicator).
class AccordionPanel : public QWidget, public UiClass
{
    Q_OBJECT

public:
    AccordionPanel(QWidget* parent, bool expanded);

    // Appended to the header row after the button and the header widgets before it.
    void addHeaderWidget(QWidget* widget);
    void addContentWidget(QWidget* widget);
    AccordionTab* getHeader() const;
    AccordionContent* getContent() const;
    ExpandButton* getExpandButton() const;

public slots:
    void toggleContent(bool expanded);

signals:
    void changedExpandState(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;
};
