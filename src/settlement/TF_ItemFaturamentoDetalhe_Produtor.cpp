// The settlement's producer and rural property: preset at start-up, searched, and the producer
// invoices of the property linked to the settlement.
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_ItemFaturamentoDetalhe.h"

using namespace ordem_compra_detalhe;

namespace {

// Each producer invoice of the order yields one joined row, so DISTINCT is what keeps a producer
// with three invoices from being offered three times. Only entities that hold the relationship
// type passed in ID_TIPO_ENTIDADE are listed.
const char* const kSqlPesquisaPecuarista =
    R"(SELECT /*PRG# 3331*/ DISTINCT E.CODIGO_ENTIDADE "Entidade", E.NOME "Nome", E.CPF_CNPJ
  FROM TARVO_VEN.ENTIDADE E
  JOIN TARVO_VEN.RELACIONAMENTO_ENTIDADE R ON R.ID_ENTIDADE = E.ID_ENTIDADE
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_ENTIDADE = E.ID_ENTIDADE
 WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE)";

// Limits the choice to properties found on this producer's invoices for this order. It filters by
// ID_ENTIDADE, the internal key, and not by the CODIGO_ENTIDADE kept in the settlement, so the
// caller has to translate the code through Q_Entidade first.
const char* const kSqlPesquisaPropriedade =
    R"(SELECT /*PRG# 3331*/ DISTINCT N.ID_PROPRIEDADE_RURAL "Propriedade Rural",
       P.DESCRICAO "Descrição", P.CEP "Cep", P.CNPJ_PROPRIEDADE "CNPJ", P.ENDERECO || ' ' || P.NUMERO "Endereço",
       P.TELEFONE "Telefone"
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  JOIN TARVO_PEC.NOTA_FISCAL_PRODUTOR N ON N.ID_PROPRIEDADE_RURAL = P.ID_PROPRIEDADE_RURAL
 WHERE N.ID_ENTIDADE = :ID_ENTIDADE
   AND N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)";

// Shared by both search buttons. A null result means nothing was chosen, and both callers then
// leave the settlement untouched.
QVariant pesquisa(const char* sql, int campoPadrao, int operador, const QVariantMap& parametros)
{
    // The search window is created on first use and kept, so later searches reuse the same
    // instance.
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    return F_PesquisaGlobal5->Open(QString::fromUtf8(sql), 1, campoPadrao, operador, pgWordSearch, QString(),
                                   parametros);
}

// Reads the column from the row the query stands on. A closed or empty query gives a null value,
// which turns into 0 in the count tests and is bound as null when used as a parameter.
QVariant primeiro(db::Query* q, const char* coluna)
{
    return q->Active() && !q->IsEmpty() ? q->FieldByName(QLatin1String(coluna))->Value() : QVariant();
}

} // namespace

