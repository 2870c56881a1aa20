// Printing from the invoiced notes: the selected notes (form numbering, the order's value against
// its titles, the NF-e text, the document without fiscal validity and the notes' print
// procedure), their duplicates and the shipping list's delivery order.
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "entry_invoices/TF_NFe.h"
#include "framework/ClausulaIn.h"
#include "framework/JanelaTemporaria.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_Preview.h"
#include "outgoing_invoices/invoiced_notes/TF_Faturamento_Mensagem.h"
#include "outgoing_invoices/invoiced_notes/TF_Numero_Nota.h"
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

namespace {

// gerarNFe takes at most this many keys a run.
constexpr int kChavesPorLote = 200;

// NVL matters because in Oracle a null situation tested with NOT IN is neither true nor false, and
// the note would drop out of the sum.
const char* const kConferePedido = R"(SELECT /*PRG#4492*/ N.SEQUENCIAL_PEDIDO, SUM(N.VALOR_TOTAL) VALOR_1
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.SEQUENCIAL_PEDIDO = :sequencial_pedido
   AND NVL(N.SITUACAO, ' ') NOT IN ('C', 'R')
 GROUP BY N.SEQUENCIAL_PEDIDO)";

// The IN subquery counts a title once even when several relation rows tie it to the order. VALOR
// is cut to two decimals, but ConfereValorPedido reads the uncut VALOR_1 and rounds it itself.
const char* const kConfereTitulo = R"(SELECT /*PRG#4492*/ TRUNC(NVL(SUM(T.VALOR), 0), 2) VALOR, NVL(SUM(T.VALOR), 0) VALOR_1
  FROM TARVO_FIN.TITULO_RECEBER T
 WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER
                                         FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
                                        WHERE R.SEQUENCIAL_PEDIDO = :sequencial_pedido))";

// The notes of the current note's list that a delivery order carries.
const char* const kNotasOrdemEntrega = R"(SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA
  FROM TARVO_MAT.NOTA_SAIDA
 WHERE SEQUENCIAL_ROMANEIO = :romaneio
   AND SITUACAO IN ('G', 'I')
 ORDER BY SEQUENCIAL_ROMANEIO, SEQUENCIAL_NOTA_SAIDA)";

QString Campo(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome))->AsString;
}

double Numero(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome))->AsFloat;
}

QString Valor(double v)
{
    return db::FormatFloat(QStringLiteral("###,###,##0.00"), v);
}

// Resumes the grid's display however the loop over the selection ends.
struct TelaSuspensa
{
    explicit TelaSuspensa(db::Query& q) : q(q) { q.DisableControls(); }
    ~TelaSuspensa() { q.EnableControls(); }
    db::Query& q;
};

} // namespace

// Must run after CriaControles, whose buttons receive their click handlers here.
void TF_Nota_Faturada::CriaImpressao()
{
    Q_ConferePedido = CriaConsulta(this, QStringLiteral("Q_ConferePedido"), QString::fromLatin1(kConferePedido));
    Q_ConfereTitulo = CriaConsulta(this, QStringLiteral("Q_ConfereTitulo"), QString::fromLatin1(kConfereTitulo));
    b_imprime_nota->OnClick = [this] { b_imprime_notaClick(); };
    b_imprime_duplicata->OnClick = [this] { b_imprime_duplicataClick(); };
    b_ordem_entrega->OnClick = [this] { b_ordem_entregaClick(); };
    // Expects at most 200 keys: the copy stops there, while the count passed on is the full
    // chaves.size(). Unused slots of lote stay 0, and nfini is the first form number, or -1 when
    // forms are not numbered.
    GeraLoteNFe = [this](const QList<int>& chaves, double nfini) {
        TNronf lote{};
        for (int i = 0; i < chaves.size() && i < kChavesPorLote; ++i)
            lote[size_t(i)] = chaves[i];
        UsaELibera(F_NFe, this, [&](TF_NFe& nfe) {
            nfe.Show();
            nfe.gerarNFe(lote, int(chaves.size()), QStringLiteral("F"), nfini, 1);
        });
    };
    CriaRelatorios();
}

