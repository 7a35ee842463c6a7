/*
 * Keeps the requested tray state in its own fields and passes it on to a QSystemTrayIcon. Images
 * and index may be set in either order, because both setters end in applyImage.
 */
#include "tailwindow/TrayIcon.h"

#include "tailwindow/WindowControls.h"

#include <QMenu>
#include <QSystemTrayIcon>

TTrayIcon::TTrayIcon(QObject* owner) : QObject(owner), icon_(new QSystemTrayIcon(this))
{
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            emit doubleClicked();
    });
}

bool TTrayIcon::TrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    // Without a tray the request stays in enabled_ while the icon is hidden.
    icon_->setVisible(enabled && TrayAvailable());
}

void TTrayIcon::SetImages(const QList<QIcon>& images)
{
    images_ = images;
    applyImage();
}

void TTrayIcon::SetImageIndex(int index)
{
    imageIndex_ = index;
    applyImage();
}

void TTrayIcon::applyImage()
{
    // An index outside the list, such as the default 0 with no images, keeps the previous icon.
    if (imageIndex_ >= 0 && imageIndex_ < images_.size())
        icon_->setIcon(images_[imageIndex_]);
}

void TTrayIcon::SetHint(const QString& hint)
{
    hint_ = hint;
    icon_->setToolTip(plainToolTip(hint));
}

void TTrayIcon::SetPopupMenu(QMenu* menu)
{
    menu_ = menu;
    icon_->setContextMenu(menu);
}