// Presets a new settlement when there is no real choice: exactly one producer on the order's
// invoices, then exactly one property for that producer. With zero or several candidates the field
// is left for the user. The order of the steps matters, because each one reads what the previous
// one stored.
void TF_ItemFaturamentoDetalhe::PreencheProdutorEPropriedade()
{
    TF_FaturamentoDetalhe& fat = Faturamento();
    const double ordem = fat.OrdemCompra();
    auto abreEntidade = [this] {
        reabre(Q_Entidade, QStringLiteral("CODIGO_ENTIDADE"), Campo(QStringLiteral("CODIGO_ENTIDADE")));
    };
    // An existing settlement keeps its stored producer and property; only the entity row is loaded
    // for the other methods to read.
    if (!Inserindo()) {
        abreEntidade();
        return;
    }
    Q_ContaEntidade->Close();
    Q_ContaEntidade->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_ContaEntidade->ParamByName(QStringLiteral("ID_TIPO_ENTIDADE"))->Value =
        primeiro(Q_TipoEntidade, "Proprietario");
    Q_ContaEntidade->Open();
    if (primeiro(Q_ContaEntidade, "QTDE").toInt() == 1) {
        atribui(Acerto().FieldByName(QStringLiteral("CODIGO_ENTIDADE")),
                primeiro(Q_ContaEntidade, "CODIGO_ENTIDADE"));
        // Called by hand so that PROPRIETARIO receives the name belonging to the code just stored.
        DBEdit1Exit();
    }
    // Must follow the assignment above: Q_Entidade turns CODIGO_ENTIDADE into the ID_ENTIDADE that
    // the property count below binds.
    abreEntidade();
    Q_ContaPropriedade->Close();
    Q_ContaPropriedade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value =
        primeiro(Q_Entidade, "ID_ENTIDADE");
    Q_ContaPropriedade->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_ContaPropriedade->Open();
    if (primeiro(Q_ContaPropriedade, "QTDE").toInt() != 1)
        return;
    const QVariant propriedade = primeiro(Q_ContaPropriedade, "ID_PROPRIEDADE_RURAL");
    atribui(Acerto().FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")), propriedade);
    // The 0 stands for all the invoices of the property. ID_ACERTO is taken from the row still
    // being inserted, so it must already hold the new settlement's key.
    if (Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0)
        VinculaNotasFiscaisProdutor(propriedade, 0, Campo(QStringLiteral("ID_ACERTO")).toDouble(), ordem);
    PageControl2->SetActivePage(TabSheetLotes);
    // Fills the description and runs the remaining steps of a chosen property. It does not link
    // again, since its own linking needs a count above 1 and the count here is 1.
    DBEdit2Exit();
}

// Lets the user pick the producer, stores the code and then runs the same step as leaving the
// field, so the name follows the code.
void TF_ItemFaturamentoDetalhe::SpeedButton12Click()
{
    DBEdit1->SetFocus();
    const QVariant escolha =
        pesquisa(kSqlPesquisaPecuarista, 2, 3,
                 {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), Faturamento().OrdemCompra()},
                  {QStringLiteral("ID_TIPO_ENTIDADE"), primeiro(Q_TipoEntidade, "Proprietario")}});
    if (escolha.isNull())
        return;
    gravaEscolha(DBEdit1, Acerto().FieldByName(QStringLiteral("CODIGO_ENTIDADE")), escolha);
    DBEdit1Exit();
}

void TF_ItemFaturamentoDetalhe::SpeedButton9Click()
{
    // The code may have changed since Q_Entidade was last opened, and the search binds the
    // ID_ENTIDADE of that row.
    reabre(Q_Entidade, QStringLiteral("CODIGO_ENTIDADE"), Campo(QStringLiteral("CODIGO_ENTIDADE")));
    DBEdit2->SetFocus();
    const QVariant escolha =
        pesquisa(kSqlPesquisaPropriedade, 2, 1,
                 {{QStringLiteral("ID_ENTIDADE"), primeiro(Q_Entidade, "ID_ENTIDADE")},
                  {QStringLiteral("ID_ORDEM_COMPRA_GADO"), Faturamento().OrdemCompra()}});
    if (escolha.isNull())
        return;
    gravaEscolha(DBEdit2, Acerto().FieldByName(QStringLiteral("ID_PROPRIEDADE_RURAL")), escolha);
    DBEdit2Exit();
}

// F3 is the keyboard form of the search button and obeys its enabled state, so
// HabilitaEdicaoAcerto(false) blocks both ways in.
void TF_ItemFaturamentoDetalhe::DBEdit1KeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F3 || !SpeedButton12->Enabled())
        return;
    // Cleared before the search opens, which marks the key as used.
    Key = 0;
    SpeedButton12Click();
}

// Same rule as for the producer: F3 works only while the property search button is enabled.
void TF_ItemFaturamentoDetalhe::DBEdit2KeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F3 || !SpeedButton9->Enabled())
        return;
    Key = 0;
    SpeedButton9Click();
}

void TF_ItemFaturamentoDetalhe::DBEdit1Exit()
{
    const QVariant codigo = Campo(QStringLiteral("CODIGO_ENTIDADE"));
    // The name is written only with a usable code and while the record is being edited or
    // inserted; merely passing through the field in browse state changes nothing.
    if (vazioOuZero(codigo) || !editandoOuInserindo(&Acerto()))
        return;
    atribui(Acerto().FieldByName(QStringLiteral("PROPRIETARIO")),
            BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                       QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo));
}

