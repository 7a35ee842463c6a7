// The stock texts of message boxes come from Qt's translation for the user's language.
#include "platform/Translations.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

struct StockTexts {
    QString yes, no, cancel, ok;
};

StockTexts stockButtonsOfAMessageBox()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lupex"), QStringLiteral("Sure ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text(),
            box.button(QMessageBox::Cancel)->text(), box.button(QMessageBox::Ok)->text()};
}

TEST(PlatformTranslation, MessageBoxButtonsFollowTheUsersLanguage)
{
    const auto restore = qScopeGuard([] { UsePlatformTranslation(QLocale(QLocale::English)); });
    ASSERT_TRUE(UsePlatformTranslation(QLocale(QLocale::French, QLocale::France)))
        << "Qt's French translation is installed";
    const StockTexts french = stockButtonsOfAMessageBox();
    EXPECT_EQ(french.yes, "&Oui");
    EXPECT_EQ(french.no, "&Non");
    EXPECT_EQ(french.cancel, "Annuler");
    EXPECT_EQ(french.ok, "OK");

    UsePlatformTranslation(QLocale(QLocale::English, QLocale::UnitedStates));
    const StockTexts english = stockButtonsOfAMessageBox();
    EXPECT_EQ(english.yes, "&Yes");
    EXPECT_EQ(english.no, "&No");
    EXPECT_EQ(english.cancel, "Cancel");
}

} // namespace
