#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <memory>

namespace NReflection {
class MProduct;
class MProductUpdateInfo;
} // namespace NReflection

namespace Ui {
class ProductUpdate;
}

// The dialog that announces a newer build: its title, the list of changes and the choice to download it
// now, which opens the installer's address in the user's browser, or later. The program fetches only the
// change list, and only from the update site itself; it shows the list without running or loading anything
// the list names. GUI thread only.
class ProductUpdate : public QDialog
{
    Q_OBJECT

public:
    // Asks the product for an offer at once; the change list is fetched within a bounded time.
    ProductUpdate(const std::shared_ptr<NReflection::MProduct>& product, QWidget* parent);
    ~ProductUpdate() override;

    // Runs the dialog when an update is offered; answers whether it ran.
    bool showIfAvailable();

    bool hasUpdate() const { return m_update != nullptr; }
    QString changesText() const;
    QString titleText() const;

    // An address the program may talk to about updates: https, or plain http to this machine alone
    // (a local test or mirror that no one on the network can stand in for).
    static bool isTrustedAddress(const QUrl& address);
    // The update site named by the settings file ("General.UpdateSite"); empty when it names none or one
    // that is not trusted.
    static QString readUpdateSite(const QString& settingsFile);
    // Where a change list of the offered version is kept.
    static QString changeListPath(const std::shared_ptr<NReflection::MProduct>& product,
                                  const std::shared_ptr<NReflection::MProductUpdateInfo>& update);

    // How long the change list may take to arrive, so that start-up never waits long for it.
    static constexpr int ChangeListTimeoutMs = 3000;

private slots:
    void DownloadNow();

private:
    void showChanges(const QString& changes);
    bool fetchChangeList(const QUrl& address, QString& text) const;

    Ui::ProductUpdate* ui = nullptr;
    std::shared_ptr<NReflection::MProduct> m_product;
    std::shared_ptr<NReflection::MProductUpdateInfo> m_update;
};
