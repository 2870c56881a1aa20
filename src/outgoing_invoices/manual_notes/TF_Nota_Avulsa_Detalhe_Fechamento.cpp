// Closing, reopening and (for categories transmitted by another system) cancelling a manual note
// from its header window. Each save is its own unit of work: what was saved before a failing
// package call stays saved.
#include "edoc/TManagerEDoc.h"
#include "framework/RotinasBanco.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

namespace {

db::Database& Banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

void BlocoDaNota(const char* bloco, const QVariant& nota)
{
    UnidadeDeTrabalho(Banco(), [&] {
        ExecutaComParametros(QStringLiteral("BEGIN %1(:SEQUENCIAL_NOTA); END;").arg(QLatin1String(bloco)),
                             {{QStringLiteral("SEQUENCIAL_NOTA"), nota}});
    });
}

} // namespace

void TF_Nota_Avulsa_Detalhe::b_conferir_notaClick()
{
    if (b_fecha->Caption() == QLatin1String("Fec&har"))
        FechaNota();
    else
        ReabreNota();
}

void TF_Nota_Avulsa_Detalhe::Fechar1Click()
{
    b_conferir_notaClick();
}

void TF_Nota_Avulsa_Detalhe::FechaNota()
{
    db::Query& q = *MainTable;
    if (EmEdicao(q)) {
        Grava();
        q.Edit();
    }
    // Read before the window may close and the list move on.
    const QVariant nota = Nota();
    const double frete = q.FieldByName(QStringLiteral("FRETE"))->AsFloat;
    Verifica_Divergencias();
    if (frete > 0)
        BlocoDaNota("TARVO_MAT.PKG_ITEM_NOTA_SERVICO.RATEIO_VALOR_FRETE", nota);
}

void TF_Nota_Avulsa_Detalhe::Verifica_Divergencias()
{
    db::Query& q = *MainTable;
    const QVariant nota = Nota();
    BlocoDaNota("TARVO_MAT.PKG_NOTA_SAIDA.VALIDAR_NOTA_AVULSA", nota);
    const int divergencias =
        ConsultaComParametros(
            QStringLiteral("SELECT /*PRG# 4488*/ COUNT(*) FROM TARVO_MAT.NOTA_SAIDA_DIVERGENCIA "
                           "WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
            {{QStringLiteral("NOTA"), nota}})
            ->Fields(0)
            ->AsInteger();
    if (!EmEdicao(q))
        q.Edit();
    if (divergencias > 0) {
        // The stored state stays: only the list's letter shows the divergences.
        q.FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString = QStringLiteral("D");
        Grava();
        q.Edit();
        AbreNaNota(*Q_Divergencias, nota);
        PageControl1->SetActivePage(TabSheetDivergencias);
        return;
    }
    const bool fora = NFeTrasmitidaForaSistema();
    const QString estado = fora ? QStringLiteral("I") : QStringLiteral("G");
    q.FieldByName(QStringLiteral("SITUACAO"))->AsString = estado;
    q.FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString = estado;
    const QVariantMap documento{
        {QStringLiteral("NOTA"), nota},
        {QStringLiteral("SERIE"), q.FieldByName(QStringLiteral("SERIE"))->Value()},
        {QStringLiteral("EMPRESA"), q.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
        {QStringLiteral("NUMERO"), q.FieldByName(QStringLiteral("NOTA_SAIDA"))->Value()}};
    Grava();
    if (fora)
        UnidadeDeTrabalho(Banco(), [&] {
            ExecutaComParametros(QStringLiteral(R"(UPDATE TARVO_NFE.NOTA_FISCAL SET SITUACAO = 'A'
 WHERE SEQUENCIAL_NOTA = :NOTA AND SERIE = :SERIE AND CODIGO_EMPRESA = :EMPRESA AND NUMERO_DOCUMENTO = :NUMERO
   AND TIPO_DOCUMENTO = 1)"),
                                 documento);
        });
    Close();
}

void TF_Nota_Avulsa_Detalhe::ReabreNota()
{
    db::Query& q = *MainTable;
    if (!EmEdicao(q))
        q.Edit();
    q.FieldByName(QStringLiteral("SITUACAO"))->Clear();
    q.FieldByName(QStringLiteral("SITUACAO_NOTA"))->AsString = QStringLiteral("P");
    Grava();
    q.Edit();
    AtivaDesativaTela(1);
    HabilitaBotoesListas();
}

void TF_Nota_Avulsa_Detalhe::B_CancelaClick()
{
    if (ui::MessageDlg(QStringLiteral("Deseja Cancelar a Nota Fiscal?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    const QVariant nota = Nota();
    if (b_fecha->Caption() == QLatin1String("Fec&har"))
        FechaNota();
    auto id = ConsultaComParametros(
        QStringLiteral("SELECT ID_NOTA_FISCAL FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
        {{QStringLiteral("NOTA"), nota}});
    if (id->IsEmpty() || id->Fields(0)->IsNull())
        return;
    cancelarNfeSistema(id->Fields(0)->AsInteger(), RetornaDataHoraServidor());
    Close();
}

void TF_Nota_Avulsa_Detalhe::cancelarNfeSistema(int idNotaFiscal, const QDateTime& data_cancelamento)
{
    try {
        UnidadeDeTrabalho(Banco(), [&] {
            ExecutaCancelarNFe(idNotaFiscal, 0, QStringLiteral("Erro na Digitação da Nota Fiscal"), data_cancelamento,
                               QString(), QVariant(), QVariant());
        });
    } catch (const std::exception& e) {
        throw platform::Exception(MensagemErro(e));
    }
}
