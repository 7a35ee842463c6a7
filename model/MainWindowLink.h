#pragma once
// What the global parameters do to the main window: the main window implements this and registers itself
// while it exists, so the model never includes a window header.
#include <QString>

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    virtual bool trayIconEnabled() const = 0;
    virtual void setTrayIconEnabled(bool enabled) = 0;
    virtual bool alphaBlend() const = 0;
    virtual void setAlphaBlend(bool on) = 0;
    virtual int alphaBlendValue() const = 0;
    virtual void setAlphaBlendValue(int value) = 0;
    // An error message box with one OK button.
    virtual void showErrorMessage(const QString& text) = 0;
};

namespace mainwindowlink_detail {
inline MainWindowLink* registered = nullptr;
} // namespace mainwindowlink_detail

// The main window registers itself once created and unregisters (nullptr) before it goes.
inline void registerMainWindowLink(MainWindowLink* link)
{
    mainwindowlink_detail::registered = link;
}

// The registered main window; nullptr when there is none.
inline MainWindowLink* mainWindowLink()
{
    return mainwindowlink_detail::registered;
}
