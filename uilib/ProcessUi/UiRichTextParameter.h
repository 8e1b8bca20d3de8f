#pragma once

#include "ProcessUi/UiParameterTextEdit.h"
#include "ProcessUi/UiParameterWidget.h"
#include "ProcessUi/WRichTextParameter.h"

#include <QPointer>
#include <QTextEdit>

#include <string>

namespace ProcessUi {

// A text parameter as formatted text, kept as the HTML the text area makes, in a row of its own. Every
// change is written live; the edit, while the focus stays in the editor, is one undo step.
class UiRichTextParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiRichTextParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    virtual WRichTextParameter::Shared getRichTextParameterWidget() const
    {
        return std::dynamic_pointer_cast<WRichTextParameter>(getWidget());
    }
    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getLabelWidget() override { return nullptr; }
    QWidget* getContentWidget() override;
    UiParameterTextEdit* richTextEdit() const { return m_richTextEdit; }
    QTextEdit* textArea() const { return m_textArea; }

public slots:
    void setValue();
    void editingStarted();
    void updateParameterValue();
    bool updateWidgetValue() override;

protected:
    void finishEditSpan() override;

private:
    std::shared_ptr<NProcess::MTextParameter> parameter() const;

    QPointer<UiParameterTextEdit> m_richTextEdit;
    QPointer<QTextEdit> m_textArea;
    std::string m_startText;
};

} // namespace ProcessUi
