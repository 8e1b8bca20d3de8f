#pragma once

#include <QHeaderView>
#include <QVector>

namespace ModelUi {

// A header that carries one optional widget per section, laid exactly over its section and kept there
// while sections are resized, moved and scrolled. The widgets are the header's children.
class UiHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    UiHeaderView(QWidget* parent, bool horizontal);
    ~UiHeaderView() override;

    // Takes the widget as the section's, moving the later entries up; it is placed by the next resize.
    void insertSectionWidget(int index, QWidget* widget);
    // Deletes the section's widget and drops its entry; nothing happens outside the list.
    void removeSectionWidget(int index);
    // Drops the entry without deleting its widget; null outside the list.
    QWidget* takeSectionWidget(int index);
    QWidget* sectionWidget(int index) const;
    int sectionWidgetCount() const { return int(m_sectionWidgets.size()); }
    void placeSectionWidget(int logicalIndex);
    void placeSectionWidgets();

public slots:
    void handleSectionResized(int i);
    void handleSectionMoved(int logical, int oldVisualIndex, int newVisualIndex);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeFromVisual(int visual);

    QVector<QWidget*> m_sectionWidgets;
    bool m_horizontal;
};

} // namespace ModelUi
