/*
 * Creates further instalments of a payable title: one new title each, copied from the source row
 * but with its own key, number, due date and value, plus its share of the source's cost rows. The
 * functions in payables work out numbers, dates, values and shares without screen or database.
 * B_OKClick checks the count and passes it to GeraParcelas, which reads the other choices, checks
 * them and writes everything in one unit of work with the source title locked. The detail form
 * F_Titulo_Pagar_Detalhe must exist when OK is pressed, as it supplies the title's key.
 */
#include "payables/TF_GerarParcelasContasPagar.h"

#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>
#include <algorithm>

// A QPointer returns to null by itself when the form is destroyed, so testing it tells whether the
// form still exists.
QPointer<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;

namespace payables {

QStringList NumerosParcelas(const QString& numero, int quantidade)
{
    // Slashes become hyphens first, so both separators split alike. "123/1/A" gives prefix "123",
    // instalment "1" and suffix "A", and two instalments are then numbered "123-2/A" and
    // "123-3/A".
    QString n = numero;
    n.replace(QLatin1Char('/'), QLatin1Char('-'));
    const qsizetype primeiro = n.indexOf(QLatin1Char('-'));
    QString prefixo;
    QString parcela;
    QString sufixo;
    if (primeiro < 0) {
        // No separator: an empty prefix and the whole number as the instalment part.
        parcela = n.trimmed();
    } else {
        prefixo = n.left(primeiro);
        // Only the first two separators split the number; whatever follows the second stays
        // together as the suffix, so "1-2-3-4" keeps "3-4".
        const qsizetype segundo = n.indexOf(QLatin1Char('-'), primeiro + 1);
        parcela = (segundo < 0 ? n.mid(primeiro + 1) : n.mid(primeiro + 1, segundo - primeiro - 1)).trimmed();
        if (segundo >= 0)
            sufixo = n.mid(segundo + 1);
    }
    // A number ending in its separator, such as "123-", counts as instalment 1, so the first new
    // one is "123-2".
    if (parcela.isEmpty())
        parcela = QStringLiteral("1");
    bool inteiro = false;
    const qint64 atual = parcela.toLongLong(&inteiro);
    // An instalment part that is not a whole number cannot be counted on from, so numbering starts
    // at 1: "123-A" is followed by "123-1".
    const qint64 primeiraNova = inteiro ? atual + 1 : 1;
    QStringList numeros;
    for (int i = 0; i < quantidade; ++i) {
        QString s = prefixo + QLatin1Char('-') + QString::number(primeiraNova + i);
        if (!sufixo.isEmpty())
            s += QLatin1Char('/') + sufixo;
        numeros << s;
    }
    return numeros;
}

QDate AdicionaMeses(const QDate& data, int meses)
{
    // The months are added to the first day, which exists in every month, and the day is put back
    // afterwards. A month end stays a month end, so 28 February 2023 plus one month is 31 March. A
    // day the target month lacks falls on its last day, so 30 January 2023 gives 28 February.
    const QDate primeiro = QDate(data.year(), data.month(), 1).addMonths(meses);
    if (data.day() == data.daysInMonth() || data.day() > primeiro.daysInMonth())
        return QDate(primeiro.year(), primeiro.month(), primeiro.daysInMonth());
    return QDate(primeiro.year(), primeiro.month(), data.day());
}

QList<QDate> VencimentosParcelas(RegraVencimento regra, const QDate& inicio, int dias, int quantidade)
{
    QList<QDate> datas;
    // Only ProjecaoDias moves this date on, each due date counting from the one before: 10 January
    // 2023 with 30 days gives 9 February, 11 March and 10 April. The start date itself is not
    // among them unless dias is 0.
    QDate anterior = inicio;
    for (int i = 1; i <= quantidade; ++i) {
        switch (regra) {
        case ProjecaoDias:
            anterior = anterior.addDays(dias);
            datas << anterior;
            break;
        case DiaFixo:
            // Counted from the start each time, not from the previous due date. From 30 January
            // 2023 this gives 28 February and then 30 March; a step from 28 February, a month end,
            // would give 31 March.
            datas << AdicionaMeses(inicio, i);
            break;
        case DataFixa:
            // Every instalment falls due on the same day.
            datas << inicio;
            break;
        }
    }
    return datas;
}

QList<double> ValoresParcelas(double valor, int quantidade, std::optional<double> restanteNota)
{
    // The value is repeated, not divided: each instalment starts with the full value of the source
    // title.
    QList<double> valores(quantidade, valor);
    if (quantidade > 0 && restanteNota) {
        // The last instalment takes what the others leave of the invoice. For a value of 100,
        // three instalments and 250 left, the values are 100, 100 and 50. With 200 left the rest
        // is 0, so the last one stays at 100 and the total check in GeraParcelas refuses the run.
        const double resto = ArredondaCasas(*restanteNota - valor * (quantidade - 1), 2);
        if (resto > 0)
            valores.last() = resto;
    }
    return valores;
}

QList<double> CustosParcela(const QList<double>& custos, double valorParcela)
{
    // Each row keeps its share of the source title, so no row goes negative; the cents lost to
    // rounding go to the last row.
    QList<double> linhas = custos;
    // The steps below need a last row, so a title without cost rows ends here with an empty list.
    if (linhas.isEmpty())
        return linhas;
    double soma = 0;
    for (double v : custos)
        soma += v;
    // The last row is left out of the loop and gets the remainder. Three equal rows and an
    // instalment of 100 give 33.33, 33.33 and 33.34.
    double distribuido = 0;
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i) {
        // Source rows that add up to zero or less give no proportion: the other rows get 0 and the
        // last one takes the whole value.
        linhas[i] = soma > 0 ? std::max(0.0, ArredondaCasas(custos.at(i) * valorParcela / soma, 2)) : 0;
        distribuido += linhas.at(i);
    }
    double ultima = ArredondaCasas(valorParcela - distribuido, 2);
    // Shares rounded up may pass the value by a cent or so: taken back from the rows before.
    for (qsizetype i = linhas.size() - 2; ultima < 0 && i >= 0; --i) {
        // Costs 3, 3, 3 and 1 over an instalment of 0.02 show the case: the first three shares of
        // 0.006 round to 0.01, leaving the last at -0.01. The third row gives its cent back, and
        // the result is 0.01, 0.01, 0 and 0.
        const double devolve = std::min(linhas.at(i), -ultima);
        linhas[i] = ArredondaCasas(linhas.at(i) - devolve, 2);
        ultima = ArredondaCasas(ultima + devolve, 2);
    }
    // Matters for a negative instalment value, which the rows before cannot make up for; the last
    // row then stops at 0.
    linhas.last() = std::max(0.0, ultima);
    return linhas;
}

} // namespace payables

