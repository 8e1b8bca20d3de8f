#pragma once

#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WTextParameter.h"

#include <QPointer>
#include <QTextEdit>

namespace ProcessUi {

// A text parameter in a plain text box ten lines high. The text is shown and written as plain text, so a
// text that looks like markup stays as it is; each change writes the whole text live, without an undo
// step.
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
    bool updateWidgetValue() override;

private:
    std::shared_ptr<NProcess::MTextParameter> parameter() const;

    QPointer<QTextEdit> m_textEdit;
};

} // namespace ProcessUi
