// The "Tít&ulos" tab of an invoiced note: its receivable titles, generated from a payment
// condition or added and changed through the receivables window.
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

namespace {

// A title's value in the mask of its currency.
QString FormataValorTitulo(double valor, const QString& mascara)
{
    // A blank mask falls back to two decimals with thousands separators, so a title without a
    // currency mask is still readable.
    return db::FormatFloat(mascara.trimmed().isEmpty() ? QStringLiteral("##,###,##0.00") : mascara, valor);
}

// The integer a numeric code edit holds; 0 when empty or not a number.
qint64 Codigo(const ui::Edit* edit)
{
    // The conversion takes the whole text or nothing: " 12 " gives 12, while "12a" gives 0.
    // Callers treat 0 as "not filled in", so an invalid code is refused like an empty one.
    bool ok = false;
    const qint64 valor = edit->Text().trimmed().toLongLong(&ok);
    return ok ? valor : 0;
}

// Does not return: it shows the message, moves the focus to the field to be filled and throws. The
// checks that call it therefore need no return or else after them.
void Recusa(const char* texto, ui::Edit* foco)
{
    ui::MessageDlg(QString::fromUtf8(texto), ui::mtWarning, {ui::mbOK});
    FocaSePuder(foco);
    throw platform::Abort();
}

// Frees the receivables window however its showing ends.
struct LiberaTitulos
{
    // Being a destructor, it also runs when an Abort or another exception leaves the block. The
    // pointer is tested because the window may already be gone by then.
    ~LiberaTitulos()
    {
        if (F_Titulo_Receber_Novo)
            F_Titulo_Receber_Novo->Free();
    }
};

} // namespace

// Reloads the grid for the current note and its order. The query is closed first so that the new
// parameters take effect and the rows are read afresh.
void TF_Faturamento_Nota_Saida::AbreTitulos()
{
    db::Query& n = Nota();
    Q_Titulos->Close();
    Q_Titulos->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = ChaveNota();
    Q_Titulos->ParamByName(QStringLiteral("sequencial_pedido"))->Value =
        n.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    Q_Titulos->Open();
}

void TF_Faturamento_Nota_Saida::Q_TitulosAfterOpen()
{
    db::Query& t = *Q_Titulos;
    if (!t.Active())
        return;
    db::Field* valor = t.FieldByName(QStringLiteral("VALOR"));
    // Each title can be in a different currency, so one DisplayFormat for the column would not do:
    // the mask is read from the same row as the value. A null value shows as empty text instead of
    // a formatted zero.
    valor->OnGetText = [](db::Field& f, QString& texto, bool) {
        texto = f.IsNull() ? QString()
                           : FormataValorTitulo(f.AsFloat(), f.DataSet()->FieldByName(QStringLiteral("MASCARA"))->AsString());
    };
    t.FieldByName(QStringLiteral("VALOR_RECEBIDO"))->DisplayFormat = QStringLiteral("0.00");
    const bool titulos = !t.IsEmpty();
    // The inputs show the collection type and agent of the first title. When there are no titles
    // they are left as they are, so what the user typed for the generation survives a reload.
    if (titulos) {
        t.First();
        Edit1->SetText(t.FieldByName(QStringLiteral("Id_especie_cobranca"))->AsString());
        Edit2->SetText(t.FieldByName(QStringLiteral("Codigo_Representante"))->AsString());
        lb_especie->SetCaption(t.FieldByName(QStringLiteral("Descricao_Especie_Cobranca"))->AsString());
        lb_agente->SetCaption(t.FieldByName(QStringLiteral("Razao_Social_Representante"))->AsString());
    }
    // Titles are generated once: while the note has some, the generation's inputs stay locked.
    for (ui::Edit* e : {Edit1, Edit2, Edit3})
        AjustaControleEdicaoBool(e, !titulos);
    // The search buttons follow the edits, since they would otherwise write into locked fields.
    // When a reload finds no titles, all of them are enabled again.
    for (ui::SpeedButton* b : {b_GerarTitulo, b_especie, b_agente, b_condicao})
        b->SetEnabled(!titulos);
}

// A code of 0 clears the caption without going to the database. The search button calls this
// method too, so typed and picked codes are described in the same way.
void TF_Faturamento_Nota_Saida::Edit1Exit()
{
    const qint64 especie = Codigo(Edit1);
    lb_especie->SetCaption(especie == 0 ? QString() : DescricaoDoCodigo(Cadastro::EspecieCobranca, especie).toString());
}

void TF_Faturamento_Nota_Saida::Edit2Exit()
{
    const qint64 agente = Codigo(Edit2);
    lb_agente->SetCaption(agente == 0 ? QString() : DescricaoDoCodigo(Cadastro::Representante, agente).toString());
}

