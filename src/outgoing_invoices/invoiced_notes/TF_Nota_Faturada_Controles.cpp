// The invoiced notes' buttons, menu and grid, and the buttons each note allows.
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

#include <QKeySequence>

namespace {

QString Texto(db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromLatin1(campo))->AsString;
}

} // namespace

// Groups the two business lines that share special rules, such as passing keys through CLAUSULA_IN
// instead of the clausula_in text and checking an order against its titles. The comparison is
// exact, so any other code, empty included, gets the general behaviour.
bool TF_Nota_Faturada::Industria() const
{
    return ramo_atividade == QLatin1String("FRIG") || ramo_atividade == QLatin1String("SOAP");
}

// Builds toolbar, popup menu, grid and footer in that order, because the menu items capture the
// button pointers. Q_Nota_Fiscal, DS_Nota_Fiscal, ToolBar1 and PopupMenu1 must exist beforehand.
void TF_Nota_Faturada::CriaControles()
{
    // The inherited browse buttons give way to the note actions.
    for (ui::SpeedButton* b : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print})
        b->SetVisible(false);
    for (ui::MenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1})
        m->SetVisible(false);
    auto botao = [this](const char* nome, const QString& caption, const QString& hint = {}) {
        auto* b = new ui::SpeedButton(ToolBar1, QString::fromLatin1(nome), caption, hint);
        b->SetFlat(true);
        ToolBar1->AddControl(b);
        return b;
    };
    b_Adiciona = botao("b_Adiciona", QStringLiteral("&Adiciona"));
    b_modifica = botao("b_modifica", QStringLiteral("&Modifica"));
    b_excluir = botao("b_excluir", QStringLiteral("&Exclui"));
    b_Cancelar = botao("b_Cancelar", QStringLiteral("&Cancela"));
    B_Desfazer = botao("B_Desfazer", QStringLiteral("&Desfazer"),
                       QStringLiteral("Exclui as Notas Fiscais geradas e volta a situação do Pedido para Aprovado."));
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("Liberar Notas"));
    SpeedButton2 = botao("SpeedButton2", QStringLiteral("Alterar Obs"));
    b_volumes = botao("b_volumes", QStringLiteral("&Alterar Volumes"));
    b_Exportacao_Frete = botao("b_Exportacao_Frete", QStringLiteral("Gerar CTRC"));
    b_Selecionar = botao("b_Selecionar", QStringLiteral("Selecionar &Todos"));
    b_imprime_nota = botao("b_imprime_nota", QStringLiteral("&Nota Fiscal"));
    b_imprime_duplicata = botao("b_imprime_duplicata", QStringLiteral("&Duplicata"));
    b_imprime_boleto = botao("b_imprime_boleto", QStringLiteral("&Boleto"), QStringLiteral("Imprimir os boletos das notas"));
    b_ordem_entrega = botao("b_ordem_entrega", QStringLiteral("&Ordem Entrega"));
    b_receituario = botao("b_receituario", QStringLiteral("&Receituário"));
    b_imprime_boleto->OnClick = [this] { b_imprime_boletoClick(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    // A menu item clicks its button, and only when the button would take the click.
    auto item = [this](const char* nome, const QString& caption, const QKeySequence& atalho, ui::SpeedButton* b,
                       bool visivel) {
        auto* m = new ui::MenuItem(PopupMenu1, QString::fromLatin1(nome), caption, atalho);
        if (b)
            m->OnClick = [b, visivel] {
                // Enabled is read at click time, so the item follows what the last scroll decided.
                // With visivel true the button must be visible too: Insert does nothing while
                // b_Adiciona is hidden, whereas Alt+N needs only an enabled b_imprime_nota.
                if (b->Enabled() && (!visivel || b->Visible()))
                    b->Click();
            };
        return m;
    };
    Adiciona1 = item("Adiciona1", QStringLiteral("Adiciona"), QKeySequence(Qt::Key_Insert), b_Adiciona, true);
    Modifica1 = item("Modifica1", QStringLiteral("Modifica"), QKeySequence(Qt::Key_Return), b_modifica, true);
    Exclui2 = item("Exclui2", QStringLiteral("Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), b_excluir, true);
    Cancela1 = item("Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::ALT | Qt::Key_C), b_Cancelar, false);
    SelecionarTodos1 = item("SelecionarTodos1", QStringLiteral("Selecionar Todos"), QKeySequence(Qt::ALT | Qt::Key_T),
                            b_Selecionar, false);
    NotaFiscal1 = item("NotaFiscal1", QStringLiteral("Nota Fiscal"), QKeySequence(Qt::ALT | Qt::Key_N), b_imprime_nota,
                       false);
    Duplicata1 = item("Duplicata1", QStringLiteral("Duplicata"), QKeySequence(Qt::ALT | Qt::Key_D),
                      b_imprime_duplicata, false);
    Boleto1 = item("Boleto1", QStringLiteral("Boleto"), QKeySequence(Qt::ALT | Qt::Key_B), b_imprime_boleto, false);
    Legenda1 = item("Legenda1", QStringLiteral("&Legenda"), QKeySequence(Qt::ALT | Qt::Key_L), nullptr, false);

    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_Nota_Fiscal);
    DBGrid1->SetAlign(ui::Align::alClient);
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"NUMERO_PEDIDO", "Pedido", 60},
        {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 60},
        {"NOTA_SAIDA", "Nota Fiscal", 70},
        {"CODIGO_CLIENTE", "Cliente", 55},
        {"RAZAO_SOCIAL", "Razão Social", 225},
        {"NOME_FANTAZIA", "Fantasia", 0},
        {"VALOR_TOTAL", "Valor", 85},
        {"DESCRICAO_SITUACAO", "Situação", 70},
        {"BOLETO", "Boleto", 45},
        {"DUPLICATA", "Duplicata", 62},
        {"SELO_FISCAL_NUMERO", "Selo Fiscal", 70},
        {"SELO_FISCAL_DIGITO", "Díg.", 30},
        {"SELO_FISCAL_SERIE", "Serie", 40},
        {"DATA_EMISSAO", "Emissão", 88},
        {"DATA_SAIDA", "Saída", 88},
    };
    // Field names are plain ASCII, but titles such as Razão Social hold accents and are decoded as
    // UTF-8. NOME_FANTAZIA is added with width 0.
    for (const auto& c : colunas)
        DBGrid1->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    DBGrid1->SetMultiSelect(true);
    DBGrid1->OnDblClick = [this] {
        if (b_modifica->Enabled() && b_modifica->Visible())
            b_modifica->Click();
    };
    DBGrid1->OnDrawCell = [this](const ui::GridRow& row, const ui::Column& column, ui::CellStyle& style) {
        DBGrid1DrawColumnCell(row, column, style);
    };
    Grid = DBGrid1;
    CriaRodape();
    // Attached once the buttons, NotaFiscal1 and the grid exist, since the handler dereferences
    // them without null tests.
    Q_Nota_Fiscal->AfterScroll = [this](db::Query&) { Q_Nota_FiscalAfterScroll(); };
    CriaAcoes();
}

// Recomputes which actions the current note allows whenever the cursor lands on a row. General
// rules come first and the branches by situation after them, so a later SetEnabled on the same
// button overrides an earlier one; keep that order when adding a rule.
void TF_Nota_Faturada::Q_Nota_FiscalAfterScroll()
{
    db::Query& q = *Q_Nota_Fiscal;
    // A closed or empty query yields an empty situation, which makes all the state flags false,
    // and the tests on vazia keep fields from being read without a row.
    const bool vazia = !q.Active() || q.IsEmpty();
    const QString situacao = vazia ? QString() : Texto(q, "SITUACAO");
    const bool gerada = situacao == QLatin1String("G");
    const bool impressa = situacao == QLatin1String("I");
    const bool anulada = situacao == QLatin1String("C") || situacao == QLatin1String("R");
    const bool alterar = !vazia && q.FieldByName(QStringLiteral("ALTERAR_NOTA_SAIDA"))->AsInteger == 1;

    SpeedButton2->SetEnabled(gerada);
    // Only the stamp columns are typed into; otherwise whole rows are selected.
    DBGrid1->SetReadOnly(utiliza_selo_fiscal != 1 || impressa);
    // Cell editing and row selection exclude each other: with utiliza_selo_fiscal 1 a generated
    // note makes the grid editable and turns RowSelect off, while a printed note reverses both.
    DBGrid1->SetRowSelect(DBGrid1->ReadOnly());
    // Undo is offered only on an unprinted note whose number equals MAIOR_NOTA, compared as text:
    // with MAIOR_NOTA 1205, note 1204 leaves the button off.
    B_Desfazer->SetEnabled(!vazia && !impressa && Texto(q, "NOTA_SAIDA") == Texto(q, "MAIOR_NOTA"));
    if (b_Exportacao_Frete->Visible()) {
        AtualizaCaptionFrete();
        b_Exportacao_Frete->SetEnabled(!anulada);
    }
    b_Adiciona->SetEnabled(alterar);
    if (Industria()) {
        SpeedButton1->SetEnabled(impressa);
        if (Romaneio.flag == 1)
            b_Adiciona->SetEnabled(false);
    }
    if (anulada) {
        for (ui::SpeedButton* b : {b_Cancelar, b_modifica, b_excluir, b_imprime_nota})
            b->SetEnabled(false);
        NotaFiscal1->SetEnabled(false);
    } else if (impressa) {
        // A printed note can no longer be changed or excluded, only cancelled, and that only with
        // Permite_Cancelar. Its print button needs controla_formulario to be 0.
        b_modifica->SetEnabled(false);
        b_excluir->SetEnabled(false);
        b_Cancelar->SetEnabled(Permite_Cancelar);
        NotaFiscal1->SetEnabled(true);
        b_imprime_nota->SetEnabled(controla_formulario == 0);
    } else if (gerada) {
        b_imprime_nota->SetEnabled(true);
        b_Cancelar->SetEnabled(false);
        if (alterar) {
            b_modifica->SetEnabled(true);
            // Reopened for each generated note that may be altered, because the order key changes
            // with the row; exclusion is allowed only when the query returns nothing for that
            // order.
            Q_VerificaBExcluir->Close();
            Q_VerificaBExcluir->ParamByName(QStringLiteral("pedido"))->Value = q.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value;
            Q_VerificaBExcluir->Open();
            b_excluir->SetEnabled(Q_VerificaBExcluir->IsEmpty());
            // Runs after the Romaneio.flag test above and therefore wins over it: a distributed
            // shipping list whose QUANTIDADE is 0 or less can take another note even with flag 1.
            if (Romaneio.Distribuido() && Q_Distribuido->Active() &&
                Q_Distribuido->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat <= 0)
                b_Adiciona->SetEnabled(true);
        } else {
            b_modifica->SetEnabled(false);
            b_excluir->SetEnabled(false);
        }
    }
    if (!Industria())
        b_imprime_duplicata->SetEnabled(!vazia && Texto(q, "DUPLICATA") == QLatin1String("Sim"));
    // With no rows none of the situation branches ran, so the button would keep the state of the
    // last note shown.
    if (vazia)
        b_imprime_nota->SetEnabled(false);
    // Only the first letter of the situation is tested, so an empty list also passes and the
    // button stays visible for AGRI.
    b_receituario->SetVisible(ramo_atividade == QLatin1String("AGRI") && !situacao.startsWith(QLatin1Char('C')) &&
                              !situacao.startsWith(QLatin1Char('R')));
}

namespace {

// The legend's colours; a denied note in the plant's own red-brown (value 10853917).
QColor CorSituacao(const QString& situacao)
{
    if (situacao == QLatin1String("Cancelada"))
        return QColor(Qt::gray);
    if (situacao == QLatin1String("Denegada"))
        return QColor(29, 158, 165);
    if (situacao == QLatin1String("Gerada"))
        return QColor(Qt::darkGreen);
    return QColor(Qt::black);
}

} // namespace

// Builds the legend and the totals bar. The legend takes its colours from CorSituacao, which also
// paints the rows, so the two agree; Impressa has no case there and gets the default black.
void TF_Nota_Faturada::CriaRodape()
{
    Panel_Rodape = new ui::Panel(this, QStringLiteral("Panel_Rodape"));
    Panel_Rodape->resize(width(), 30);
    Panel_Rodape->SetAlign(ui::Align::alBottom);
    // The four legend labels start at 8, 83, 158 and 233; the last ends at 303, clear of the
    // totals that begin at 330.
    int x = 8;
    for (const char* legenda : {"Gerada", "Impressa", "Cancelada", "Denegada"}) {
        auto* l = new ui::Label(Panel_Rodape, QStringLiteral("lb_%1").arg(QLatin1String(legenda)), QString::fromLatin1(legenda));
        l->SetBounds(x, 7, 70, 16);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, CorSituacao(QString::fromLatin1(legenda)));
        l->setPalette(p);
        x += 75;
    }
    auto rotulo = [this](const char* nome, const QString& texto, int esquerda, int largura) {
        auto* l = new ui::Label(Panel_Rodape, QString::fromLatin1(nome), texto);
        l->SetBounds(esquerda, 7, largura, 16);
        return l;
    };
    rotulo("Label_Quantidade", QStringLiteral("Quantidade"), 330, 80);
    lb_quantidade = rotulo("lb_quantidade", {}, 412, 50);
    rotulo("Label_Valor_Total", QStringLiteral("Valor Total"), 470, 80);
    lb_valor_total = rotulo("lb_valor_total", {}, 552, 110);
    rotulo("Label_Peso_Total", QStringLiteral("Peso Total"), 672, 80);
    lb_peso_total = rotulo("lb_peso_total", {}, 754, 110);
}

