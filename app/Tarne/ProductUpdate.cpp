/*
 * Asks the product for an update offer, shows its change list as rich text and hands the installer
 * address to the browser. The constructor does the asking and the fetching, so hasUpdate is
 * settled before the dialog is ever shown; showIfAvailable then just runs it. A change list is
 * either the text itself or an address, and an address passes through isTrustedAddress and
 * sameSite, is downloaded to the file named by changeListPath and read back from there. A failed
 * fetch leaves the list empty but does not withdraw the offer.
 */
#include "Tarne/ProductUpdate.h"

#include "Core/File.h"
#include "Reflection/MVersion.h"
#include "Runtime/MProduct.h"
#include "Runtime/MProductUpdateInfo.h"

#include "ui_ProductUpdate.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextDocument>

namespace {

// A change list is shown as formatted text and nothing more: no picture, style sheet or other resource it
// names is ever loaded, from the web or from this machine.
class ChangeListDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // The base version is not called, because it can read local files by itself.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QUrl::host gives an IPv6 address without its square brackets.
    if (host == QLatin1String("::1"))
        return true;
    // 127.0.0.0/8 written as four decimal numbers.
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts.first() != QLatin1String("127"))
        return false;
    for (const QString& part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        if (!number || value < 0 || value > 255)
            return false;
    }
    return true;
}

bool sameSite(const QUrl& a, const QUrl& b)
{
    // The default port is filled in before comparing, so an https address without a port matches
    // the same host with port 443. Another scheme, host or port makes it a different site.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

ProductUpdate::ProductUpdate(const std::shared_ptr<NReflection::MProduct>& product, QWidget* parent)
    : QDialog(parent), ui(new Ui::ProductUpdate), m_product(product)
{
    ui->setupUi(this);
    // The document has to be in place before any text is set, so that its loadResource answers for
    // everything the list names. The text widget is its parent and deletes it.
    ui->txtChanges->setDocument(new ChangeListDocument(ui->txtChanges));
    const QString description =
        QString::fromStdString(m_product ? m_product->getDescriptionValue() : std::string());
    ui->lblTitle->setText(QStringLiteral("A new ") + description + QStringLiteral(" update is available."));
    // Without a product m_update stays null, which hasUpdate and showIfAvailable take as no offer.
    if (m_product)
        m_update = m_product->checkProductUpdate();
    if (m_update) {
        const QString changes = QString::fromStdString(m_update->getProductChangeLogValue());
        // Text that begins with "http" is taken as an address and is never shown as the list
        // itself.
        if (changes.startsWith(QLatin1String("http"))) {
            QString page;
            if (fetchChangeList(QUrl(changes), page))
                showChanges(page);
        } else {
            showChanges(changes);
        }
    }
    connect(ui->btnDownloadNow, &QPushButton::clicked, this, &ProductUpdate::DownloadNow);
    connect(ui->btnDownloadLater, &QPushButton::clicked, this, &QDialog::close);
}

ProductUpdate::~ProductUpdate()
{
    delete ui;
}

bool ProductUpdate::showIfAvailable()
{
    if (!m_product || !m_update)
        return false;
    exec();
    return true;
}

QString ProductUpdate::changesText() const
{
    return ui->txtChanges->toPlainText();
}

QString ProductUpdate::titleText() const
{
    return ui->lblTitle->text();
}

void ProductUpdate::showChanges(const QString& changes)
{
    ui->txtChanges->document()->setHtml(changes);
}

bool ProductUpdate::fetchChangeList(const QUrl& address, QString& text) const
{
    // Only the update site may supply the list: an offer must not send the program elsewhere.
    const QUrl site(QString::fromStdString(m_product->getWebsiteValue()));
    // m_product needs no null check here: the constructor calls this with m_update set, and that
    // came from the product. An accepted address has a host, so a product with an empty website
    // matches nothing and fetches nothing.
    if (!address.isValid() || !isTrustedAddress(address) || !sameSite(address, site))
        return false;
    const QString path = changeListPath(m_product, m_update);
    if (path.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    std::string body;
    // The list goes through the file: the read runs after a successful download, and text is left
    // untouched when either fails.
    if (!NCore::File::readHttpFile(address.toString().toStdString(), path.toStdString(),
                                   ChangeListTimeoutMs) ||
        !NCore::File::readFile(path.toStdString(), body))
        return false;
    text = QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size()));
    return true;
}

QString ProductUpdate::changeListPath(const std::shared_ptr<NReflection::MProduct>& product,
                                      const std::shared_ptr<NReflection::MProductUpdateInfo>& update)
{
    const std::string folder = NReflection::MProduct::getDownloadDir();
    if (!product || !update || folder.empty())
        return QString();
    // The folder is joined directly to the file name, so getDownloadDir has to end with a slash.
    // Name, version and platform in the file name keep the lists of different offers apart.
    return QString::fromStdString(folder + "Zavrek-" + product->getNameValue() + "-" +
                                  NReflection::MVersion::formatVersion(update->getProductVersionValue()) +
                                  "-" + NReflection::MProduct::getPlatformName() + ".html");
}

void ProductUpdate::DownloadNow()
{
    if (m_product && m_update) {
        const QUrl address(QString::fromStdString(m_product->getProductUpdateInstallerUrl(m_update)));
        // The installer is the browser's to fetch; the program never downloads or starts it.
        if (address.isValid() && isTrustedAddress(address))
            QDesktopServices::openUrl(address);
    }
    // The dialog closes whether or not the browser was given an address.
    close();
}

bool ProductUpdate::isTrustedAddress(const QUrl& address)
{
    // A user name in front of the host is refused, since it can be mistaken for the host when the
    // address is read.
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return false;
    if (address.scheme() == QLatin1String("https"))
        return true;
    return address.scheme() == QLatin1String("http") && isLoopback(address.host());
}

QString ProductUpdate::readUpdateSite(const QString& settingsFile)
{
    if (settingsFile.isEmpty())
        return QString();
    QSettings settings(settingsFile, QSettings::IniFormat);
    // Keys of the [General] section are the settings' top-level keys.
    QString site = settings.value(QStringLiteral("UpdateSite")).toString().trimmed();
    if (site.isEmpty() || !isTrustedAddress(QUrl(site)))
        return QString();
    // A site that is returned ends with a slash, whether or not the settings file wrote one.
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return site;
}
