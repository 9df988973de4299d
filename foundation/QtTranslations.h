#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in Chinese,
// from the translations installed with Qt.

class QTranslator;

// Installs Qt's Chinese translations on the application and makes Chinese the
// default locale; the translator, owned by the application, or nullptr (and
// a line in the error log) when none could be read.
QTranslator* LoadQtTranslations();
