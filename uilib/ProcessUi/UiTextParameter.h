#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WTextParameter.h"

#include <QPointer>
#include <QTextEdit>

#include <string>

namespace ProcessUi {

// A text parameter in a plain text box ten lines high. The text is shown and written as plain text, so a
// text that looks like markup stays as it is. Each change writes the whole text live; what is typed while
// the focus stays in the box is one undo step.
class UiTextParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiTextParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WTextParameter::Shared getTextParameterWidget() const
    {
        return std::dynamic_pointer_cast<WTextParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QTextEdit* textEdit() const { return m_textEdit; }

public slots:
    void setValue();
    void editingStarted();
    void updateParameterValue();
    bool updateWidgetValue() override;

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MTextParameter> parameter() const;

    QPointer<QTextEdit> m_textEdit;
    std::string m_startText;
};

} // namespace ProcessUi