namespace {

// Columns of the new title that are its own; every other listed one is the source title's.
const char* const kSqlInsereParcela =
    R"(INSERT INTO /*PRG#6123*/ TARVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, DATA_EMISSAO,
  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, ORIGEM, CODIGO_USUARIO, USUARIO_CRIACAO,
  CODIGO_EMPRESA_LOCAL, CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO,
  DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE,
  NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA,
  JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR,
  DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR,
  TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA,
  NOSSO_NUMERO)
SELECT :NOVO, NVL(:EMISSAO, DATA_EMISSAO), TRUNC(:VENCIMENTO), TRUNC(:VENCIMENTO), :VALOR, :NUMERO, :ORIGEM,
  :CODIGO_USUARIO, :USUARIO, NVL(:EMPRESA_LOCAL, CODIGO_EMPRESA_LOCAL), CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA,
  MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS,
  CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO,
  SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, ID_CONTRATO, VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO,
  CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CODIGO_BANCO_FORNECEDOR,
  CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO, FINALIDADE_DOC, TIPO_CONTA, INSTRUCAO,
  CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO
  FROM TARVO_FIN.TITULO_PAGAR
 WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL)";

// The source title is locked for the run: two workstations splitting it wait for each other
// instead of both finding the new numbers free.
const char* const kSqlTravaTitulo = R"(SELECT /*PRG#6123*/ SEQUENCIAL_TITULO_PAGAR FROM TARVO_FIN.TITULO_PAGAR
 WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL FOR UPDATE)";

// A number is taken only when company, kind and supplier match too, so two suppliers may use the
// same number.
const char* const kSqlDuplicado = R"(select /*PRG#6123*/ count(1) contador from TARVO_FIN.titulo_pagar
 where numero_titulo = :numero
   and codigo_empresa = :empresa
   and sequencial_especie_titulo = :especie
   and codigo_fornecedor = :fornecedor)";