// Runs after a property is typed, searched or preset: it refreshes the description, enables the
// lot buttons, links the invoices if that is still pending and reloads the state query for the
// property. It also runs outside edit state, where only the description is skipped.
void TF_ItemFaturamentoDetalhe::DBEdit2Exit()
{
    const QVariant propriedade = Campo(QStringLiteral("ID_PROPRIEDADE_RURAL"));
    // 1.
    if (editandoOuInserindo(&Acerto()))
        atribui(Acerto().FieldByName(QStringLiteral("DESCRICAO")),
                BuscaCampo(QStringLiteral("TARVO_PEC.PROPRIEDADE_RURAL"), QStringLiteral("DESCRICAO"),
                           QStringLiteral("ID_PROPRIEDADE_RURAL"), QString(), propriedade));
    // 2.
    SpeedButton4->SetEnabled(true);
    SpeedButton6->SetEnabled(true);
    // 3. With several properties nothing was linked at start-up: the one chosen is linked now.
    const double ordem = Faturamento().OrdemCompra();
    Q_ContaPropriedade->Close();
    Q_ContaPropriedade->ParamByName(QStringLiteral("ID_ENTIDADE"))->Value =
        primeiro(Q_Entidade, "ID_ENTIDADE");
    Q_ContaPropriedade->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = ordem;
    Q_ContaPropriedade->Open();
    // One property was already linked by the preset, so a count of 1 skips this step; with 3 the
    // chosen one is linked here. Leaving the field again repeats the update with the same
    // ID_ACERTO, which changes nothing.
    if (primeiro(Q_ContaPropriedade, "QTDE").toInt() > 1 &&
        Campo(QStringLiteral("ACERTO_PESSOA_JURIDICA")).toDouble() == 0 && !vazioOuZero(propriedade))
        VinculaNotasFiscaisProdutor(propriedade, 0, Campo(QStringLiteral("ID_ACERTO")).toDouble(), ordem);
    // 4.
    reabre(Q_Estado, QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade);
    // 5.
    IncluiLoteUnico();
}

// Writes the settlement's key into the producer invoices of one order and property. With
// notaFiscalProdutor 0 the last condition holds for each row and all of them are linked; with 57
// only invoice 57 is.
void TF_ItemFaturamentoDetalhe::VinculaNotasFiscaisProdutor(const QVariant& propriedade,
                                                            double notaFiscalProdutor, double acerto,
                                                            double ordem)
{
    db::Database& banco = db::Database::Get(QStringLiteral("Data_Base"));
    // Inside a caller's unit of work the caller ends it.
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        executa(QStringLiteral(R"(UPDATE /*PRG# 3331*/ TARVO_PEC.NOTA_FISCAL_PRODUTOR
   SET ID_ACERTO = :ID_ACERTO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
   AND ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
   AND (:ID_NOTA_FISCAL_PRODUTOR = 0 OR ID_NOTA_FISCAL_PRODUTOR = :ID_NOTA_FISCAL_PRODUTOR))"),
                {{QStringLiteral("ID_ACERTO"), acerto},
                 {QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordem},
                 {QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedade},
                 {QStringLiteral("ID_NOTA_FISCAL_PRODUTOR"), notaFiscalProdutor}});
    } catch (...) {
        // A transaction opened by a caller is left alone here, and the rethrown error lets that
        // caller decide about its own work.
        if (propria)
            banco.Rollback();
        throw;
    }
    if (Inserindo()) {
        // A new settlement is stored first; its save and the links are one unit of work.
        Faturamento().situacao_acerto = QStringLiteral("NFP");
        // No commit is issued on this path: the transaction holding the update is left open for
        // Grava. The situation set just above has to be in place before the save runs.
        Grava();
        Altera();
    } else if (propria) {
        banco.Commit();
    }
    // Reloaded last, so the list shows the links just written.
    reabre(Q_NotaFiscalProdutor, QStringLiteral("id_acerto"), acerto);
}
