#pragma once

#include "ProcessUi/UiAbstractRunnableWidget.h"
#include "ProcessUi/WRunnableWidget.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>

class QToolBar;

namespace ProcessUi {

class UiParameterWidgetList;

// A runnable shown with its parameter editors: one editor per parameter field of the runnable, in field
// order, found by the field's "UI.Widget" attribute or by the parameter type's association. The list is
// built once, on first request.
class UiRunnableWidget : public UiAbstractRunnableWidget
{
    Q_OBJECT

public:
    explicit UiRunnableWidget(QWidget* parent = nullptr) : UiAbstractRunnableWidget(parent) {}
    ~UiRunnableWidget() override;

    virtual WRunnableWidget::Shared getRunnableWidget() const
    {
        return std::dynamic_pointer_cast<WRunnableWidget>(getWidget());
    }
    // The parameter list, built on the first call; later calls build nothing.
    virtual UiParameterWidgetList* getParameterList();
    bool hasParameterList() const { return m_parameterList != nullptr; }

    // The title label, made (without parent, for a subclass's panel header) on the first call.
    virtual QLabel* getTitleLabel();
    // The runnable's name, else its label, cut to 30 bytes at a character boundary; false without a runnable.
    bool updateTitle();
    // The icon of the runnable, read once.
    virtual QIcon* getIcon();
    virtual QToolBar* getToolBar() { return m_toolBar; }
    // Appends an expanding spacer and sets the title; false without a runnable.
    bool doUpdate(const NReflection::MObject::Shared& object) override;

    // At most 30 bytes of the text, never ending inside a UTF-8 sequence.
    static std::string cutTitle(const std::string& text);

public slots:
    // Stores the state the panel opens with next time, without notifying anyone.
    void changeExpandState(bool expanded);

protected:
    QToolBar* m_toolBar = nullptr;

private:
    UiParameterWidgetList* m_parameterList = nullptr;
    // A label no panel took goes with the widget.
    QPointer<QLabel> m_titleLabel;
    std::unique_ptr<QIcon> m_icon;
};

} // namespace ProcessUi
