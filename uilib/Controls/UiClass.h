#pragma once

#include <memory>

// The private record of a custom control: the widgets and layouts a control builds are reached through
// it, so that the control's header names none of them.
class UiClassPrivate
{
public:
    virtual ~UiClassPrivate() = default;
};

// The base that holds a control's private record behind one pointer. The control makes its record in its
// constructor; the record is freed with the control, before the control's Qt children, which the record
// only points to.
class UiClass
{
public:
    UiClass(const UiClass&) = delete;
    UiClass& operator=(const UiClass&) = delete;
    virtual ~UiClass();

protected:
    explicit UiClass(std::unique_ptr<UiClassPrivate> record);

    template <class Record> Record* recordAs() const { return static_cast<Record*>(m_record.get()); }

private:
    std::unique_ptr<UiClassPrivate> m_record;
};
