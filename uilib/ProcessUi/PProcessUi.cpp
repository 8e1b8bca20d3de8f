/*
 * Registers the widget classes of the parameter, operation and command panels with the package
 * object, so that searches by association can find them. One TypeFiler bound to the package
 * receives the classes in turn, and the sequence of calls fixes their order. The parameter editors
 * come first, then the runnable and operation widgets, then the command widgets and dialogs, and
 * last the preset and descriptor libraries. A new widget needs both its header above and a line in
 * defineTypes, placed with regard to any other editor of the same parameter class.
 */
#include "ProcessUi/PProcessUi.h"

#include "ProcessUi/WAbstractParameterWidget.h"
#include "ProcessUi/WAbstractRunnableWidget.h"
#include "ProcessUi/WBooleanParameter.h"
#include "ProcessUi/WButtonParameter.h"
#include "ProcessUi/WColorParameter.h"
#include "ProcessUi/WCommandDialog.h"
#include "ProcessUi/WCommandProgressDialog.h"
#include "ProcessUi/WCommandWidget.h"
#include "ProcessUi/WCurveChoiceParameter.h"
#include "ProcessUi/WCurveParameter.h"
#include "ProcessUi/WDirectoryParameter.h"
#include "ProcessUi/WDoubleParameter.h"
#include "ProcessUi/WDrawableOperationSequenceWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"
#include "ProcessUi/WDrawableParameterWidget.h"
#include "ProcessUi/WFileParameter.h"
#include "ProcessUi/WFloatParameter.h"
#include "ProcessUi/WGroupParameter.h"
#include "ProcessUi/WGroupParameterAccordion.h"
#include "ProcessUi/WGroupParameterComboBox.h"
#include "ProcessUi/WIntegerParameter.h"
#include "ProcessUi/WLabelParameter.h"
#include "ProcessUi/WObjectChoiceTab.h"
#include "ProcessUi/WOperationDescriptorItem.h"
#include "ProcessUi/WOperationDescriptorList.h"
#include "ProcessUi/WOperationLibrary.h"
#include "ProcessUi/WOperationPresetItem.h"
#include "ProcessUi/WOperationPresetLibrary.h"
#include "ProcessUi/WOperationSequence.h"
#include "ProcessUi/WOperationSequenceItem.h"
#include "ProcessUi/WOperationWidget.h"
#include "ProcessUi/WParameterWidget.h"
#include "ProcessUi/WPositionParameter.h"
#include "ProcessUi/WRGBColorParameter.h"
#include "ProcessUi/WRangeParameter.h"
#include "ProcessUi/WRectangleParameter.h"
#include "ProcessUi/WRichTextParameter.h"
#include "ProcessUi/WRunnableWidget.h"
#include "ProcessUi/WSizeParameter.h"
#include "ProcessUi/WStringChoiceComboBox.h"
#include "ProcessUi/WStringParameter.h"
#include "ProcessUi/WTextParameter.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

using namespace NReflection;

// The second argument is a string of its own, not the class name, so renaming the class leaves it
// as it is.
ZAVREK_DEFINE_PACKAGE_CLASS(PProcessUi, "ZavrekCoreUi")

// The operation, preset, command and parameter widgets, in the order in which they are first met by the
// association searches: where two editors serve one parameter class, the one filed first is its default.
bool PProcessUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // Sorting these lines by name would change the search order, and with it possibly the default
    // editor of a parameter class.
    filer.file(ProcessUi::WAbstractParameterWidget::Class());
    filer.file(ProcessUi::WParameterWidget::Class());
    filer.file(ProcessUi::WLabelParameter::Class());
    // Where these three group widgets compete for one parameter class, WGroupParameter wins by
    // coming first; moving the accordion above it would make the accordion the default.
    filer.file(ProcessUi::WGroupParameter::Class());
    filer.file(ProcessUi::WGroupParameterAccordion::Class());
    filer.file(ProcessUi::WGroupParameterComboBox::Class());
    filer.file(ProcessUi::WDrawableParameterWidget::Class());
    filer.file(ProcessUi::WFloatParameter::Class());
    filer.file(ProcessUi::WDoubleParameter::Class());
    filer.file(ProcessUi::WIntegerParameter::Class());
    filer.file(ProcessUi::WBooleanParameter::Class());
    filer.file(ProcessUi::WButtonParameter::Class());
    // Filed ahead of WStringParameter, so the combo box is met before the string editor in a
    // search that both would answer.
    filer.file(ProcessUi::WStringChoiceComboBox::Class());
    filer.file(ProcessUi::WObjectChoiceTab::Class());
    filer.file(ProcessUi::WStringParameter::Class());
    // WColorParameter precedes WRGBColorParameter, and WTextParameter precedes WRichTextParameter,
    // with the same effect on a search that both of a pair would answer.
    filer.file(ProcessUi::WColorParameter::Class());
    filer.file(ProcessUi::WRGBColorParameter::Class());
    filer.file(ProcessUi::WTextParameter::Class());
    filer.file(ProcessUi::WRichTextParameter::Class());
    filer.file(ProcessUi::WPositionParameter::Class());
    filer.file(ProcessUi::WSizeParameter::Class());
    filer.file(ProcessUi::WFileParameter::Class());
    filer.file(ProcessUi::WDirectoryParameter::Class());
    filer.file(ProcessUi::WRangeParameter::Class());
    filer.file(ProcessUi::WRectangleParameter::Class());
    filer.file(ProcessUi::WCurveParameter::Class());
    filer.file(ProcessUi::WCurveChoiceParameter::Class());
    filer.file(ProcessUi::WAbstractRunnableWidget::Class());
    filer.file(ProcessUi::WRunnableWidget::Class());
    filer.file(ProcessUi::WOperationWidget::Class());
    filer.file(ProcessUi::WOperationSequenceItem::Class());
    filer.file(ProcessUi::WOperationSequence::Class());
    filer.file(ProcessUi::WDrawableOperationWidget::Class());
    filer.file(ProcessUi::WDrawableOperationSequenceWidget::Class());
    filer.file(ProcessUi::WCommandWidget::Class());
    filer.file(ProcessUi::WCommandDialog::Class());
    filer.file(ProcessUi::WCommandProgressDialog::Class());
    filer.file(ProcessUi::WOperationPresetLibrary::Class());
    filer.file(ProcessUi::WOperationPresetItem::Class());
    filer.file(ProcessUi::WOperationDescriptorList::Class());
    filer.file(ProcessUi::WOperationDescriptorItem::Class());
    filer.file(ProcessUi::WOperationLibrary::Class());
    return true;
}

} // namespace CoreUi
