// The actions on the invoiced notes: add, modify and delete through the detail window (with the
// defaults, checks and plant deletion steps of the notes query), cancel, undo the billing, the body
// observation, volumes, freight bills and select all.
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "freight/TF_GerarFrete.h"
#include "outgoing_invoices/invoiced_notes/TF_AtualizaObservacaoNota.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Nota_Saida.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_CTRC.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada_Volumes.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Fiscal_Cancela.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

namespace {

// The value comes back as a QVariant, so a null column stays distinguishable from 0 or an empty
// text. Names pass through fromLatin1 and must therefore be plain column names.
QVariant Valor(db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromLatin1(campo))->Value;
}

void Define(db::Query& q, const char* campo, const QVariant& valor)
{
    q.FieldByName(QString::fromLatin1(campo))->Value = valor;
}

// Reads the first column of the first row. No row and a NULL column both come back as a null
// QVariant, which callers rely on: toInt gives 0, toString an empty text, and isNull means
// "nothing found".
QVariant Escalar(const QString& sql, const QVariantMap& parametros)
{
    auto q = ConsultaComParametros(sql, parametros);
    return q->IsEmpty() ? QVariant() : q->Fields(0)->Value();
}

// The highest number of a series plus one (1 for a series without notes).
QVariant ProximaNota(const QVariant& serie)
{
    // MAX returns one row even when nothing matches, so NVL turns the empty series into 0 + 1.
    // With 1520 as the highest number the result is 1521. Nothing is reserved by asking: a second
    // caller gets the same number until a note is stored with it, which is why
    // Q_Nota_FiscalBeforePost checks again.
    return Escalar(QStringLiteral("SELECT /*PRG#4492*/ NVL(MAX(NOTA_SAIDA), 0) + 1 FROM TARVO_MAT.NOTA_SAIDA "
                                  "WHERE SERIE = :SERIE"),
                   {{QStringLiteral("SERIE"), serie}});
}

} // namespace

// The date is the server's, so a wrong clock on the workstation does not reach the audit text.
QString TF_Nota_Faturada::TextoAuditoria(const QString& acao) const
{
    return acao + QStringLiteral(" - Usuário: ") + RetornaUsuario() + QStringLiteral(" - Data: ") +
           RetornaDataHoraServidor().toString(QStringLiteral("dd/MM/yyyy"));
}

// Reads the note the query stands on, so it must be called before a deletion or a reload moves to
// another row. The number is joined directly to the start: "(Alteração) - Nota Saída: " with note
// 1520 and total 300 gives "(Alteração) - Nota Saída: 1520 - Valor Total: 300", followed by the
// user and date.
QString TF_Nota_Faturada::TextoAuditoriaNota(const QString& acao, bool comTotal) const
{
    db::Query& q = *Q_Nota_Fiscal;
    QString texto = acao + q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString;
    if (comTotal)
        texto += QStringLiteral(" - Valor Total: ") + q.FieldByName(QStringLiteral("VALOR_TOTAL"))->AsString;
    return TextoAuditoria(texto);
}

void TF_Nota_Faturada::Audita(const QString& texto, const QString& acao)
{
    Log_Tarvo = texto;
    GravaLogAuditoria(Log_Tarvo, acao, QStringLiteral("F_Nota_Faturada"));
}

