// What the global parameters do to the main window: tray icon, transparency, error messages.
#include "tailwindow/fTail.h"

#include "tailwindow/TrayIcon.h"

#include <QMessageBox>

#include <algorithm>

bool TFormTail::trayIconEnabled() const
{
    // Reports the requested state, so it can be true on a desktop without a tray.
    return RzTrayIcon1->Enabled();
}

void TFormTail::setTrayIconEnabled(bool enabled)
{
    RzTrayIcon1->SetEnabled(enabled);
}

bool TFormTail::alphaBlend() const
{
    return alphaBlend_;
}

void TFormTail::setAlphaBlend(bool on)
{
    alphaBlend_ = on;
    applyOpacity();
}

int TFormTail::alphaBlendValue() const
{
    return alphaBlendValue_;
}

void TFormTail::setAlphaBlendValue(int value)
{
    // Stored unclamped, so the getter returns exactly what was set.
    alphaBlendValue_ = value;
    applyOpacity();
}

// 255 is opaque, 0 fully transparent.
void TFormTail::applyOpacity()
{
    // With blending off the stored value has no effect. With it on, 128 gives about 0.5, and 300
    // is limited to 255, which gives 1.0.
    setWindowOpacity(alphaBlend_ ? std::clamp(alphaBlendValue_, 0, 255) / 255.0 : 1.0);
}

void TFormTail::showErrorMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Lupex"), text, QMessageBox::Ok, this);
    // Markup characters in the message are shown literally.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
