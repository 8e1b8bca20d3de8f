#pragma once

#include "Core/ValueTypes.h"
#include "ProcessUi/UiParameterLineEdit.h"

namespace ProcessUi {

// The text field of the colour editor: the colour as four numbers, or as "#rrggbb". A text it cannot read
// as a colour is shown in red, with the reason as its tool tip, shown at once beside the field, until the
// text reads or the field is given a colour.
class UiColorLineEdit : public UiParameterLineEdit
{
    Q_OBJECT

public:
    explicit UiColorLineEdit(QWidget* parent = nullptr) : UiParameterLineEdit(parent) {}

    // The text read over the colour given (ColorText::read); false, with the colour unchanged and the
    // text marked, for a text that is refused.
    bool readColor(NCore::RGBColor& color);
    // Shows the colour's text form, unmarked.
    void showColor(const NCore::RGBColor& color);
    // Why the text is refused; empty while it reads.
    const QString& refusal() const { return m_refusal; }

private:
    void setRefusal(const QString& reason);

    QString m_refusal;
};

} // namespace ProcessUi
