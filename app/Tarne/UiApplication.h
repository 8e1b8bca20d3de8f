#pragma once

#include <QApplication>
#include <QSplashScreen>

#include <memory>

namespace NReflection {
class MProduct;
}

// The program's Qt application object: it adds the installation's folders to Qt's library paths, owns the
// splash screen with the product's splash picture and its build version painted on it, and keeps a standard
// exception thrown by an event handler from ending the event loop.
class UiApplication : public QApplication
{
    Q_OBJECT

public:
    UiApplication(int& argc, char** argv, const std::shared_ptr<NReflection::MProduct>& product);
    ~UiApplication() override;

    QSplashScreen& getSplashScreen() { return m_splash; }
    bool hasSplash() const { return m_hasSplash; }
    void showSplash();
    // Shows the message on the splash while the splash is in use.
    void showSplashMessage(const QString& message);

    bool notify(QObject* receiver, QEvent* event) override;

    // The picture the splash shows: the product's splash picture with its build version and short notice
    // text; a null picture when the product has none or it does not load.
    static QPixmap paintSplashPicture(const std::shared_ptr<NReflection::MProduct>& product);

private:
    void initializeSplash();

    std::shared_ptr<NReflection::MProduct> m_product;
    bool m_hasSplash = false;
    QSplashScreen m_splash;
};