// Compares the total of the notes of the current note's order with the total of its titles and
// returns whether printing may go on. Notes with a country code other than 55, with operation B or
// without a title pass unchecked.
bool TF_Nota_Faturada::ConfereValorPedido()
{
    db::Query& q = *Q_Nota_Fiscal;
    if (Campo(q, "CODIGO_PAIS") != QLatin1String("55") || Campo(q, "OPERACAO_PEDIDO") == QLatin1String("B") ||
        Numero(q, "EXISTE_TITULO") == 0)
        return true;
    const QVariant pedido = q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value;
    for (db::Query* c : {Q_ConferePedido, Q_ConfereTitulo}) {
        c->Close();
        c->ParamByName(QStringLiteral("sequencial_pedido"))->Value = pedido;
        c->Open();
    }
    const double nota = Numero(*Q_ConferePedido, "VALOR_1");
    const double titulos = Numero(*Q_ConfereTitulo, "VALOR_1");
    // Money compared to the cent: sums of doubles carry noise below it.
    if (std::llround(nota * 100) == std::llround(titulos * 100))
        return true;
    // With the parameter at 1 the box states the difference without asking; otherwise it also
    // asks, and confirma equal to 1 lets the note through.
    const bool travar = Q_Parametros->Active() && Numero(*Q_Parametros, "TRAVAR_FAT_VALOR_DIVERGENTE") == 1;
    bool confirma = false;
    UsaELibera(F_Faturamento_Mensagem, this, [&](TF_Faturamento_Mensagem& caixa) {
        caixa.Label1->SetCaption(QStringLiteral("O Valor do Pedido ") + db::NumberText(pedido.toDouble()) +
                                 QStringLiteral(" (R$ ") + Valor(nota) + QStringLiteral(") não confere "));
        caixa.Label2->SetCaption(QStringLiteral("com o valor do Título (R$ ") + Valor(titulos) +
                                 (travar ? QStringLiteral(")!") : QStringLiteral(")! Deseja continuar?")));
        caixa.MostraEscolha(!travar);
        caixa.ShowModal();
        confirma = caixa.confirma == 1;
    });
    return confirma;
}

// Proposes the first form number. Without NF-e or in tipo_ambiente 2 it is the highest number plus
// one, so 1500 gives 1501 and an empty table gives 1 through NVL; otherwise the database function
// gerar_numero_nfe supplies it.
double TF_Nota_Faturada::ProximoFormulario()
{
    db::Query& q = *Q_Nota_Fiscal;
    QString sql;
    QVariantMap valores{{QStringLiteral("codigo_empresa"), Romaneio.empresa}};
    if (utiliza_nfe == 0 || tipo_ambiente == 2) {
        if (Industria()) {
            sql = QStringLiteral("SELECT /*PRG#4492*/ NVL(MAX(NOTA_SAIDA), 0) + 1 FROM TARVO_MAT.NOTA_SAIDA\n"
                                 " WHERE CODIGO_EMPRESA = :codigo_empresa AND SERIE = :serie AND ESPECIE = :especie");
            valores.insert(QStringLiteral("serie"), Campo(q, "SERIE_CATEGORIA"));
            valores.insert(QStringLiteral("especie"), Campo(q, "ESPECIE_CATEGORIA"));
        } else {
            sql = QStringLiteral("SELECT /*PRG#4492*/ NVL(MAX(SEQUENCIA_NOTA), 0) + 1 FROM TARVO_MAT.NOTA_SAIDA_SEQUENCIA\n"
                                 " WHERE CODIGO_EMPRESA = :codigo_empresa");
        }
    } else {
        sql = QStringLiteral("SELECT /*PRG#4492*/ tarvo_mat.gerar_numero_nfe(:codigo_empresa,'NS') FROM DUAL");
    }
    const auto r = ConsultaComParametros(sql, valores);
    return r->IsEmpty() ? 1 : r->Fields(0)->AsFloat;
}

// Returns zero-based row positions, so callers add 1 before SetRecNo; an empty list tells them to
// stop.
QList<int> TF_Nota_Faturada::NotasSelecionadas()
{
    if (!SelecaoComLinhaAtual(*DBGrid1, *Q_Nota_Fiscal, QStringLiteral("ATENÇÃO: É necessário selecionar a(s) nota(s) !")))
        return {};
    return DBGrid1->SelectedRows();
}

