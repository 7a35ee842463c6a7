#pragma once
// The tray icon of the main window: shown while enabled (and while the desktop has a tray), with an image
// chosen by index from its image list, a plain-text hint and a pop-up menu.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class TTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(QObject* owner);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    const QList<QIcon>& Images() const { return images_; }
    void SetImages(const QList<QIcon>& images);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& hint);
    void SetPopupMenu(QMenu* menu);
    QMenu* PopupMenu() const { return menu_; }

    // The icon as the desktop shows it; visible only while enabled and a tray exists.
    QSystemTrayIcon* Icon() const { return icon_; }
    static bool TrayAvailable();

signals:
    void doubleClicked();

private:
    void applyImage();

    QSystemTrayIcon* icon_;
    QMenu* menu_ = nullptr;
    QList<QIcon> images_;
    QString hint_;
    int imageIndex_ = 0;
    bool enabled_ = false;
};
