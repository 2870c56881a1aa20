// The "Serasa/PEFIN" tab of the receivable detail: the titles of the credit-bureau listing item
// that covers this title, the item's own slip, and the making of that slip.
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include "bank_slips/TF_eDocImpressaoBoleto.h"
#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "receivables/GradesDetalheTitulo.h"

using namespace receivables;

namespace {

// Key of TARVO.CLAUSULA_IN whose titles the slip generator makes slips of.
constexpr int kClausulaBoletos = 10;

} // namespace

// Creates and wires the queries but does not open them; AbreSerasa does that. In the first query
// the inner select goes from this title to its item and the outer one back to the item's titles,
// so a title grouped with two others gives three rows. A title in no item makes the inner select
// null, which matches nothing, and the list is empty, as it is when INDICADOR_TIPO_COMUNICADO is
// not 'B'. The outer joins keep titles without an index or a species.
void TF_Titulo_Receber_Novo_Detalhe::CriaSerasa()
{
    // The titles of the one item the title belongs to.
    Q_OrigemSerasa =
        CriaConsulta(this, QStringLiteral("Q_OrigemSerasa"),
                     QStringLiteral(R"(SELECT /*PRG #4050*/ T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER,
       IND.DESCRICAO DESCRICAO_INDICE, E.CODIGO_ESPECIE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR
  FROM TARVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D
  JOIN TARVO_FIN.SERASA_PEFIN_ITEM I ON I.ID_SERASA_PEFIN_ITEM = D.ID_SERASA_PEFIN_ITEM
  JOIN TARVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER
  LEFT JOIN TARVO_FIN.INDICE IND ON IND.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE D.ID_SERASA_PEFIN_ITEM = (SELECT X.ID_SERASA_PEFIN_ITEM FROM TARVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO X
                                  WHERE X.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)
   AND I.INDICADOR_TIPO_COMUNICADO = 'B'
 ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER)"));
    Q_OrigemSerasa->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR"}, ",0.00"); };
    DS_OrigemSerasa = FonteDe(this, Q_OrigemSerasa);
    // Starts from the same title but returns its item instead of the item's titles. SERASA_PEFIN
    // is outer-joined, so an item without such a row still appears, with DATA_FECHAMENTO and
    // USUARIO_FECHAMENTO null. DATA_BASE, ID_SERASA_PEFIN_ITEM and NUMERO_REMESSA are not grid
    // columns, but the click handler reads them from here.
    Q_BoletoSerasa = CriaConsulta(
        this, QStringLiteral("Q_BoletoSerasa"),
        QStringLiteral(
            R"(SELECT /*PRG #4050*/ I.CODIGO_EMPRESA, I.DATA_EMISSAO, I.DATA_VENCIMENTO, I.VALOR_BOLETO,
       I.ID_ESPECIE_COBRANCA, I.ID_SERASA_PEFIN_ITEM, I.SEQUENCIAL_TITULO_GERADO, I.NUMERO_TITULO,
       I.NUMERO_TITULO_BANCO, I.DATA_BASE, P.DATA_FECHAMENTO, P.USUARIO_FECHAMENTO, P.NUMERO_REMESSA
  FROM TARVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D
  JOIN TARVO_FIN.SERASA_PEFIN_ITEM I ON I.ID_SERASA_PEFIN_ITEM = D.ID_SERASA_PEFIN_ITEM
  LEFT JOIN TARVO_FIN.SERASA_PEFIN P ON P.ID_SERASA_PEFIN = I.ID_SERASA_PEFIN
 WHERE D.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
   AND I.INDICADOR_TIPO_COMUNICADO = 'B'
 ORDER BY I.ID_SERASA_PEFIN_ITEM)"));
    Q_BoletoSerasa->AfterOpen = [](db::Query& q) { Formata(q, {"VALOR_BOLETO"}, ",0.00"); };
    DS_BoletoSerasa = FonteDe(this, Q_BoletoSerasa);
    for (db::Query* q : {Q_OrigemSerasa, Q_BoletoSerasa})
        q->BeforeOpen = [this](db::Query& consulta) {
            // The key is read at each opening, not when the query is made, so a reopening follows
            // the title the window holds at that moment. The title's record carries under CHAVE
            // what the SQL calls SEQUENCIAL_TITULO_RECEBER.
            consulta.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value =
                DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CHAVE"))->Value();
        };

    gbOrigemSerasa = new ui::GroupBox(TabSerasa, QStringLiteral("gbOrigemSerasa"), QStringLiteral("Origem"));
    gbOrigemSerasa->SetAlign(ui::Align::alTop);
    // The fixed height leaves the rest of the tab to the slip's group, which is aligned alClient.
    gbOrigemSerasa->setFixedHeight(150);
    DBGridOrigemSerasa = GradeLeitura(gbOrigemSerasa, "DBGridOrigemSerasa", DS_OrigemSerasa,
                                      {{"CODIGO_EMPRESA", "Empresa", 60},
                                       {"SEQUENCIAL_TITULO_RECEBER", "Chave", 60},
                                       {"DESCRICAO_INDICE", "Índice", 80},
                                       {"CODIGO_ESPECIE", "Espécie", 60},
                                       {"NUMERO_TITULO", "Número Título", 120},
                                       {"DATA_VENCIMENTO", "Vencimento", 90, "dd/mm/yyyy"},
                                       {"VALOR", "Valor", 100}});
    DBGridOrigemSerasa->SetAlign(ui::Align::alClient);
    SomaValor(DBGridOrigemSerasa);

    gbBoletoSerasa =
        new ui::GroupBox(TabSerasa, QStringLiteral("gbBoletoSerasa"), QStringLiteral("Boleto Destino"));
    gbBoletoSerasa->SetAlign(ui::Align::alClient);
    // The button has its own strip docked on top because the grid takes all that remains of the
    // group.
    auto* botoes = new ui::Panel(gbBoletoSerasa, QStringLiteral("pnlBoletoSerasa"));
    botoes->SetAlign(ui::Align::alTop);
    botoes->setFixedHeight(35);
    btnVisualizaBoletoSerasa =
        new ui::SpeedButton(botoes, QStringLiteral("btnVisualizaBoletoSerasa"), QStringLiteral("Visualiza"));
    btnVisualizaBoletoSerasa->SetBounds(6, 5, 90, 25);
    btnVisualizaBoletoSerasa->OnClick = [this] { btnVisualizaBoletoSerasaClick(); };
    DBGridBoletoSerasa = GradeLeitura(gbBoletoSerasa, "DBGridBoletoSerasa", DS_BoletoSerasa,
                                      {{"CODIGO_EMPRESA", "Empresa", 60},
                                       {"NUMERO_TITULO", "Número Título", 120},
                                       {"NUMERO_TITULO_BANCO", "Número Título Banco", 140},
                                       {"DATA_EMISSAO", "Emissão", 90, "dd/mm/yyyy"},
                                       {"DATA_VENCIMENTO", "Vencimento", 90, "dd/mm/yyyy"},
                                       {"VALOR_BOLETO", "Valor", 100}});
    DBGridBoletoSerasa->SetAlign(ui::Align::alClient);
}

// Closing first makes the reopening run the SQL again with the current key, so the method serves
// both to load the tab and to refresh it after a slip was made or failed. It needs CriaSerasa to
// have run.
void TF_Titulo_Receber_Novo_Detalhe::AbreSerasa()
{
    for (db::Query* q : {Q_OrigemSerasa, Q_BoletoSerasa}) {
        q->Close();
        q->Open();
    }
    // Has to follow the opening: without an item there is nothing to make a slip of.
    btnVisualizaBoletoSerasa->SetEnabled(!Q_BoletoSerasa->IsEmpty());
}

// Checks the current item, makes its slip through GeraBoletoSerasa and reloads the tab. The guard
// repeats the button's own condition, so a call that does not come from an enabled button ends
// quietly.
void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick()
{
    if (!btnVisualizaBoletoSerasa->Enabled() || !Q_BoletoSerasa->Active() || Q_BoletoSerasa->IsEmpty())
        return;
    db::Query& item = *Q_BoletoSerasa;
    auto campo = [&item](const char* nome) { return item.FieldByName(QLatin1String(nome)); };
    // One filled column is enough to count as closed; only both null refuses the slip. An item
    // without a SERASA_PEFIN row has both null through the outer join and is refused too.
    if (campo("DATA_FECHAMENTO")->IsNull() && campo("USUARIO_FECHAMENTO")->IsNull()) {
        ui::MessageDlg(QStringLiteral("Atenção! Não é possivel visualizar o boleto pois a remessa ") +
                           campo("NUMERO_REMESSA")->AsString() +
                           QStringLiteral(" ainda não foi fechada. Por favor, verifique!"),
                       ui::mtError, {ui::mbOK});
        // The user has already had the message; the throw ends the click before anything is
        // written.
        throw platform::Abort();
    }
    // The values are copied out of the row before the work starts, since AbreSerasa closes this
    // query afterwards. The company is the title's, not the item's CODIGO_EMPRESA.
    const QVariant id = campo("ID_SERASA_PEFIN_ITEM")->Value();
    const QDate dataBase = campo("DATA_BASE")->AsDateTime().date();
    const double empresa =
        DS_Titulo_Receber->DataSet()->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat();

    // The tab shows the item as the database keeps it, whatever the outcome.
    try {
        GeraBoletoSerasa(id, dataBase, empresa);
    } catch (...) {
        // A failing reload is swallowed so that the rethrow below still hands the caller the first
        // error, the one that explains why no slip came out.
        try {
            AbreSerasa();
        } catch (...) {
        }
        throw;
    }
    AbreSerasa();
}

// The temporary title, the item's slip, the title's removal and the cleared link are one unit of
// work: a failure anywhere leaves neither a title nor a link behind.
void TF_Titulo_Receber_Novo_Detalhe::GeraBoletoSerasa(const QVariant& id, const QDate& dataBase,
                                                      double empresa)
{
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        // The package function returns a key, but the block keeps it in a local variable that is
        // not passed out. The key is read back from the item's SEQUENCIAL_TITULO_GERADO instead.
        db::Query gera;
        gera.SQL = QStringLiteral(R"(DECLARE
  v_sequencial NUMBER;
BEGIN
  v_sequencial := TARVO_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(:p_id_serasa_pefin_item);
END;)");
        gera.ParamByName(QStringLiteral("p_id_serasa_pefin_item"))->Value = id;
        gera.ExecSQL();
        const QVariant gerado = BuscaCampo(QStringLiteral("TARVO_FIN.SERASA_PEFIN_ITEM"),
                                           QStringLiteral("SEQUENCIAL_TITULO_GERADO"),
                                           QStringLiteral("ID_SERASA_PEFIN_ITEM"), QString(), id);
        // Without a generated title the steps below would have nothing to print or delete;
        // throwing here abandons the unit of work.
        if (gerado.isNull())
            throw platform::Exception(
                QStringLiteral("O título do boleto do item %1 do Serasa/PEFIN não foi gerado.")
                    .arg(id.toString()));
        // Emptied before the insert so that the list holds this title alone; keys left from an
        // earlier use would get slips as well.
        LimpaClausulaIn(kClausulaBoletos);
        InsereClausulaIn(kClausulaBoletos, gerado);
        // Runs while the temporary title still exists, and the properties are set before
        // GerarBoleto is called.
        UsaELibera(F_eDocImpressaoBoleto, this, [&](TF_eDocImpressaoBoleto& gerador) {
            gerador.ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
            gerador.ID_SERASA_PEFIN_ITEM = id.toDouble();
            gerador.Imprimir = 0;
            gerador.Empresa = empresa;
            gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, dataBase, QString(), true, true,
                                false);
        });
        // The link goes, and the our-number the slip was printed with stays the item's: a later
        // slip of the same item must not give the bank a second one.
        db::Query desliga;
        // Must run before the DELETE, because the subselect reads the number from the title about
        // to go. If the title has number 123 the item takes 123; if it has none, NVL keeps the
        // number the item already had.
        desliga.SQL = QStringLiteral(R"(UPDATE TARVO_FIN.SERASA_PEFIN_ITEM
   SET NUMERO_TITULO_BANCO = NVL((SELECT T.NUMERO_TITULO_BANCO FROM TARVO_FIN.TITULO_RECEBER T
                                   WHERE T.SEQUENCIAL_TITULO_RECEBER = :gerado), NUMERO_TITULO_BANCO),
       SEQUENCIAL_TITULO_GERADO = NULL
 WHERE ID_SERASA_PEFIN_ITEM = :item)");
        desliga.ParamByName(QStringLiteral("gerado"))->Value = gerado;
        desliga.ParamByName(QStringLiteral("item"))->Value = id;
        desliga.ExecSQL();
        // Last step: by now the item no longer points to the title and has its bank number, so
        // nothing more is needed from the row.
        db::Query exclui;
        exclui.SQL =
            QStringLiteral("DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :gerado");
        exclui.ParamByName(QStringLiteral("gerado"))->Value = gerado;
        exclui.ExecSQL();
    });
}
