#pragma once

#include "ProcessUi/UiParameterWidget.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace ProcessUi {

// The shared body of the file and folder editors: a path edit and a "..." button that chooses the path.
// Each keystroke is written as one undo step; the path is not checked.
class UiPathParameter : public UiParameterWidget
{
    Q_OBJECT

public:
    explicit UiPathParameter(QWidget* parent = nullptr) : UiParameterWidget(parent) {}

    bool doUpdate(const MObject::Shared& object) override;
    QWidget* getSliderWidget() override;
    QWidget* getValueWidget() override;
    QLineEdit* pathEdit() const { return m_pathEdit; }
    QPushButton* browseButton() const { return m_browseButton; }

public slots:
    bool updateWidgetValue() override;

protected:
    // False without a parameter.
    virtual bool hasPathParameter() const = 0;
    virtual std::string readPath() const = 0;
    virtual void writePath(const std::string& path) = 0;
    virtual bool readEnabled() const = 0;
    // Whether the edit and the button follow the parameter's enabled state, not only the label.
    virtual bool controlsFollowEnabled() const = 0;
    // Shows the chooser; an empty text when it was cancelled.
    virtual QString choosePath() = 0;
    // Writes a chosen path: one undo step unless the editor says otherwise.
    virtual void writeChosenPath(const QString& path) { updateParameterValue(path); }

protected slots:
    void setValue(const QString& text);
    void updateParameterValue(const QString& text);
    void browse();

private:
    QPointer<QLineEdit> m_pathEdit;
    QPointer<QPushButton> m_browseButton;
    // The text the last keystroke's step wrote, until the line edit reports it changed.
    std::optional<QString> m_stepText;
};

} // namespace ProcessUi
