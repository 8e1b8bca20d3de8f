/*
 * Fills the form's widgets once, in the constructor, from the given strings and licence file; the
 * licence text is later read back from its widget.
 */
#include "Tarne/About.h"

#include "Core/File.h"

#include "ui_About.h"

#include <QBitmap>
#include <QPixmap>

About::About(const QString& title, const QString& description, const QString& logo,
             const QString& licenseFile, QWidget* parent)
    : QDialog(parent), ui(new Ui::About)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->lblTitle->setText(title);
    ui->lblDescription->setText(description);
    std::string text;
    // With an empty name or an unreadable file, the licence field keeps what the form put there.
    if (!licenseFile.isEmpty() && NCore::File::readFile(licenseFile.toStdString(), text))
        ui->txtLicense->setText(QString::fromStdString(text));
    QPixmap picture;
    if (!logo.isEmpty() && picture.load(logo)) {
        ui->lblLogo->setPixmap(picture);
        ui->lblLogo->setMask(picture.mask());
    }
}

About::~About()
{
    delete ui;
}

QString About::licenseText() const
{
    return ui->txtLicense->toPlainText();
}