QVariant dia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// Never returns: it shows the message and then throws Abort, so the code after a call runs only
// when its check has passed. Anything to be done on refusal, such as moving the focus, must come
// before the call.
void recusa(const QString& texto, ui::MsgDlgType tipo = ui::mtError)
{
    ui::MessageDlg(texto, tipo, {ui::mbOK});
    throw platform::Abort();
}

} // namespace

TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    SetCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    resize(460, 330);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Parcelas"));
    Label1->SetBounds(16, 60, 60, 15);
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(16, 76, 60, 21);
    DezoveRadioGroup1 =
        new ui::RadioGroup(this, QStringLiteral("DezoveRadioGroup1"), QStringLiteral("Prazo"));
    // The position of an item is cast to payables::RegraVencimento, so the order of these captions
    // must follow that enumeration.
    DezoveRadioGroup1->SetItems(
        {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), QStringLiteral("Projeção Dias")});
    DezoveRadioGroup1->SetBounds(90, 56, 140, 84);
    // This date and the edits for days and day share one place on the form; DezoveRadioGroup1Click
    // shows the one that belongs to the chosen rule.
    cxDateEdit1 = new ui::DateEdit(this, QStringLiteral("cxDateEdit1"));
    cxDateEdit1->SetBounds(244, 76, 100, 21);
    Label5 = new ui::Label(this, QStringLiteral("Label5"), QStringLiteral("Dias"));
    Label5->SetBounds(244, 60, 60, 15);
    Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(244, 76, 60, 21);
    Edit2->SetText(QStringLiteral("30"));
    Label6 = new ui::Label(this, QStringLiteral("Label6"), QStringLiteral("Dia"));
    Label6->SetBounds(244, 60, 60, 15);
    edtDiaFixo = new ui::Edit(this, QStringLiteral("edtDiaFixo"));
    edtDiaFixo->SetBounds(244, 76, 40, 21);
    Label4 = new ui::Label(this, QStringLiteral("Label4"), QStringLiteral("Valor Parcela"));
    Label4->SetBounds(16, 150, 90, 15);
    Label7 = new ui::Label(this, QStringLiteral("Label7"), QString());
    Label7->SetBounds(110, 150, 120, 15);
    LabelContrato = new ui::Label(this, QStringLiteral("LabelContrato"), QStringLiteral("Contrato"));
    LabelContrato->SetBounds(244, 150, 60, 15);
    LabelContratoNumero = new ui::Label(this, QStringLiteral("LabelContratoNumero"), QString());
    LabelContratoNumero->SetBounds(308, 150, 120, 15);
    cxRadioGroup1 = new ui::RadioGroup(this, QStringLiteral("cxRadioGroup1"), QStringLiteral("Origem"));
    // Position 1 is tested as the forecast choice in cxRadioGroup1Click and in GeraParcelas, so
    // the two captions cannot be swapped alone.
    cxRadioGroup1->SetItems({QStringLiteral("Manter  Origem"), QStringLiteral("Previsão")});
    cxRadioGroup1->SetBounds(16, 172, 150, 76);
    Panel2 = new ui::Panel(this, QStringLiteral("Panel2"));
    Panel2->SetBounds(174, 172, 276, 76);
    Label9 = new ui::Label(Panel2, QStringLiteral("Label9"), QStringLiteral("Local"));
    Label9->SetBounds(6, 6, 40, 15);
    EditEmpresaLocal = new ui::Edit(Panel2, QStringLiteral("EditEmpresaLocal"));
    EditEmpresaLocal->SetBounds(50, 4, 50, 21);
    B_Local = new ui::SpeedButton(Panel2, QStringLiteral("B_Local"), QStringLiteral("..."));
    B_Local->SetBounds(102, 4, 22, 21);
    Label10 = new ui::Label(Panel2, QStringLiteral("Label10"), QString());
    Label10->SetBounds(128, 6, 150, 15);
    Label11 = new ui::Label(Panel2, QStringLiteral("Label11"), QStringLiteral("Emissão"));
    Label11->SetBounds(6, 36, 44, 15);
    cxDateEdit2 = new ui::DateEdit(Panel2, QStringLiteral("cxDateEdit2"));
    cxDateEdit2->SetBounds(50, 34, 100, 21);
    B_OK = new ui::Button(this, QStringLiteral("B_OK"), QStringLiteral("OK"));
    B_OK->SetBounds(16, 256, 90, 27);

    // The handlers are connected after all the controls exist, since they reach for controls other
    // than their own.
    DezoveRadioGroup1->OnClick = [this] { DezoveRadioGroup1Click(); };
    cxRadioGroup1->OnClick = [this] { cxRadioGroup1Click(); };
    B_Local->OnClick = [this] { B_LocalClick(); };
    EditEmpresaLocal->OnExit = [this] { EditEmpresaLocalExit(); };
    EditEmpresaLocal->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            B_LocalClick();
    };
    Edit1->OnExit = [this] { Edit1Exit(); };
    B_OK->OnClick = [this] { B_OKClick(); };
}