// The query events matter as much as the buttons: the detail window is handed Q_Nota_Fiscal
// itself, so what it inserts, posts or deletes there runs the handlers below. The lambdas hold
// this window's pointer and are valid only while it lives.
void TF_Nota_Faturada::CriaAcoes()
{
    b_Adiciona->OnClick = [this] { b_AdicionaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_excluir->OnClick = [this] { b_excluirClick(); };
    b_Cancelar->OnClick = [this] { b_CancelarClick(); };
    B_Desfazer->OnClick = [this] { B_DesfazerClick(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
    b_volumes->OnClick = [this] { b_volumesClick(); };
    // A click that arrives while the button is disabled is dropped here; b_Exportacao_FreteClick
    // does not test for it.
    b_Exportacao_Frete->OnClick = [this] {
        if (b_Exportacao_Frete->Enabled())
            b_Exportacao_FreteClick();
    };
    b_Selecionar->OnClick = [this] { b_SelecionarClick(); };
    Q_Nota_Fiscal->AfterInsert = [this](db::Query&) { Q_Nota_FiscalAfterInsert(); };
    Q_Nota_Fiscal->BeforePost = [this](db::Query&) { Q_Nota_FiscalBeforePost(); };
    Q_Nota_Fiscal->AfterPost = [this](db::Query&) { Q_Nota_FiscalAfterPost(); };
    Q_Nota_Fiscal->BeforeDelete = [this](db::Query&) { Q_Nota_FiscalBeforeDelete(); };
    Q_Nota_Fiscal->AfterDelete = [this](db::Query&) { Q_Nota_FiscalAfterDelete(); };
}

// --- add, modify, delete ----------------------------------------------------------------------

void TF_Nota_Faturada::b_AdicionaClick()
{
    // Logged before the detail opens, so the row records the attempt, even when no note is saved.
    Audita(TextoAuditoria(QStringLiteral("(Inclusão)")), QStringLiteral("insert"));
    // Opens the gate in Q_Nota_FiscalAfterInsert, which cancels an insert made while this is not
    // 1. It covers just the call to NovoRegistro.
    novo_registro = 1;
    try {
        if (m_faturamento)
            m_faturamento->NovoRegistro(*Q_Nota_Fiscal);
    } catch (...) {
        // The gate is closed on failure too; left at 1, a later insert from elsewhere would be
        // accepted as if it came from the add button.
        novo_registro = 0;
        throw;
    }
    novo_registro = 0;
    Ativa_Query(Romaneio.sequencial_romaneio);
    CalculaPeso();
    // Comes last because the footer shows the count, total and weight that the two calls before it
    // have just read again.
    AtualizaRodape();
}

void TF_Nota_Faturada::DepoisDeAlterar()
{
    Ativa_Query(Romaneio.sequencial_romaneio);
    // For a plant whose list has flag 1, this turns adding off. It does not turn the button on in
    // the other cases, so its state is then whatever it was before.
    if (Industria() && Romaneio.flag == 1)
        b_Adiciona->SetEnabled(false);
    CalculaPeso();
    AtualizaRodape();
}

void TF_Nota_Faturada::b_modificaClick()
{
    // Taken before the edit, so this row carries the old number and total. A save adds a second
    // row from Q_Nota_FiscalAfterPost with the stored values, and the two together show the
    // change.
    Audita(TextoAuditoriaNota(QStringLiteral("(Alteração) - Nota Saída: "), true), QStringLiteral("update"));
    if (m_faturamento)
        m_faturamento->AlteraRegistro(*Q_Nota_Fiscal);
    DepoisDeAlterar();
}

void TF_Nota_Faturada::b_excluirClick()
{
    Audita(TextoAuditoriaNota(QStringLiteral("(Exclusão) - Nota Saída: "), false), QStringLiteral("delete"));
    // Holds the note's key, not its printed number. It has to be kept before the deletion, because
    // Q_Nota_FiscalAfterDelete needs it to release the lots when the query no longer stands on the
    // deleted note.
    numero_nota = Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat;
    if (m_faturamento)
        m_faturamento->ExcluiRegistro(*Q_Nota_Fiscal);
    DepoisDeAlterar();
}

// Fills the defaults of a new note. Outside the plants NOTA_SAIDA gets no value here, and a note
// still without one when it is posted is deleted again by Q_Nota_FiscalAfterPost.
void TF_Nota_Faturada::Q_Nota_FiscalAfterInsert()
{
    db::Query& q = *Q_Nota_Fiscal;
    // Notes are only added through the add button.
    if (novo_registro != 1) {
        // Cancel removes the blank row the insert has already made; Abort then stops the operation
        // that asked for it.
        q.Cancel();
        throw platform::Abort();
    }
    Define(q, "SEQUENCIAL_NOTA_SAIDA", ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA")));
    Define(q, "SEQUENCIAL_ROMANEIO", Romaneio.sequencial_romaneio);
    Define(q, "CODIGO_EMPRESA", Romaneio.codigo_empresa);
    Define(q, "TIPO_FRETE", QStringLiteral("C"));
    Define(q, "ESPECIE", QStringLiteral("NF"));
    // The parameters query may be closed at this point; the series is then left null instead of
    // reading a field of a closed query.
    const QVariant serie = Q_Parametros->Active() ? Valor(*Q_Parametros, "SERIE") : QVariant();
    Define(q, "SERIE", serie);
    Define(q, "FRETE", 0);
    Define(q, "SITUACAO", QStringLiteral("G"));
    Define(q, "BOLETO", QStringLiteral("Não"));
    Define(q, "DUPLICATA", QStringLiteral("Não"));
    // Today at midnight by the workstation's clock, unlike the audit texts, which use the server's
    // date.
    const QDateTime hoje(QDate::currentDate(), QTime(0, 0));
    Define(q, "DATA_EMISSAO", hoje);
    Define(q, "DATA_SAIDA", hoje);
    Define(q, "ALIQUOTA_FRETE", 0);
    if (Industria()) {
        // Only a proposal: another workstation can store the same number before this note is
        // posted.
        Define(q, "NOTA_SAIDA", ProximaNota(serie));
        Define(q, "SEQUENCIAL_TRANSPORTADORA",
               BuscaCampo(QStringLiteral("TARVO_VEN.PARAMETROS"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"),
                          QStringLiteral("CODIGO_EMPRESA"), {}, Romaneio.codigo_empresa));
        // Stands for a note whose order is not chosen yet. The check against the list's orders in
        // Q_Nota_FiscalBeforePost lets 0 pass.
        Define(q, "SEQUENCIAL_PEDIDO", 0);
        Define(q, "ESPECIE_VOLUMES", QStringLiteral("CARNE BOVINA"));
    }
    ui::Column* selo = DBGrid1->ColumnByField(QStringLiteral("SELO_FISCAL_NUMERO"));
    selo->SetVisible(utiliza_selo_fiscal == 1);
}

// Completes and checks the note before it is stored. Each refusal tells the user and throws Abort,
// so the post does not happen. The derived fields are written to the row as the steps run, before
// the later checks.
void TF_Nota_Faturada::Q_Nota_FiscalBeforePost()
{
    db::Query& q = *Q_Nota_Fiscal;
    // Remembered here because after the post the query is no longer in the insert state, and
    // Q_Nota_FiscalAfterPost must still tell a new note from an edited one.
    m_inserindo = q.State() == db::DataSetState::Insert;
    const QVariant pedido = Valor(q, "SEQUENCIAL_PEDIDO");
    const QVariantMap doPedido{{QStringLiteral("PEDIDO"), pedido}};

    // 1. Slip and duplicate follow the order's collection species.
    const QString tipo = Escalar(QStringLiteral(R"(SELECT /*PRG#4492*/ EC.TIPO FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
 WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO)"),
                                 doPedido)
                             .toString();
    // Both fields are rewritten at each post, whatever they held. Type "CO" gives slip "Sim" and
    // duplicate "Não", "CA" the reverse; any other type, or no order found, gives "Não" for both.
    Define(q, "BOLETO", tipo == QLatin1String("CO") ? QStringLiteral("Sim") : QStringLiteral("Não"));
    Define(q, "DUPLICATA", tipo == QLatin1String("CA") ? QStringLiteral("Sim") : QStringLiteral("Não"));

    // 2. A stamp already printed on another note.
    if (utiliza_selo_fiscal == 1 && q.State() == db::DataSetState::Edit && !q.FieldByName(QStringLiteral("SELO_FISCAL"))->IsNull()) {
        // The note's own key is left out of the search, so saving a printed note again with its
        // own stamp is not refused.
        const QVariant outra = Escalar(QStringLiteral(R"(SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA
 WHERE SELO_FISCAL = :SELO AND SITUACAO = 'I' AND SEQUENCIAL_NOTA_SAIDA <> :NOTA)"),
                                       {{QStringLiteral("SELO"), Valor(q, "SELO_FISCAL")},
                                        {QStringLiteral("NOTA"), Valor(q, "SEQUENCIAL_NOTA_SAIDA")}});
        if (!outra.isNull()) {
            ui::MessageDlg(QStringLiteral("Este número de Selo Fiscal já foi impresso em outra nota! Informe o "
                                          "número correto! "),
                           ui::mtWarning, {ui::mbOK});
            throw platform::Abort();
        }
    }

    // 3. An order billed to its own representative takes the condition typed in the detail.
    const QVariant condicao = Valor(q, "SEQUENCIAL_CONDICAO_PAGAMENTO");
    // "0" stands for "nothing typed" and is also used when the detail or its edit is gone; the
    // step is then skipped and the condition stays as it is.
    const QString codigo = m_faturamento && m_faturamento->Edit3 ? m_faturamento->Edit3->Text() : QStringLiteral("0");
    if ((condicao.isNull() || condicao.toDouble() == 0) && codigo != QLatin1String("0") && !codigo.isEmpty()) {
        // The representative counts as the client when both point to the same ID_ENTIDADE, and the
        // commission type must also have composition 'R'. Without both, the count is 0 and the
        // typed code is ignored.
        const QVariant proprio = Escalar(QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) FROM TARVO_VEN.PEDIDO P
  JOIN TARVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
  JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE
  JOIN TARVO_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO
 WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND R.ID_ENTIDADE = C.ID_ENTIDADE AND TC.COMPOSICAO = 'R')"),
                                         doPedido);
        // The user types the condition's code, while the note stores its key, so the code is
        // looked up first.
        if (proprio.toInt() > 0)
            Define(q, "SEQUENCIAL_CONDICAO_PAGAMENTO",
                   BuscaCampo(QStringLiteral("TARVO_VEN.CONDICAO_PAGAMENTO"),
                              QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"),
                              QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"), {}, codigo));
    }

    // 4. The order must be one of the list's. Order 0 is the plant's "no order yet".
    if (!pedido.isNull() && pedido.toDouble() != 0) {
        // Counts the order's items in this list; one is enough. An order that exists but belongs
        // to another list gives 0 and is refused.
        const QVariant naLista = Escalar(QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) FROM TARVO_VEN.ITEM_ROMANEIO
 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SEQUENCIAL_PEDIDO = :PEDIDO)"),
                                         {{QStringLiteral("ROMANEIO"), Romaneio.sequencial_romaneio},
                                          {QStringLiteral("PEDIDO"), pedido}});
        if (naLista.toInt() == 0) {
            ui::MessageDlg(QStringLiteral("O Pedido digitado não consta no Romaneio a ser Faturado !"), ui::mtWarning,
                           {ui::mbOK});
            throw platform::Abort();
        }
    }

    // The plant's number proposed at insert is taken again here, inside the saving unit of work,
    // so that two workstations adding at once do not store one number twice.
    if (m_inserindo && Industria() && !q.FieldByName(QStringLiteral("NOTA_SAIDA"))->IsNull()) {
        // The new note is not stored yet, so it cannot count itself. If two workstations were both
        // offered 1521 and the other has saved, the count is 1 and this note moves on to 1522. A
        // number typed by the user is replaced in the same way.
        const QVariant usada = Escalar(QStringLiteral("SELECT /*PRG#4492*/ COUNT(*) FROM TARVO_MAT.NOTA_SAIDA "
                                                      "WHERE SERIE = :SERIE AND NOTA_SAIDA = :NUMERO"),
                                       {{QStringLiteral("SERIE"), Valor(q, "SERIE")},
                                        {QStringLiteral("NUMERO"), Valor(q, "NOTA_SAIDA")}});
        if (usada.toInt() > 0) {
            // Kept before the field is overwritten, so that the message can name both the old and
            // the new number.
            const QString proposta = q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString;
            Define(q, "NOTA_SAIDA", ProximaNota(Valor(q, "SERIE")));
            ui::MessageDlg(QStringLiteral("A nota %1 já foi usada por outra estação: a nota será gravada com o número %2.")
                               .arg(proposta, q.FieldByName(QStringLiteral("NOTA_SAIDA"))->AsString),
                           ui::mtInformation, {ui::mbOK});
        }
    }
}

void TF_Nota_Faturada::Q_Nota_FiscalAfterPost()
{
    db::Query& q = *Q_Nota_Fiscal;
    // Written before the possible deletion below, since the text is read from the current row. A
    // note that is taken back therefore still leaves this audit row.
    Audita(TextoAuditoriaNota(QStringLiteral("(Gravação) -  Nota Saída: "), true), QStringLiteral("update"));
    // A new note saved without its number is taken back; the detail's save then writes nothing.
    if (m_inserindo && q.FieldByName(QStringLiteral("NOTA_SAIDA"))->IsNull())
        q.Delete();
    m_inserindo = false;
}

void TF_Nota_Faturada::Q_Nota_FiscalBeforeDelete()
{
    // The steps below are for plants; for other companies this handler adds nothing to the
    // deletion of the note.
    if (!Industria())
        return;
    db::Query& q = *Q_Nota_Fiscal;
    const QVariant nota = Valor(q, "SEQUENCIAL_NOTA_SAIDA");
    // Only a stored note has list items and titles of its own.
    if (Escalar(QStringLiteral("SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"),
                {{QStringLiteral("NOTA"), nota}})
            .toInt() == 0)
        return;
    // These steps run inside the deletion's unit of work: a failing note deletion takes them back.
    const QVariantMap daNota{{QStringLiteral("NOTA"), nota}};
    // Looks for a settled title, one with DATA_BAIXA filled, before the first DELETE below. The
    // settled title with the lowest key is the one reported, by its number or, when it has none,
    // by its key.
    auto baixado = ConsultaComParametros(QStringLiteral(R"(SELECT NVL(T.NUMERO_TITULO, TO_CHAR(T.SEQUENCIAL_TITULO_RECEBER)), T.DATA_BAIXA
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA AND T.DATA_BAIXA IS NOT NULL
 ORDER BY T.SEQUENCIAL_TITULO_RECEBER)"),
                                         daNota);
    if (!baixado->IsEmpty())
        TF_Nota_Avulsa_Detalhe::RecusaTituloBaixado(baixado->Fields(0)->AsString(), baixado->Fields(1)->AsDateTime());
    // Takes the order off the shipping list: every item of this order in this list goes, while its
    // items in other lists stay.
    ExecutaComParametros(QStringLiteral("DELETE /*PRG#4492*/ FROM TARVO_VEN.ITEM_ROMANEIO "
                                        "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO AND SEQUENCIAL_PEDIDO = :PEDIDO"),
                         {{QStringLiteral("ROMANEIO"), Romaneio.sequencial_romaneio},
                          {QStringLiteral("PEDIDO"), Valor(q, "SEQUENCIAL_PEDIDO")}});
    const QString titulos = QStringLiteral("SELECT R.SEQUENCIAL_TITULO_RECEBER FROM "
                                           "TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA");
    // The order of the tables matters. Each DELETE finds the titles through
    // RELACIONAMENTO_TITULO_RECEBER, so that table must come last; emptied earlier, it would leave
    // the remaining deletions with no title to match. The last one removes all links of those
    // titles, not just the link to this note.
    for (const char* tabela :
         {"TARVO_FIN.INSTRUCAO_TITULO", "TARVO_FIN.TITULO_RECEBER", "TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER"})
        ExecutaComParametros(QStringLiteral("DELETE /*PRG#4492*/ FROM %1 WHERE SEQUENCIAL_TITULO_RECEBER IN (%2)")
                                 .arg(QLatin1String(tabela), titulos),
                             daNota);
}

void TF_Nota_Faturada::Q_Nota_FiscalAfterDelete()
{
    // Lots are released only for a plant's distributed list, meaning marchant above 0 or
    // distribuir "C".
    if (Industria() && Romaneio.Distribuido())
        LiberaLotesDistribuidos(numero_nota);
}

// --- cancel, undo, release's neighbours ---------------------------------------------------------

void TF_Nota_Faturada::b_CancelarClick()
{
    // All three must be 1 for the refusal. It returns before the audit, so a refused cancellation
    // leaves no log row and the list is not reloaded.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && tipo_emissor == 1) {
        ui::MessageDlg(QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."),
                       ui::mtInformation, {ui::mbOK});
        return;
    }
    Audita(TextoAuditoriaNota(QStringLiteral("(Cancelamento) - Nota Saída: "), false), QStringLiteral("update"));
    UsaELibera(F_Nota_Fiscal_Cancela, this, [](TF_Nota_Fiscal_Cancela& janela) { janela.ShowModal(); });
    Ativa_Query(Romaneio.sequencial_romaneio);
    CalculaPeso();
    AtualizaRodape();
}

void TF_Nota_Faturada::B_DesfazerClick()
{
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer faturamento?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const QVariant pedido = Valor(*Q_Nota_Fiscal, "SEQUENCIAL_PEDIDO");
    // The procedure runs as one unit of work on the list record's own connection. If it throws,
    // the message and the reload below are skipped, so "Processamento Concluído!" appears only
    // after it has succeeded.
    UnidadeDeTrabalho(db::Database::Get(Romaneio.conexao), [this, &pedido] {
        ExecutaComParametros(QStringLiteral("BEGIN TARVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, "
                                            ":sequencial_pedido); END;"),
                             {{QStringLiteral("seq_romaneio"), Romaneio.sequencial_romaneio},
                              {QStringLiteral("sequencial_pedido"), pedido}});
    });
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, {ui::mbOK});
    Ativa_Query(Romaneio.sequencial_romaneio);
    // Ativa_Query goes back to the note that was current; after an undo the grid is moved to the
    // last note instead.
    Q_Nota_Fiscal->Last();
    AtualizaRodape();
}

void TF_Nota_Faturada::SpeedButton2Click()
{
    UsaELibera(F_AtualizaObservacaoNota, this, [](TF_AtualizaObservacaoNota& janela) { janela.ShowModal(); });
    // The notes' cached rows would write the old text back on the next modify.
    Ativa_Query(Romaneio.sequencial_romaneio);
}

void TF_Nota_Faturada::b_volumesClick()
{
    // Works on the current note. Unlike b_modificaClick, it writes no audit row itself and does
    // not reopen the list afterwards.
    if (m_volumes)
        m_volumes->AlteraRegistro(*Q_Nota_Fiscal);
}

void TF_Nota_Faturada::AtualizaCaptionFrete()
{
    // Closed first so that the query runs again with the list's key and sees freight bills made
    // since the last call.
    Q_VerificaFreteCTRC->Close();
    Q_VerificaFreteCTRC->ParamByName(QStringLiteral("romaneio"))->Value = Romaneio.sequencial_romaneio;
    Q_VerificaFreteCTRC->Open();
    // The caption is also the state b_Exportacao_FreteClick decides by, so the text "Gerar CTRC"
    // must stay the same in both places.
    b_Exportacao_Frete->SetCaption(Q_VerificaFreteCTRC->IsEmpty() ? QStringLiteral("CTRC") : QStringLiteral("Gerar CTRC"));
}

void TF_Nota_Faturada::b_Exportacao_FreteClick()
{
    if (DBGrid1->SelectedRows().isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !"), ui::mtWarning, {ui::mbOK});
        return;
    }
    // While a note lacks its freight bill the click opens the window that generates them;
    // otherwise it opens the CTRC window for the notes. The caption is refreshed after either,
    // since the work done there can change the answer.
    if (b_Exportacao_Frete->Caption() == QLatin1String("Gerar CTRC")) {
        UsaELibera(F_GerarFrete, nullptr, [](TF_GerarFrete& janela) { janela.ShowModal(); });
        if (b_Exportacao_Frete->Visible())
            AtualizaCaptionFrete();
        return;
    }
    MostraModalELibera<TF_Nota_Faturada_CTRC>(this);
    AtualizaCaptionFrete();
}

void TF_Nota_Faturada::b_SelecionarClick()
{
    // The grid selects every row at once (reading those not fetched yet); only the return to the
    // first note runs with the display suspended, since resuming it redraws the selection away.
    db::Query& q = *Q_Nota_Fiscal;
    q.DisableControls();
    try {
        q.First();
    } catch (...) {
        // Without this, a failure in First would leave the grid's display suspended after the
        // error.
        q.EnableControls();
        throw;
    }
    q.EnableControls();
    DBGrid1->SelectAll();
}
