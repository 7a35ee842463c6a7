#pragma once
// The platform's own texts (stock buttons such as "&Yes" and "Cancel", the standard dialogs) in the user's
// language, from Qt's translations as the system installs them.
#include <QLocale>

// Installs Qt's translation for the locale in place of the one installed before; English, or a language
// without a translation, leaves Qt's own texts. True when a translation was installed. Needs the
// application object; window thread only.
bool UsePlatformTranslation(const QLocale& locale = QLocale());
