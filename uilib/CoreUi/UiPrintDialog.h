#pragma once

#include "CoreUi/UiAction.h"

#include <memory>

class QPrinter;

namespace CoreUi {

// Asks for the printer settings before the command runs. The action owns the printer; the command's field
// "Printer" (a pointer scalar) points at it for as long as the action lives. A command without that field
// gets no dialog and does not run.
class UiPrintDialog : public UiAction
{
    Q_OBJECT

public:
    explicit UiPrintDialog(QObject* parent = nullptr);
    ~UiPrintDialog() override;

    bool requestInput() override;
    virtual WAction::Shared getPrintDialog() const { return getAction(); }
    QPrinter* printer() const { return m_printer.get(); }

    static constexpr const char* PrinterField = "Printer";

private:
    bool pointCommandAt(QPrinter* printer);

    std::unique_ptr<QPrinter> m_printer;
};

} // namespace CoreUi
