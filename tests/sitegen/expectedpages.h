#pragma once

#include "platform/settings.h"

#include <QByteArray>
#include <QStringList>

// What the generated files must hold, byte for byte, taken line by line from the pages as the
// merchant's storefront needs them, with the values of one test filled in.
struct PageValues
{
    QString market {};
    QString background {};
    QString logo {};
    QString returnPage {};
    QStringList items {};
    QString homePage = kiv::platform::Settings {}.homePage;
    QString bannerPicture = kiv::platform::Settings {}.bannerPicture;
};

// One of the thirteen files by its name; "default page" for the default page.
QByteArray expectedStorefrontFile(const QString& fileName, const PageValues& values);

// The page of the "Add Item Page Wizard" (add) or the "Remove Item Page Wizard".
QByteArray expectedWizardPage(bool add, const PageValues& values);