void TF_GerarParcelasContasPagar::FormShow()
{
    TF_Single_Form::FormShow();
    // A count such as "03" is rewritten as "3". Text that is not a whole number is left for
    // B_OKClick to refuse.
    bool inteiro = false;
    const int n = Edit1->Text().trimmed().toInt(&inteiro);
    if (inteiro)
        Edit1->SetText(QString::number(n));
    // Closing the form without a finished run leaves this at 0.
    v_new_sequencial = 0;
    cxRadioGroup1->SetItemIndex(0);
    Panel2->SetVisible(false);
    // Called directly so that the visible fields match the current rule before the user clicks
    // anything.
    DezoveRadioGroup1Click();
}

void TF_GerarParcelasContasPagar::DezoveRadioGroup1Click()
{
    const int regra = DezoveRadioGroup1->ItemIndex();
    cxDateEdit1->SetVisible(regra == payables::DataFixa);
    // Choosing the fixed date again puts back the title's original due date over any date typed
    // since.
    if (regra == payables::DataFixa && F_Titulo_Pagar_Detalhe)
        cxDateEdit1->SetDate(
            F_Titulo_Pagar_Detalhe->MainTable->FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))
                ->AsDateTime()
                .date());
    Label6->SetVisible(regra == payables::DiaFixo);
    edtDiaFixo->SetVisible(regra == payables::DiaFixo);
    Label5->SetVisible(regra == payables::ProjecaoDias);
    Edit2->SetVisible(regra == payables::ProjecaoDias);
}