// Fills the footer from three separate queries, each tested for being open so that the call also
// works before they are loaded. A closed total shows as zero, a closed weight as blank.
void TF_Nota_Faturada::AtualizaRodape()
{
    const bool notas = Q_Nota_Fiscal->Active() && !Q_Nota_Fiscal->IsEmpty();
    // The quantity is the LINHA value of the row the cursor is on, not a count made here, so it
    // depends on the position at the time of the call.
    lb_quantidade->SetCaption(notas ? Texto(*Q_Nota_Fiscal, "LINHA") : QStringLiteral("0"));
    lb_valor_total->SetCaption(db::FormatFloat(QStringLiteral("###,###,##0.00"),
                                               Q_Total->Active() ? Q_Total->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat : 0.0));
    lb_peso_total->SetCaption(Q_Peso_Romaneio->Active() ? Texto(*Q_Peso_Romaneio, "PESO") : QString());
}

void TF_Nota_Faturada::DBGrid1DrawColumnCell(const ui::GridRow& row, const ui::Column&, ui::CellStyle& style)
{
    // The grid paints no highlight behind a selected row: white text there would vanish, so
    // every row keeps the colour of its state.
    style.Foreground = CorSituacao(row.Value(QStringLiteral("DESCRICAO_SITUACAO")).toString());
}

