/*
 * Starts the module, connects it to the host's database session, opens its main window and shuts
 * it down. IniciaModulo creates the search and error windows and the data module; SincronizaBanco
 * then puts the host's session on that data module's Database1 and turns the host's session rows
 * into its parameters. FinalizaModulo frees the windows before the data module. SincronizaBanco
 * dereferences the data module, so it can only run between IniciaModulo and FinalizaModulo.
 */
#include "entry/Modulo.h"

#include "bank_slips/TDeDadosParaJSON.h"
#include "framework/RotinasBanco.h"
#include "framework/TDataModule_Library.h"
#include "framework/TF_Erro.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "framework/TF_PesquisaGlobal5Report.h"
#include "payables/CopiasAnexos.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "settlement/TF_FaturamentoEntrada.h"

#include <QDateTime>
#include <QLocale>

QLocale RegiaoModulo()
{
    const QString nome = QString::fromLocal8Bit(qgetenv("TARVO_LOCALE")).trimmed();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    if (nome.isEmpty())
        return brasil;
    const QLocale regiao(nome);
    // Qt answers an unknown name with the "C" locale, which reads no Brazilian number.
    if (regiao.language() == QLocale::C && nome != QLatin1String("C")) {
        qWarning("TARVO_LOCALE \"%s\" is not a known locale; using pt_BR", qPrintable(nome));
        return brasil;
    }
    return regiao;
}

void DefineRegiaoModulo()
{
    QLocale::setDefault(RegiaoModulo());
}

void IniciaModulo()
{
    // Numbers typed and shown follow the plant's settings, not those of the server or CI.
    DefineRegiaoModulo();
    ui::CreateForm(F_PesquisaGlobal);
    ui::CreateForm(F_PesquisaGlobal2);
    ui::CreateForm(F_PesquisaGlobal5);
    ui::CreateForm(F_PesquisaGlobal5Report);
    ui::CreateForm(F_Erro);
    SetDataModule_Library(new TDataModule_Library);
    CriaListasCamposPlugBoleto();
}

// A row named "*BDE*LANGUAGE" with the value 2 becomes the line "LANGUAGE=2", and n_value sets the
// order of the lines. The rows are deleted once read, so a second call returns an empty text
// unless the host has written new ones.
QString LeSessaoHost()
{
    db::Query consulta;
    consulta.SQL = QStringLiteral("select * from tarvo.tarvo_session where name like '*BDE*%' order by n_value");
    consulta.Open();
    QStringList linhas;
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        QString nome = consulta.FieldByName(QStringLiteral("NAME"))->AsString;
        nome.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        linhas << nome + QLatin1Char('=') + consulta.FieldByName(QStringLiteral("C_VALUE"))->AsString();
    }
    consulta.Close();
    consulta.SQL = QStringLiteral("delete tarvo.tarvo_session where name like '*BDE*%'");
    consulta.ExecSQL();
    return linhas.join(QStringLiteral("\r\n"));
}

// Blanks around the number are ignored: " 2 " gives 2, while "" and "abc" give 1. A readable 0 or
// negative number is returned as it is.
int IdiomaDoParametro(const QString& valor)
{
    bool ok = false;
    const int idioma = valor.trimmed().toInt(&ok);
    return ok ? idioma : 1;
}

void SincronizaBanco(const std::shared_ptr<db::Session>& handle)
{
    // Installed before the session is touched, so a failure further down can already be shown.
    // F_Erro is tested on each call because FinalizaModulo empties it.
    ui::SetExceptionHandler([](std::exception_ptr erro) {
        if (F_Erro)
            F_Erro->Translate(erro);
    });
    db::Database& banco = *DataModule_Library()->Database1;
    banco.Close();
    banco.Adopt(handle);
    // The rows can only be read through the session just adopted, yet they hold the parameters of
    // that same connection; hence the session is adopted, released and adopted again.
    const QString parametros = LeSessaoHost();
    // The parameter list cannot change while the handle is held.
    banco.Adopt(nullptr);
    banco.Params = parametros.isEmpty() ? QStringList() : parametros.split(QStringLiteral("\r\n"));
    banco.Adopt(handle);
    DataModule_Library()->SetLanguage(IdiomaDoParametro(banco.Param(QStringLiteral("LANGUAGE"))));
}

void ExecutaFaturamento(bool modal)
{
    ui::CreateForm(F_FaturamentoEntrada);
    if (!modal) {
        F_FaturamentoEntrada->Show();
        return;
    }
    // Both clocks as fractional days; more than three hours apart refuses the window.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // An eighth of a day, 0.125, is three hours. With the server at 10:00 and this computer at
    // 13:30 the gap is about 0.146, so the window is refused; a modeless window has returned
    // before this check.
    const double servidor = base.msecsTo(RetornaDataHoraServidor()) / 86400000.0;
    const double local = base.msecsTo(QDateTime::currentDateTime()) / 86400000.0;
    if (servidor - 0.125 > local || servidor + 0.125 < local)
        ui::MessageDlg(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), ui::mtWarning,
                       {ui::mbOK});
    else
        F_FaturamentoEntrada->ShowModal();
    if (F_FaturamentoEntrada)
        F_FaturamentoEntrada->Free();
}

void FinalizaModulo()
{
    // Each slot is cleared before its instance goes.
    auto libera = [](auto& slot) {
        auto* instancia = slot.data();
        slot = nullptr;
        if (instancia)
            instancia->Free();
    };
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_Erro);
    LiberaCopiasAnexos();
    LiberaListasCamposPlugBoleto();
    TDataModule_Library* modulo = DataModule_Library();
    SetDataModule_Library(nullptr);
    delete modulo;
}
