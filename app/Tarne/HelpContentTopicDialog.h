#pragma once

#include <QDialog>
#include <QHelpLink>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QUrl>

class QListWidget;

// Offers the pages of one keyword by title, sorted, for the user to choose one.
class HelpContentTopicDialog : public QDialog
{
    Q_OBJECT

public:
    HelpContentTopicDialog(const QList<QHelpLink>& links, QWidget* parent);

    bool hasChosen() const { return m_chosen; }
    QUrl chosenLink() const { return m_link; }
    QListWidget* topics() const { return m_topics; }

signals:
    void linkSelected(const QUrl& link);

public slots:
    void selectAndAccept(const QModelIndex& index);
    void accept() override;
    void reject() override;

private:
    QListWidget* m_topics = nullptr;
    QMap<QString, QUrl> m_links;
    QUrl m_link;
    bool m_chosen = false;
};