void TF_GerarParcelasContasPagar::cxRadioGroup1Click()
{
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    Panel2->SetVisible(previsao);
    // Going back to the kept origin only hides the panel. Its contents stay, but GeraParcelas
    // reads them for a forecast alone.
    if (!previsao || !F_Titulo_Pagar_Detalhe)
        return;
    db::Query& t = *F_Titulo_Pagar_Detalhe->MainTable;
    EditEmpresaLocal->SetText(t.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL"))->AsString());
    // Setting the text from code is not leaving the field, so the exit handler is called by hand
    // to show the company's name.
    EditEmpresaLocalExit();
    cxDateEdit2->SetDate(t.FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime().date());
}

void TF_GerarParcelasContasPagar::B_LocalClick()
{
    if (EditEmpresaLocal->CanFocus())
        EditEmpresaLocal->SetFocus();
    // The search window is created on first use and kept for later searches.
    if (!F_PesquisaGlobal2)
        ui::CreateForm(F_PesquisaGlobal2);
    const QVariant v = F_PesquisaGlobal2->Open(
        QStringLiteral(
            "select /*PRG#6123*/ codigo_empresa \"Código Empresa\", razao_social \"Razão Social\" from "
            "TARVO_FIS.empresa where codigo_empresa in (select * from TARVO.empresas_permitidas)"),
        1, 2, 1, pgWordSearch);
    // No choice was made, so the company already typed stays.
    if (v.isNull())
        return;
    EditEmpresaLocal->SetText(v.toString());
    EditEmpresaLocalExit();
}

void TF_GerarParcelasContasPagar::EditEmpresaLocalExit()
{
    const QString codigo = EditEmpresaLocal->Text().trimmed();
    if (codigo.isEmpty())
        return;
    Label10->SetCaption(BuscaCampo(QStringLiteral("TARVO_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                                   QStringLiteral("CODIGO_EMPRESA"), QString(), codigo)
                            .toString());
}

void TF_GerarParcelasContasPagar::Edit1Exit()
{
    if (Edit1->Text().trimmed().isEmpty()) {
        // The focus moves before the refusal, because recusa throws and nothing after it would
        // run. Only an empty count is caught here; B_OKClick checks that it is a whole number
        // above zero.
        if (Edit1->CanFocus())
            Edit1->SetFocus();
        recusa(QStringLiteral("Digite a quantidade de parcelas !"));
    }
    Label4->SetVisible(true);
}

void TF_GerarParcelasContasPagar::B_OKClick()
{
    // 1
    if (ui::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), ui::mtInformation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // 2: the detail saved the title before opening this modal dialog, so the stored row is the
    // one on screen.
    // 3: only a whole count above 0 makes instalments.
    bool inteiro = false;
    // toInt reads the whole text or fails, so "2,5" and "3x" are refused rather than cut to 2 and
    // 3.
    const int quantidade = Edit1->Text().trimmed().toInt(&inteiro);
    if (!inteiro || quantidade < 1) {
        if (Edit1->CanFocus())
            Edit1->SetFocus();
        recusa(QStringLiteral("Digite a quantidade de parcelas !"));
    }
    const double chave =
        F_Titulo_Pagar_Detalhe->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsFloat();
    // A refusal or a database error leaves by exception, so the success message below appears only
    // after a complete run.
    GeraParcelas(chave, quantidade);
    // 6
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::mtInformation, {ui::mbOK});
    if (Edit1->CanFocus())
        Edit1->SetFocus();
}

void TF_GerarParcelasContasPagar::GeraParcelas(double chave, int quantidade)
{
    // Cleared first, so that a refused run does not leave the key of an earlier one.
    v_new_sequencial = 0;
    // The values come from the stored row, not from the edits on screen, and the insert copies the
    // remaining columns from that same row.
    auto titulo = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG#6123*/ T.NUMERO_TITULO, T.VALOR, T.ORIGEM, T.CODIGO_EMPRESA,
       T.SEQUENCIAL_ESPECIE_TITULO, T.CODIGO_FORNECEDOR, T.SEQUENCIAL_NOTA_ENTRADA
  FROM TARVO_FIN.TITULO_PAGAR T
 WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL)"),
        {{QStringLiteral("SEQUENCIAL"), chave}});
    if (titulo->IsEmpty())
        throw platform::Exception(QStringLiteral("Título %1 não encontrado.").arg(chave, 0, 'f', 0));
    // 4
    const double valor = titulo->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    // From here on the chosen position is handled as the due-date rule.
    const auto regra = payables::RegraVencimento(DezoveRadioGroup1->ItemIndex());
    // The start date is read from this edit under every rule, even while it is hidden: DiaFixo
    // adds months to it and ProjecaoDias adds days.
    const QDate inicio = cxDateEdit1->Date();
    int dias = 0;
    // The days are parsed only for the rule that uses them, so text left in the hidden edit cannot
    // stop the other rules.
    if (regra == payables::ProjecaoDias) {
        bool inteiro = false;
        dias = Edit2->Text().trimmed().toInt(&inteiro);
        if (!inteiro)
            throw platform::Exception(
                QStringLiteral("'%1' não é um valor inteiro válido").arg(Edit2->Text().trimmed()));
    }
    // 5.2
    const bool previsao = cxRadioGroup1->ItemIndex() == 1;
    // A forecast gets the origin "P"; otherwise the instalments keep the origin of the source
    // title.
    const QString origem =
        previsao ? QStringLiteral("P") : titulo->FieldByName(QStringLiteral("ORIGEM"))->AsString();
    // 5.3: the title's rows do not change during the run, so one check covers every instalment
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->Verifica_Rateio();
    // 5.4
    QVariant emissao;
    // Both this and the issue date stay null when the origin is kept, and the NVL calls of the
    // insert then fall back to the source title's own local company and issue date.
    QVariant empresaLocal;
    if (previsao) {
        if (EditEmpresaLocal->Text().trimmed().isEmpty())
            recusa(QStringLiteral("É necessário informar a Empresa Local!  "));
        if (cxDateEdit2->Text().trimmed().isEmpty() || !cxDateEdit2->Date().isValid())
            recusa(QStringLiteral("É necessário informar data de Emissão!  "));
        emissao = dia(cxDateEdit2->Date());
        empresaLocal = EditEmpresaLocal->Text().trimmed();
    }
    // 5.1, 5.7
    const QList<QDate> vencimentos = payables::VencimentosParcelas(regra, inicio, dias, quantidade);
    const QStringList numeros = payables::NumerosParcelas(
        titulo->FieldByName(QStringLiteral("NUMERO_TITULO"))->AsString(), quantidade);

    double ultima = 0;
    // A refusal inside the unit is only noted and the unit left before its first insert. The
    // message comes after the unit has ended, so no dialog waits for the user while the source
    // title is locked.
    bool duplicado = false;
    std::optional<double> excedeNota; // what the invoice had left, when the run passes it
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        // The lock has to come before the reads below: a second run on the same title then sees
        // the first one's instalments in both the invoice balance and the number check.
        ConsultaComParametros(QString::fromUtf8(kSqlTravaTitulo), {{QStringLiteral("SEQUENCIAL"), chave}});
        // 5.6: what the invoice has left, read inside the unit that writes the instalments
        std::optional<double> restante;
        const QVariant nota = titulo->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value();
        // A forecast, or a title without an invoice, has no ceiling: restante stays empty, every
        // instalment keeps the full value and the total check is skipped. Otherwise the source
        // title itself counts as already used. With an invoice of 1000 and a source title of 400,
        // 600 is left, so two instalments become 400 and 200.
        if (!previsao && !nota.isNull()) {
            auto r = ConsultaComParametros(
                QStringLiteral(R"(SELECT /*PRG#6123*/ NVL(N.VALOR_TOTAL, 0) - NVL((SELECT SUM(T.VALOR)
         FROM TARVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 0)
  FROM TARVO_MAT.NOTA_ENTRADA N
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :NOTA)"),
                {{QStringLiteral("NOTA"), nota}});
            if (!r->IsEmpty())
                restante = r->Fields(0)->AsFloat();
        }
        const QList<double> valores = payables::ValoresParcelas(valor, quantidade, restante);
        // 5.8: every number is checked before anything is written
        for (const QString& numero : numeros) {
            auto existe = ConsultaComParametros(
                QString::fromUtf8(kSqlDuplicado),
                {{QStringLiteral("numero"), numero},
                 {QStringLiteral("empresa"), titulo->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()},
                 {QStringLiteral("especie"),
                  titulo->FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value()},
                 {QStringLiteral("fornecedor"),
                  titulo->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value()}});
            if (existe->Fields(0)->AsInteger() > 0) {
                duplicado = true;
                return;
            }
        }
        // Titles past the invoice's value would be paid twice.
        if (restante) {
            double soma = 0;
            for (double v : valores)
                soma += v;
            // Both sides are rounded to cents, so that tiny binary fractions in the sum do not
            // refuse instalments that use up the invoice exactly.
            if (ArredondaCasas(soma, 2) > ArredondaCasas(*restante, 2)) {
                excedeNota = *restante;
                return;
            }
            // The label shows the last instalment's value when it differs from the source title's.
            if (valores.last() != valor)
                Label7->SetCaption(db::FormatFloat(QStringLiteral(",0.00"), valores.last()));
        }
        // 5.5, 5.9, 5.10
        db::Query insere;
        // The statement is set once and run for each instalment, so every parameter must be
        // assigned again in the loop. VENCIMENTO appears twice in the SQL, for the original and
        // the current due date, and is assigned by name once.
        insere.SQL = QString::fromUtf8(kSqlInsereParcela);
        for (int i = 0; i < quantidade; ++i) {
            // The key is drawn before the insert because the cost rows need it as well.
            const double nova = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_PAGAR"));
            v_numero_titulo = numeros.at(i);
            insere.ParamByName(QStringLiteral("NOVO"))->Value = nova;
            insere.ParamByName(QStringLiteral("EMISSAO"))->Value = emissao;
            insere.ParamByName(QStringLiteral("VENCIMENTO"))->Value = dia(vencimentos.at(i));
            insere.ParamByName(QStringLiteral("VALOR"))->Value = valores.at(i);
            insere.ParamByName(QStringLiteral("NUMERO"))->Value = v_numero_titulo;
            insere.ParamByName(QStringLiteral("ORIGEM"))->Value = origem;
            insere.ParamByName(QStringLiteral("CODIGO_USUARIO"))->Value = RetornaCodigoUsuario();
            insere.ParamByName(QStringLiteral("USUARIO"))->Value = RetornaUsuario();
            insere.ParamByName(QStringLiteral("EMPRESA_LOCAL"))->Value = empresaLocal;
            insere.ParamByName(QStringLiteral("SEQUENCIAL"))->Value = chave;
            insere.ExecSQL();
            // Runs after the title is inserted and within the same unit, with the instalment's own
            // value, which for the last one may differ from the source's.
            CopiaCustoParcela(nova, chave, valores.at(i));
            ultima = nova;
        }
    });
    if (duplicado)
        recusa(QStringLiteral("Operação não permitida! Já existe um título a pagar com este mesmo número, "
                              "fornecedor, espécie e empresa!"),
               ui::mtWarning);
    // The balance may already be below zero when other titles exceed the invoice; the message then
    // shows it as zero.
    if (excedeNota)
        recusa(QStringLiteral("Operação não permitida! As parcelas ultrapassam o valor restante da nota de "
                              "entrada: %1!")
                   .arg(db::FormatFloat(QStringLiteral(",0.00"), std::max(0.0, *excedeNota))),
               ui::mtWarning);
    // Reached only when nothing was refused, so it always holds the key of the last instalment
    // written.
    v_new_sequencial = ultima;
}

