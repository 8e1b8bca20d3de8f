// The splash at the end of the start-up.

#include "Tarne/TarneStartup.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QSplashScreen>
#include <QWidget>

#include <gtest/gtest.h>

// The application widget is never shown: closing the splash must not wait for it to appear, which costs
// every start a second.
TEST(StartupSplash, ClosesWithoutWaitingForAWidgetThatIsNotShown)
{
    for (const bool shown : {false, true}) {
        QPixmap picture(40, 30);
        picture.fill(Qt::darkGray);
        QSplashScreen splash(picture);
        splash.show();
        QWidget mainWidget;
        if (shown)
            mainWidget.show();
        QElapsedTimer clock;
        clock.start();
        NTarne::TarneStartup::closeSplash(splash, &mainWidget);
        EXPECT_LT(clock.elapsed(), 500) << "main widget shown: " << shown;
        EXPECT_FALSE(splash.isVisible()) << "main widget shown: " << shown;
    }
    QSplashScreen alone(QPixmap(8, 8));
    alone.show();
    NTarne::TarneStartup::closeSplash(alone, nullptr);
    EXPECT_FALSE(alone.isVisible());
}
