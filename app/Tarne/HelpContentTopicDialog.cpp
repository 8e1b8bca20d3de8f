/*
 * Keeps the links in a map from title to address, lists the titles, and looks the selected title
 * up again on accept. The caller reads the choice after the dialog has closed.
 */
#include "Tarne/HelpContentTopicDialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

HelpContentTopicDialog::HelpContentTopicDialog(const QList<QHelpLink>& links, QWidget* parent)
    : QDialog(parent)
{
    // The title is the key, so two links both titled Setup give one entry, which leads to the
    // later address.
    for (const QHelpLink& link : links)
        m_links.insert(link.title, link.url);
    auto* layout = new QVBoxLayout(this);
    setWindowTitle(tr("Choose Topic"));
    m_topics = new QListWidget(this);
    for (auto it = m_links.cbegin(); it != m_links.cend(); ++it)
        m_topics->addItem(it.key());
    layout->addWidget(m_topics);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    layout->addWidget(buttons);
    connect(m_topics, &QListWidget::doubleClicked, this, &HelpContentTopicDialog::selectAndAccept);
    connect(buttons, &QDialogButtonBox::accepted, this, &HelpContentTopicDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &HelpContentTopicDialog::reject);
}

void HelpContentTopicDialog::selectAndAccept(const QModelIndex&)
{
    accept();
}

// Serves the OK button and the double click. With nothing selected the dialog still closes as
// accepted while m_chosen stays false, so a caller has to test hasChosen() as well.
void HelpContentTopicDialog::accept()
{
    const QList<QListWidgetItem*> selected = m_topics->selectedItems();
    if (!selected.isEmpty()) {
        auto found = m_links.constFind(selected.first()->text());
        if (found != m_links.cend()) {
            m_chosen = true;
            m_link = found.value();
            emit linkSelected(m_link);
        }
    }
    QDialog::accept();
}

void HelpContentTopicDialog::reject()
{
    m_link = QUrl();
    m_chosen = false;
    QDialog::reject();
}
