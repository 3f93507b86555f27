#pragma once

class QCoreApplication;

// Qt's own texts (the file dialog, its buttons, its questions) in Japanese, as the program's own
// are, whatever language the system speaks. They come from Qt's translations (Debian's
// qt6-translations-l10n); where those are not installed, Qt's texts stay English.
void LoadQtTranslations(QCoreApplication& application);
