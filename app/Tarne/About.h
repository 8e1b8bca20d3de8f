#pragma once

#include <QDialog>

namespace Ui {
class About;
}

// The fixed-size about box: the product's title, build note, logo and licence text, as it is given them.
class About : public QDialog
{
    Q_OBJECT

public:
    About(const QString& title, const QString& description, const QString& logo, const QString& licenseFile,
          QWidget* parent);
    ~About() override;

    QString licenseText() const;

private:
    Ui::About* ui = nullptr;
};