// Unlike the other two, this code is handled as text and passed to the lookup as typed, so empty
// and "0" are tested separately instead of through Codigo.
void TF_Faturamento_Nota_Saida::Edit3Exit()
{
    const QString condicao = Edit3->Text().trimmed();
    lb_condicao->SetCaption(condicao == QLatin1String("0") || condicao.isEmpty()
                                ? QString()
                                : BuscaCampo(QStringLiteral("TARVO_VEN.CONDICAO_PAGAMENTO"), QStringLiteral("DESCRICAO"),
                                             QStringLiteral("codigo_condicao_pagamento"), {}, condicao)
                                      .toString());
}

void TF_Faturamento_Nota_Saida::b_especieClick()
{
    // A null result means that nothing was picked, and the present code and caption are kept.
    const QVariant especie = PesquisaCodigo(Cadastro::EspecieCobranca);
    if (especie.isNull())
        return;
    Edit1->SetText(especie.toString());
    Edit1Exit();
}

void TF_Faturamento_Nota_Saida::b_agenteClick()
{
    const QVariant agente = PesquisaCodigo(Cadastro::Representante);
    if (agente.isNull())
        return;
    Edit2->SetText(agente.toString());
    Edit2Exit();
}

// Offers only the conditions tied to the client's situation: CONDICAO_SITUACAO links the two, and
// the note's CODIGO_CLIENTE selects the client. The caption is then refreshed through Edit3Exit.
void TF_Faturamento_Nota_Saida::b_condicaoClick()
{
    const QVariant condicao = AbrePesquisaGlobal(
        QStringLiteral(R"(SELECT /*PRG#4493*/ CP.CODIGO_CONDICAO_PAGAMENTO "Código", CP.DESCRICAO "Descrição"
  FROM TARVO_VEN.CONDICAO_PAGAMENTO CP
  JOIN TARVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO
  JOIN TARVO_FIN.CLIENTE C ON C.Sequencial_Situacao_Cliente = CS.SEQUENCIAL_SITUACAO_CLIENTE
 WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CP.DESCRICAO LIKE :wordsearch
 ORDER BY CP.DESCRICAO)"),
        1, true, {{QStringLiteral("CODIGO_CLIENTE"), Nota().FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value()}});
    if (condicao.isNull())
        return;
    Edit3->SetText(condicao.toString());
    Edit3Exit();
}

// The three inputs are checked one by one, agent first, and the first one missing stops the action
// before anything is written.
void TF_Faturamento_Nota_Saida::b_GerarTituloClick()
{
    if (Codigo(Edit2) == 0)
        Recusa("Agente de Vendas deve ser informado!", Edit2);
    if (Codigo(Edit1) == 0)
        Recusa("Espécie de cobrança deve ser informada!", Edit1);
    const QString codigo = Edit3->Text().trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0"))
        Recusa("Condição de Pagamento deve ser informada!", Edit3);
    // The user types the condition's code, but the procedure receives its key, so the code is
    // translated here. A code that finds no row comes back null and is refused.
    const QVariant condicao = BuscaCampo(QStringLiteral("TARVO_VEN.CONDICAO_PAGAMENTO"),
                                         QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                                         QStringLiteral("codigo_condicao_pagamento"), {}, codigo);
    if (condicao.isNull())
        Recusa("Condição de Pagamento não cadastrada!", Edit3);
    const QVariantMap parametros{{QStringLiteral("sequencial_nota_saida"), ChaveNota()},
                                 {QStringLiteral("agente"), Codigo(Edit2)},
                                 {QStringLiteral("especie"), Codigo(Edit1)},
                                 {QStringLiteral("condicao"), condicao}};
    // The titles are this action's own unit of work, or a step of the caller's: never a commit
    // of what the session holds.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&parametros] {
        ExecutaComParametros(QStringLiteral("Begin TARVO_VEN.PKG_NOTA_SAIDA.GERA_TITULO(:sequencial_nota_saida,:agente,"
                                            ":especie,:condicao); End; "),
                             parametros);
    });
    // Reading the titles again shows the generated ones and, through the handler that runs on
    // opening, locks the inputs against a second generation.
    AbreTitulos();
}

