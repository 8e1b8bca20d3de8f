#pragma once

#include "ProcessUi/UiPathParameter.h"
#include "ProcessUi/WDirectoryParameter.h"

namespace ProcessUi {

// A folder parameter's path edit and a "..." button that chooses the folder. Each keystroke is written as
// one undo step; a chosen folder is written live. Only the label follows the parameter's enabled state.
class UiDirectoryParameter : public UiPathParameter
{
    Q_OBJECT

public:
    explicit UiDirectoryParameter(QWidget* parent = nullptr) : UiPathParameter(parent) {}

    virtual WDirectoryParameter::Shared getDirectoryParameterWidget() const
    {
        return std::dynamic_pointer_cast<WDirectoryParameter>(getWidget());
    }

protected:
    bool hasPathParameter() const override { return parameter() != nullptr; }
    std::string readPath() const override;
    void writePath(const std::string& path) override;
    bool readEnabled() const override;
    bool controlsFollowEnabled() const override { return true; }
    QString choosePath() override;
    void writeChosenPath(const QString& path) override { setValue(path); }

private:
    std::shared_ptr<NProcess::MDirectoryParameter> parameter() const;
};

} // namespace ProcessUi
