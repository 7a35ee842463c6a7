#pragma once
// The alerts window: one line per alert, the newest first.
#include <QWidget>

class QPushButton;
class QPlainTextEdit;

class TFormAlerts : public QWidget {
    Q_OBJECT
public:
    explicit TFormAlerts(QWidget* parent = nullptr);

    static constexpr int kDesignClientWidth = 445;
    static constexpr int kDesignClientHeight = 274;

    // Puts a line above every line already shown.
    void AddLine(const QString& line);

    void BitBtn1Click();
    void RzBitBtn1Click();

    QPlainTextEdit* MemoAlert;
    QPushButton* BitBtn1;
    QPushButton* RzBitBtn1;

private:
};

// The alerts window, made at start-up without an owner.
extern TFormAlerts* FormAlerts;
