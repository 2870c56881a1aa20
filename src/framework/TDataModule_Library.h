#pragma once
// The module's shared data module: the connection "Data_Base", the language the translated
// windows follow, and the grid texts' localizer.
#include "platform/db/Database.h"
#include "platform/ui/Translation.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

class TDataModule_Library
{
public:
    TDataModule_Library();  // runs DataModuleCreate
    ~TDataModule_Library();

    std::unique_ptr<db::Database> Database1;
    // The dispatcher every translated window follows.
    std::unique_ptr<ui::LangDispatcher> siLangDispatcher_Main;

    // Language of the translated windows: 1 Portuguese, 2 Spanish, 3 English.
    int Language() const;
    void SetLanguage(int language);

    // Grid texts from "traducaodevexpress.ini" beside the host executable, when present.
    bool LocalizerActive() const { return m_localizerActive; }
    QString LocalizedText(const QString& key, const QString& fallback) const;

    void SetEmpresa(double codigo_empresa);

    void DataModuleCreate();
    void Database1AfterConnect();

private:
    bool m_localizerActive = false;
    QHash<QString, QString> m_localizer;
};

// The single instance, created at load and freed by LibExit.
TDataModule_Library* DataModule_Library();
void SetDataModule_Library(TDataModule_Library* instance);

// Installation settings the module reads (never compiled in).
QString SenhaPapelAplicacao();
// The folder of the host application's executable.
QString PastaExecutavelHost();

// The texts of the language section with that index (0 the first) of a grid-translation file,
// sections counted in the order they stand in the file; empty when there is no such section.
// Raises when the file cannot be read.
QHash<QString, QString> LeTraducaoGrid(const QString& arquivo, int idioma);
