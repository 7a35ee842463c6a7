#pragma once
// About box: the program's name, its version and the expression library it uses.
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class TurnedLabel;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* owner = nullptr);

    // "Lupex is using <library> v<major>.<minor> by <author>".
    static QString regexLibraryLine(int major, int minor);
    // "version " and the program's version text with its build number.
    static QString versionLine(const QString& versionText);

    QLabel* Image1;
    QLabel* RzLabel1;
    TurnedLabel* RzLabel3;
    QFrame* Panel1;
    QLabel* LabelTexpr;
    QLabel* LabelLupexversion;
    QPushButton* RzBitBtn1;

private:
    void buildLayout();
    void FormCreate();
    void RzBitBtn1Click();
};
