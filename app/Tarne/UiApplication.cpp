/*
 * Starts Qt for the program and shows the splash picture. The constructor puts the installation's
 * folders on Qt's library paths and then builds the splash; whether a picture could be painted is
 * kept in m_hasSplash, which the two show methods check before they touch the splash. Event
 * delivery passes through notify, which turns a standard exception into an unhandled event.
 */
#include "Tarne/UiApplication.h"

#include "Runtime/MProduct.h"

#include <QPainter>

#include <clocale>
#include <exception>

UiApplication::UiApplication(int& argc, char** argv, const std::shared_ptr<NReflection::MProduct>& product)
    : QApplication(argc, argv), m_product(product), m_splash(QPixmap())
{
    // Qt sets the process locale from the environment; numbers in text are always read and written in the
    // "C" form.
    std::setlocale(LC_NUMERIC, "C");
    // Qt's own plug-in folders (platform, image formats, themes) stay; the installation's come first.
    const std::string install = m_product ? m_product->getProductInstallDir() : std::string();
    if (!install.empty()) {
        const QString folder = QString::fromStdString(install);
        // addLibraryPath puts its folder in front, so after both calls the installation folder is
        // searched first and its external folder second.
        QCoreApplication::addLibraryPath(folder + QStringLiteral("external"));
        QCoreApplication::addLibraryPath(folder);
    }
    // Comes after the library paths: loading the picture may need an image format plug-in from
    // them.
    initializeSplash();
}

UiApplication::~UiApplication() = default;

void UiApplication::initializeSplash()
{
    m_splash.setWindowFlags(m_splash.windowFlags() | Qt::WindowStaysOnTopHint);
    m_splash.setFont(QFont(QStringLiteral("Courier"), 8, QFont::Normal, false));
    const QPixmap picture = paintSplashPicture(m_product);
    if (picture.isNull())
        return;
    // Set only with a picture in hand; otherwise the show methods do nothing.
    m_hasSplash = true;
    m_splash.setPixmap(picture);
}

QPixmap UiApplication::paintSplashPicture(const std::shared_ptr<NReflection::MProduct>& product)
{
    if (!product || product->getSplashValue().empty())
        return QPixmap();
    QPixmap picture;
    if (!picture.load(QString::fromStdString(product->getSplashValue())))
        return QPixmap();
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(QFont(QStringLiteral("Courier"), 9, QFont::Bold, false));
    const QString text =
        QString::fromStdString(product->getProductBuildVersion() + "\n" + product->getShortCopyrightValue());
    const double width = picture.width();
    const double height = static_cast<float>(picture.height());
    // For a picture 300 high this is 300 * 1.5 / 3 = 150, a rectangle from 150 down to 300.
    const QRectF lowerHalf(0, height * 1.5 / 3, width, height * 1.5 / 3);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawText(lowerHalf, Qt::AlignHCenter | Qt::AlignVCenter, text);
    painter.setPen(QColor(0xcc, 0xcc, 0xcc));
    // The light text lies one pixel right of and below the dark one, which stays visible as its
    // shadow.
    painter.drawText(lowerHalf.translated(1, 1), Qt::AlignHCenter | Qt::AlignVCenter, text);
    painter.end();
    return picture;
}

void UiApplication::showSplash()
{
    if (m_hasSplash)
        m_splash.show();
}

void UiApplication::showSplashMessage(const QString& message)
{
    if (m_hasSplash)
        m_splash.showMessage(message, Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter, Qt::white);
}

bool UiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception&) {
        // The event counts as not handled; the event loop goes on.
        return false;
    }
}
