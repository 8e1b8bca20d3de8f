#pragma once

#include "ProcessUi/UiPathParameter.h"
#include "ProcessUi/WFileParameter.h"

namespace ProcessUi {

// A file parameter's path edit and a "..." button that chooses the file in the file dialog with image
// preview: a save dialog that asks before overwriting for an output file, an open dialog otherwise. Each
// keystroke and each choice is written as one undo step.
class UiFileParameter : public UiPathParameter
{
    Q_OBJECT

public:
    explicit UiFileParameter(QWidget* parent = nullptr) : UiPathParameter(parent) {}

    virtual WFileParameter::Shared getFileParameterWidget() const
    {
        return std::dynamic_pointer_cast<WFileParameter>(getWidget());
    }

protected:
    bool hasPathParameter() const override { return parameter() != nullptr; }
    std::string readPath() const override;
    void writePath(const std::string& path) override;
    bool readEnabled() const override;
    bool controlsFollowEnabled() const override { return true; }
    QString choosePath() override;

private:
    std::shared_ptr<NProcess::MFileParameter> parameter() const;
};

} // namespace ProcessUi