// Gathers the selected notes first and prints only afterwards. nronf feeds the NF-e runs, while
// clausula_in or list 0 of CLAUSULA_IN holds the keys of all selected notes not cancelled or
// denied. These outlive the method, so they are emptied before the loop.
void TF_Nota_Faturada::b_imprime_notaClick()
{
    db::Query& q = *Q_Nota_Fiscal;
    // 1. a selection that holds the current note
    const QList<int> marcadas = NotasSelecionadas();
    if (marcadas.isEmpty())
        return;
    const int atual = q.RecNo() - 1;
    // 2.
    nronf.clear();
    gera_doc_sem_validade = false;
    clausula_in.clear();
    LimpaClausulaIn(0);
    // 3. each selected note
    {
        TelaSuspensa tela(q);
        QStringList chaves;
        for (int linha : marcadas) {
            q.SetRecNo(linha + 1);
            const QString situacao = Campo(q, "DESCRICAO_SITUACAO");
            if (situacao == QLatin1String("Cancelada") || situacao == QLatin1String("Denegada"))
                continue;
            const QVariant chave = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
            if (Industria())
                InsereClausulaIn(0, chave);
            else
                chaves << chave.toString();
            const bool semValidade = Numero(q, "GERA_DOC_SEM_VALIDADE_FISCAL") == 1;
            // In tipo_ambiente 2 every note that reaches this point is queued. In tipo_ambiente 1
            // a note with GERA_DOC_SEM_VALIDADE_FISCAL stays out of nronf and sets
            // gera_doc_sem_validade instead; one such note is enough.
            if (utiliza_nfe == 1 && (tipo_ambiente == 2 || (tipo_ambiente == 1 && !semValidade)))
                nronf << chave.toInt();
            if (utiliza_nfe == 1 && tipo_ambiente == 1 && semValidade)
                gera_doc_sem_validade = true;
            // A refused difference ends the whole print, not just this note; nothing has been
            // printed yet, because printing starts after the loop.
            if (Industria() && !ConfereValorPedido())
                return;
        }
        // Keys 10 and 11 become the text 10,11; for the Industria lines chaves is empty and so is
        // this text.
        clausula_in = chaves.join(QLatin1Char(','));
        // 4.
        q.SetRecNo(atual + 1);
    }

    // 5. the first form number
    const bool numerado = controla_formulario > 0;
    const bool semNFeOuHomologacao = utiliza_nfe == 0 || (utiliza_nfe == 1 && tipo_ambiente == 2);
    // Unnumbered forms go straight to printing; numbered ones must pass the checks below and have
    // ok equal to 1.
    bool prossegue = !numerado;
    UsaELibera(F_Numero_Nota, this, [&](TF_Numero_Nota& numeracao) {
        if (numerado) {
            v_numero_aux = ProximoFormulario();
            numeracao.ShowModal();
            bool valido = false;
            numero_nota_inicial = v_aux.trimmed().toDouble(&valido);
            if (!valido) {
                ui::MessageDlg(QStringLiteral("Número Inválido!"), ui::mtWarning, {ui::mbOK});
                // Leaves only the lambda: nothing prints, but the notes are still reloaded at the
                // end of the method.
                return;
            }
            if (semNFeOuHomologacao) {
                if (v_numero_aux != numero_nota_inicial &&
                    ui::MessageDlg(QStringLiteral("A última Nota de Saída impressa foi a ") + db::NumberText(v_numero_aux) +
                                       QLatin1Char('\n') + QStringLiteral("Confirma a Impressão da Nota de número: ") +
                                       db::NumberText(numero_nota_inicial) + QLatin1Char('?'),
                                   ui::mtInformation, ui::mbYesNo) != ui::mrYes)
                    return;
                // The typed number must be free within the same company, series and species; the
                // same number under another series is accepted.
                if (Industria() &&
                    !ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4492*/ SEQUENCIAL_NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA
 WHERE CODIGO_EMPRESA = :codigo_empresa AND NOTA_SAIDA = :nota AND SERIE = :serie AND ESPECIE = :especie)"),
                                           {{QStringLiteral("codigo_empresa"), Romaneio.empresa},
                                            {QStringLiteral("nota"), numero_nota_inicial},
                                            {QStringLiteral("serie"), Campo(q, "SERIE_CATEGORIA")},
                                            {QStringLiteral("especie"), Campo(q, "ESPECIE_CATEGORIA")}})
                         ->IsEmpty()) {
                    ui::MessageDlg(QStringLiteral(" Já existe uma Nota impressa com este mesmo número!"), ui::mtError,
                                   {ui::mbOK});
                    return;
                }
            }
            prossegue = numeracao.ok == 1;
        }
        // 6.
        if (!prossegue)
            return;
        if (utiliza_nfe == 1 && (tipo_ambiente == 1 || tipo_ambiente == 2)) {
            // More keys than one run takes go in runs of 200 in selection order; numbered forms
            // go on from where the previous run ended.
            const double primeiro = numerado ? numero_nota_inicial : -1;
            // With 450 keys and a first number of 1000, i takes 0, 200 and 400: runs of 200, 200
            // and 50 keys start at 1000, 1200 and 1400.
            for (qsizetype i = 0; i < nronf.size(); i += kChavesPorLote)
                GeraLoteNFe(nronf.mid(i, kChavesPorLote), numerado ? primeiro + double(i) : -1);
            if (gera_doc_sem_validade)
                VisualizaDocumentoSemValidade();
        }
        // With NF-e in tipo_ambiente 2 this runs in addition to the runs above; in tipo_ambiente 1
        // it is skipped.
        if (semNFeOuHomologacao)
            ImprimePorConfiguracao(QStringLiteral("imprime_nota_saida"), {QVariant::fromValue<QObject*>(this)},
                                   QString::fromUtf8(kMsgImpressaoNotas));
    });
    // 7.
    Ativa_Query(Romaneio.sequencial_romaneio);
}

