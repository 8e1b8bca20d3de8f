/*
 * Takes over the control's record and frees it in the base's destructor.
 */
#include "Controls/UiClass.h"

#include <utility>

UiClass::UiClass(std::unique_ptr<UiClassPrivate> record) : m_record(std::move(record)) {}

UiClass::~UiClass() = default;