// Releases the selected notes for a new printing: their keys go into list 0 of CLAUSULA_IN, the
// user confirms, one UPDATE changes them together, and each is audited before the notes are
// reloaded.
void TF_Nota_Faturada::SpeedButton1Click()
{
    db::Query& q = *Q_Nota_Fiscal;
    const QList<int> marcadas = NotasSelecionadas();
    if (marcadas.isEmpty())
        return;
    const int atual = q.RecNo() - 1;
    // The UPDATE takes every key stored under CHAVE 0, so leftovers from an earlier print would be
    // released too.
    LimpaClausulaIn(0);
    QStringList numeros;
    for (int linha : marcadas) {
        // Selected rows count from 0 and RecNo from 1, so index 4 is record 5.
        q.SetRecNo(linha + 1);
        InsereClausulaIn(0, q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value);
        // Read before the UPDATE, which adds 1000: the audit of note 1234 names 1234 although the
        // note is by then 2234.
        numeros << Texto(q, "NOTA_SAIDA");
    }
    // Back to the starting row before the question, so answering No leaves the cursor where it
    // was.
    q.SetRecNo(atual + 1);
    if (ui::MessageDlg(QStringLiteral("Deseja liberar as Notas Selecionadas para uma nova impressão? "),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [] {
        ExecutaComParametros(QStringLiteral(R"(UPDATE /*PRG#4492*/ TARVO_MAT.NOTA_SAIDA
   SET NOTA_SAIDA = NOTA_SAIDA + 1000, SITUACAO = 'G'
 WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0))"));
    });
    // Each release is audited like the other actions of the window.
    for (const QString& numero : numeros)
        Audita(TextoAuditoria(QStringLiteral("(Liberação) - Nota Saída: ") + numero), QStringLiteral("update"));
    ui::MessageDlg(QStringLiteral("Processo concluído com sucesso!"), ui::mtInformation, {ui::mbOK});
    Ativa_Query(Romaneio.sequencial_romaneio);
}