// Stores the selection twice: in list 1 of CLAUSULA_IN for every business line, and again in list
// 0 for Industria or in the clausula_in text for the others. Unlike the printing of notes, it does
// not filter out cancelled rows.
void TF_Nota_Faturada::b_imprime_duplicataClick()
{
    db::Query& q = *Q_Nota_Fiscal;
    const QList<int> marcadas = DBGrid1->SelectedRows();
    if (marcadas.isEmpty()) {
        ui::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar a(s) duplicata(s) !"), ui::mtInformation,
                       {ui::mbOK});
        return;
    }
    LimpaClausulaIn(1);
    clausula_in.clear();
    LimpaClausulaIn(0);
    QStringList chaves;
    for (int linha : marcadas) {
        q.SetRecNo(linha + 1);
        const QVariant chave = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
        InsereClausulaIn(1, chave);
        if (Industria())
            InsereClausulaIn(0, chave);
        else
            chaves << chave.toString();
    }
    clausula_in = chaves.join(QLatin1Char(','));
    VerificouCondEspeciais = false;
    ImprimePorConfiguracao(QStringLiteral("imprime_duplicata"), {QVariant::fromValue<QObject*>(this)},
                           QString::fromUtf8(kMsgImpressaoDuplicatas));
}

// Works on the whole shipping list of the current note, whatever rows are selected, and takes only
// notes in situation G or I.
void TF_Nota_Faturada::b_ordem_entregaClick()
{
    const QVariant romaneio = Q_Nota_Fiscal->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))->Value;
    const auto notas = ConsultaComParametros(QString::fromLatin1(kNotasOrdemEntrega), {{QStringLiteral("romaneio"), romaneio}});
    // Cleared before the loop, so with no notes list 0 stays empty rather than holding the keys of
    // an earlier print.
    LimpaClausulaIn(0);
    for (notas->First(); !notas->Eof(); notas->Next())
        InsereClausulaIn(0, notas->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value);
    if (notas->IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Não há ordens de entrega a serem impressas !"), ui::mtInformation, {ui::mbOK});
        return;
    }
    // A query still open would keep its earlier rows, so it is closed before the report and again
    // after it.
    Q_Ordem_Carregamento->Close();
    VisualizaRelatorio(*RP_Ordem_Carregamento);
    Q_Ordem_Carregamento->Close();
}

// Stops the print by throwing, so the statements after the interrupted print call are skipped
// unless a caller catches the exception.
void TF_Nota_Faturada::RDprintCancel()
{
    throw platform::Abort();
}