void TF_Faturamento_Nota_Saida::b_adicionartituloClick()
{
    // A note still being inserted is saved first so that the title can refer to a stored one, and
    // then put back in edit for the user to go on. This precedes the checks, so a refusal below
    // leaves the note already saved.
    if (Nota().State() == db::DataSetState::Insert) {
        Grava();
        Nota().Edit();
    }
    if (Codigo(Edit2) == 0)
        Recusa("Agente de Vendas deve ser informado!", Edit2);
    if (Codigo(Edit1) == 0)
        Recusa("Espécie de cobrança deve ser informada!", Edit1);
    db::Query& nota = Nota();
    const qint64 agente = Codigo(Edit2);
    const qint64 especie = Codigo(Edit1);
    // The left join keeps the collection type's row when it has no title type, so CODIGO_EMPENHO
    // is still found.
    auto cobranca = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4493*/ EC.SEQUENCIAL_ESPECIE_TITULO,
       ET.CODIGO_ESPECIE, EC.CODIGO_EMPENHO
  FROM TARVO_FIN.ESPECIE_COBRANCA EC
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = EC.SEQUENCIAL_ESPECIE_TITULO
 WHERE EC.ID_ESPECIE_COBRANCA = :especie)"),
                                          {{QStringLiteral("especie"), especie}});
    const bool industria = Industria();
    // The counter is the current row's CONTADOR when the query has that column and rows; otherwise
    // it is the number of titles plus one. On a note without titles that is 0 + 1, so for the
    // plant note 4521 would give the title number "4521-1".
    const QVariant contador = !Q_Titulos->IsEmpty() && Q_Titulos->FindField(QStringLiteral("CONTADOR"))
                                  ? Q_Titulos->FieldByName(QStringLiteral("CONTADOR"))->Value()
                                  : QVariant(Q_Titulos->RecordCount() + 1);
    ui::CreateForm(F_Titulo_Receber_Novo, this);
    {
        // Declared first in its own block, so the window is freed at the closing brace, before the
        // titles are read again below.
        LiberaTitulos libera;
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.avulsa = false;
        const QVariant empresa = nota.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
        lista.Q_Empresa->Close();
        lista.Q_Empresa->Open();
        lista.Parametros(empresa, -1, QStringLiteral("N"));
        lista.Q_Titulo_Receber->Open();
        // This replaces the window's own handler, so it calls that one first and then sets the
        // note's values over its defaults. It must be in place before B_Novo is clicked. It
        // captures locals by reference, so the insert has to happen before this block ends.
        lista.Q_Titulo_Receber->AfterInsert = [&](db::Query& t) {
            lista.Q_Titulo_ReceberAfterInsert(t);
            const auto campo = [&t](const char* nome) { return t.FieldByName(QLatin1String(nome)); };
            campo("CODIGO_CLIENTE")->Value = nota.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
            campo("CODIGO_EMPRESA")->Value = empresa;
            campo("DATA_EMISSAO")->Value = nota.FieldByName(QStringLiteral("DATA_EMISSAO"))->Value();
            campo("ORIGEM")->AsString = QStringLiteral("F");
            // If the collection type is not found, these three fields keep what the window's own
            // handler gave them.
            if (!cobranca->IsEmpty()) {
                campo("SEQUENCIAL_ESPECIE_TITULO")->Value = cobranca->Fields(0)->Value();
                campo("CODIGO_ESPECIE")->Value = cobranca->Fields(1)->Value();
                campo("CODIGO_EMPENHO")->Value = cobranca->Fields(2)->Value();
            }
            campo("CODIGO_REPRESENTANTE")->Value = agente;
            campo("ID_ESPECIE_COBRANCA")->Value = especie;
            // Only the plant gets a proposed value and number; the value is the note's whole
            // total, whatever titles it already has.
            if (industria) {
                campo("VALOR")->Value = nota.FieldByName(QStringLiteral("VALOR_TOTAL"))->Value();
                campo("NUMERO_TITULO")->AsString = nota.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString() +
                                                   QLatin1Char('-') + contador.toString();
            }
        };
        TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
        // The detail window is opened for this single title, so its button and menu entry for
        // starting another are hidden.
        detalhe.DezoveDBRadioGroup1->SetEnabled(false);
        detalhe.B_Novo->SetVisible(false);
        detalhe.Novo1->SetVisible(false);
        lista.B_Novo->Click();
    }
    MainTable = F_Nota_Faturada ? F_Nota_Faturada->Q_Nota_Fiscal : MainTable;
    AbreTitulos();
}

// Opens the receivables window on the selected title alone, with no handler replaced: the title's
// stored values are what the user edits. Without a selected row the click is ignored.
void TF_Faturamento_Nota_Saida::b_modificartituloClick()
{
    if (!Q_Titulos->Active() || Q_Titulos->IsEmpty())
        return;
    const QVariant empresa = Q_Titulos->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant titulo = Q_Titulos->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    ui::CreateForm(F_Titulo_Receber_Novo, this);
    {
        LiberaTitulos libera;
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.avulsa = false;
        lista.Q_Empresa->Close();
        lista.Q_Empresa->Open();
        // The title's key goes where b_adicionartituloClick passes -1, and "S" where it passes
        // "N".
        lista.Parametros(empresa, titulo, QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
        detalhe.B_Novo->SetVisible(false);
        detalhe.Novo1->SetVisible(false);
        lista.B_Altera->Click();
    }
    MainTable = F_Nota_Faturada ? F_Nota_Faturada->Q_Nota_Fiscal : MainTable;
    // The grid still holds the rows read before the change, so they are read again.
    AbreTitulos();
}