void TF_GerarParcelasContasPagar::CopiaCustoParcela(double novaChave, double chaveOrigem, double valorParcela)
{
    auto ja = ConsultaComParametros(
        QStringLiteral(
            "SELECT COUNT(*) FROM TARVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO"),
        {{QStringLiteral("NOVO"), novaChave}});
    // A new title that already has cost rows is left alone, so that its costs are not counted
    // twice.
    if (ja->Fields(0)->AsInteger() > 0)
        return;
    // A stable order decides which row is the last, the one that absorbs the difference.
    auto linhas = ConsultaComParametros(
        QStringLiteral(R"(SELECT /*PRG#6123*/ CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO
  FROM TARVO_FIN.CUSTO_TITULO_PAGAR
 WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL
 ORDER BY ID_CUSTO_TITULO_PAGAR, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO)"),
        {{QStringLiteral("SEQUENCIAL"), chaveOrigem}});
    QList<double> valores;
    // A first pass gathers all the values, because each share depends on their total; the rows are
    // written in a second pass.
    for (linhas->First(); !linhas->Eof(); linhas->Next())
        valores << linhas->FieldByName(QStringLiteral("VALOR"))->AsFloat();
    const QList<double> novos = payables::CustosParcela(valores, valorParcela);
    db::Query insere;
    insere.SQL =
        QStringLiteral(R"(INSERT INTO /*PRG#6123*/ TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR,
  CODIGO_OBJETO_CUSTO, VALOR, CODIGO_EMPENHO, ORIGEM, ID_CUSTO_TITULO_PAGAR, ID_HISTORICO)
VALUES (:NOVO, :OBJETO, :VALOR, :EMPENHO, :ORIGEM, TARVO_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :HISTORICO))");
    int i = 0;
    // The cursor goes back to the first row and i advances with it, so novos.at(i) is the share of
    // the row being copied. Both passes must therefore walk the same result in the same order. The
    // row's own key comes from the sequence, while the other columns repeat the source row.
    for (linhas->First(); !linhas->Eof(); linhas->Next(), ++i) {
        insere.ParamByName(QStringLiteral("NOVO"))->Value = novaChave;
        insere.ParamByName(QStringLiteral("OBJETO"))->Value =
            linhas->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"))->Value();
        insere.ParamByName(QStringLiteral("VALOR"))->Value = novos.at(i);
        insere.ParamByName(QStringLiteral("EMPENHO"))->Value =
            linhas->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value();
        insere.ParamByName(QStringLiteral("ORIGEM"))->Value =
            linhas->FieldByName(QStringLiteral("ORIGEM"))->Value();
        insere.ParamByName(QStringLiteral("HISTORICO"))->Value =
            linhas->FieldByName(QStringLiteral("ID_HISTORICO"))->Value();
        insere.ExecSQL();
    }
}
