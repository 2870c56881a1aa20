/*
 * Copies one receivable title into a run of new titles whose numbers go on from the instalment the
 * title already carries. B_OKClick checks the typed count and days, has the detail window save any
 * pending edit, packs the title's fields into a PedidoParcelas and hands it to GeraParcelasTitulo.
 * That function works out the numbers first, then looks for duplicates and inserts the copies
 * inside one unit of work. The key of the last copy comes back through v_new_sequencial, where 0
 * means that no title was made.
 */
#include "receivables/TF_GerarParcelasContasReceber.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/VerificacoesFinanceiras.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QDateTime>

QPointer<TF_GerarParcelasContasReceber> F_GerarParcelasContasReceber;

namespace receivables {

namespace {

// Key 33 of TARVO.CLAUSULA_IN: the instalment titles made while the list lives.
constexpr int kListaParcelas = 33;

// What each instalment takes of its title; the key, number and due dates are its own and every
// other column keeps its default. The bank's number of a slip already issued for the title
// belongs to that title alone: an instalment starts unnumbered.
const char* const kSqlCopiaTitulo =
    R"(INSERT INTO TARVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO,
  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA,
  CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA, CODIGO_REPRESENTANTE, CODIGO_EMPRESA,
  SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO,
  DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO, TERMO_RESPONSABILIDADE,
  USUARIO_REABERTURA, DATA_REABERTURA, NUMERO_TITULO_BANCO, DATA_COMISSAO, ABATIMENTO, DESPESAS, NUMERO_COBRANCA,
  NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE, CODIGO_BANCO,
  SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA, CODIGO_INDICE_LUCRO_PERDA,
  VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE_EMITENTE,
  CODIGO_OBJETO_CUSTO)
SELECT :NOVO, :NUMERO, TRUNC(:VENCIMENTO), TRUNC(:VENCIMENTO), SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA,
  SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_TIPO_BAIXA,
  CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, DATA_EMISSAO, VALOR, MULTA,
  MORA_DIARIA, DESCONTO, DATA_DESCONTO, DATA_BAIXA, VALOR_RECEBIDO, ORIGEM, JUSTIFICATIVA, USUARIO_BAIXA, COMISSAO,
  TERMO_RESPONSABILIDADE, USUARIO_REABERTURA, DATA_REABERTURA,
  CASE WHEN NVL(NUMERO_TITULO_BANCO, '.') = '.' THEN NUMERO_TITULO_BANCO ELSE '.' END, DATA_COMISSAO, ABATIMENTO,
  DESPESAS, NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, CODIGO_REPRESENTANTE_BAIXA, SEQUENCIAL_AD, CODIGO_INDICE,
  CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA,
  CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL,
  CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO
  FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :ORIGEM)";

// A title without client, species or issue date is matched by the same absence.
const char* const kSqlDuplicado = R"(SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER
 WHERE NUMERO_TITULO = :NUMERO
   AND CODIGO_EMPRESA = :EMPRESA
   AND (SEQUENCIAL_ESPECIE_TITULO = :ESPECIE OR (SEQUENCIAL_ESPECIE_TITULO IS NULL AND :ESPECIE IS NULL))
   AND (TRUNC(DATA_EMISSAO) = TRUNC(:EMISSAO) OR (DATA_EMISSAO IS NULL AND :EMISSAO IS NULL))
   AND (CODIGO_CLIENTE = :CLIENTE OR (CODIGO_CLIENTE IS NULL AND :CLIENTE IS NULL)))";

// Gives the date as midnight of that day, so the TRUNC in the copy statement leaves it unchanged.
QVariant dia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

// With the separator "-", "1234/2" becomes "1234-2": primeiro is 5, segundo 0, inicio 6 and fim
// -1, which gives the prefix "1234" and the instalment "2". "1234-2-A" has segundo 7 and fim 6, so
// only the "2" between the separators is taken.
PartesNumero PartesNumeroTitulo(const QString& numero, const QString& separador)
{
    // Positions are counted from 1 as the database counts them.
    QString formatado = numero;
    formatado.replace(QLatin1Char('/'), QLatin1Char('-'));
    // A dash counts as a separator too, whatever the company uses: with ".", both "1234/2" and
    // "1234-2" are read as "1234.2".
    formatado.replace(QLatin1String("-"), separador);
    // Qt finds an empty string at position 0, which would pass for a separator at the start, so an
    // empty separator is treated as absent.
    const int primeiro = separador.isEmpty() ? 0 : int(formatado.indexOf(separador)) + 1;
    const int segundo = primeiro > 0 ? int(formatado.indexOf(separador, primeiro)) + 1 : 0;
    const int inicio = primeiro + 1;
    const int fim = segundo - 1;
    PartesNumero partes;
    // The text before the first separator is the same in both strings, as nothing in it was
    // replaced, so the position found in formatado can cut the number as it was given.
    if (inicio - 2 > 0)
        partes.prefixo = numero.left(inicio - 2);
    // fim below inicio stands for "no second separator", and the instalment then runs to the end
    // of the text.
    partes.parcela =
        (fim < inicio ? formatado.mid(inicio - 1) : formatado.mid(inicio - 1, fim - inicio + 1)).trimmed();
    // A number that ends in its separator, such as "1234-", counts as instalment 1, so the series
    // made from it starts at 2.
    if (partes.parcela.isEmpty())
        partes.parcela = QStringLiteral("1");
    return partes;
}

double GeraParcelasTitulo(const PedidoParcelas& pedido)
{
    // The first instalment follows the one the title's number carries.
    QString prefixo;
    // The series starts at 1 when no row is found, when the read fails or when the instalment is
    // not a whole number: "1234-A" keeps the prefix "1234" and starts at 1.
    qint64 parcela = 1;
    try {
        auto partes = ConsultaComParametros(
            QStringLiteral(R"(SELECT /*PRG #6085*/ T.NUMERO_TITULO, P.SEPARADOR_SUFIXO_PARCELA
  FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE)"),
            {{QStringLiteral("CHAVE"), pedido.chave}});
        if (!partes->IsEmpty()) {
            const PartesNumero p =
                PartesNumeroTitulo(partes->Fields(0)->AsString(), partes->Fields(1)->AsString());
            prefixo = p.prefixo;
            bool inteiro = false;
            const qint64 atual = p.parcela.toLongLong(&inteiro);
            if (inteiro)
                parcela = atual + 1;
        }
    } catch (const platform::DatabaseError&) {
        // A failed read does not stop the run. The numbers built from this start still pass the
        // duplicate check below before anything is inserted.
        parcela = 1;
    }
    // The whole series is built before the unit of work opens: a title at instalment 2 and a count
    // of 3 give instalments 3, 4 and 5.
    QStringList numeros;
    for (int i = 0; i < pedido.quantidade; ++i)
        numeros << FormataNumeroTitulo(prefixo, QString(), QString(), pedido.codigoEmpresa.toDouble(),
                                       double(parcela + i));

    // Both results live outside the lambda, which has no return value to carry them.
    double ultimo = 0;
    bool duplicado = false;
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
        // Every number is checked before anything is written, inside the unit that writes them.
        for (const QString& numero : numeros) {
            auto existe = ConsultaComParametros(QString::fromUtf8(kSqlDuplicado),
                                                {{QStringLiteral("NUMERO"), numero},
                                                 {QStringLiteral("EMPRESA"), pedido.codigoEmpresa},
                                                 {QStringLiteral("ESPECIE"), pedido.especie},
                                                 {QStringLiteral("EMISSAO"), pedido.dataEmissao},
                                                 {QStringLiteral("CLIENTE"), pedido.cliente}});
            // COUNT(*) gives one row even when nothing matches, so the field is read without an
            // empty check.
            if (existe->Fields(0)->AsInteger() > 0) {
                // The return leaves only the lambda, before the first insert. The flag lets the
                // message wait until the unit of work is over, so no transaction stays open while
                // the dialog is on screen.
                duplicado = true;
                return;
            }
        }
        db::Query copia;
        copia.SQL = QString::fromUtf8(kSqlCopiaTitulo);
        for (int i = 0; i < numeros.size(); ++i) {
            // The first instalment falls one whole interval after the base date: base 10 January
            // and 30 days give 9 February, then 60 days from the base for the second. Without
            // projection they all share the base date. The factor is widened to 64 bits so the
            // product cannot overflow an int.
            const QDate vencimento = pedido.projecao
                                         ? pedido.vencimentoBase.addDays(qint64(i + 1) * pedido.dias)
                                         : pedido.vencimentoBase;
            // The key is drawn before the insert because the IN list, the copy and the returned
            // result all need the same value.
            const double chave = ProximoSequencial(QStringLiteral("TARVO_FIN.SQ_TITULO_RECEBER"));
            InsereClausulaIn(kListaParcelas, chave);
            copia.ParamByName(QStringLiteral("NOVO"))->Value = chave;
            copia.ParamByName(QStringLiteral("NUMERO"))->Value = numeros.at(i);
            copia.ParamByName(QStringLiteral("VENCIMENTO"))->Value = dia(vencimento);
            copia.ParamByName(QStringLiteral("ORIGEM"))->Value = pedido.chave;
            copia.ExecSQL();
            ultimo = chave;
        }
    });
    if (duplicado) {
        ui::MessageDlg(
            QStringLiteral("Operação não permitida! Já existe um título a receber com este mesmo número, "
                           "cliente, data emissão, espécie e empresa!"),
            ui::mtWarning, {ui::mbOK});
        return 0;
    }
    return ultimo;
}

} // namespace receivables

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(QWidget* owner) : TF_Single_Form(owner)
{
    setObjectName(QStringLiteral("F_GerarParcelasContasReceber"));
    SetCaption(QStringLiteral("Gerar Parcelas Contas Receber"));
    resize(430, 250);
    Label1 = new ui::Label(this, QStringLiteral("Label1"), QStringLiteral("Parcelas"));
    Label1->SetBounds(16, 60, 60, 15);
    Edit1 = new ui::Edit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(16, 78, 60, 21);
    Label4 = new ui::Label(this, QStringLiteral("Label4"), QStringLiteral("Valor Parcela"));
    Label4->SetBounds(16, 110, 90, 15);
    Label7 = new ui::Label(this, QStringLiteral("Label7"), QString());
    Label7->SetBounds(16, 128, 110, 15);
    DezoveRadioGroup1 =
        new ui::RadioGroup(this, QStringLiteral("DezoveRadioGroup1"), QStringLiteral("Prazo"));
    // The order of the items matters: DezoveRadioGroup1Click tests for index 0 (fixed) and
    // B_OKClick for index 1 (projection).
    DezoveRadioGroup1->SetItems({QStringLiteral("Fixo"), QStringLiteral("Projeção Dias")});
    DezoveRadioGroup1->SetBounds(140, 56, 130, 70);
    Label2 = new ui::Label(this, QStringLiteral("Label2"), QStringLiteral("Vencimento"));
    Label2->SetBounds(284, 60, 100, 15);
    Label3 = new ui::Label(this, QStringLiteral("Label3"), QString());
    Label3->SetBounds(284, 78, 100, 15);
    // Label5 and Edit2 take the same places as Label2 and Label3; DezoveRadioGroup1Click shows one
    // pair and hides the other.
    Label5 = new ui::Label(this, QStringLiteral("Label5"), QStringLiteral("Dias"));
    Label5->SetBounds(284, 60, 100, 15);
    Edit2 = new ui::Edit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(284, 78, 60, 21);
    Edit2->SetText(QStringLiteral("30"));
    Label6 = new ui::Label(this, QStringLiteral("Label6"), QStringLiteral("Contrato"));
    Label6->SetBounds(16, 150, 60, 15);
    Label8 = new ui::Label(this, QStringLiteral("Label8"), QString());
    Label8->SetBounds(80, 150, 120, 15);
    B_OK = new ui::Button(this, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_OK->SetHint(QStringLiteral("Grava e fecha a tela"));
    B_OK->SetBounds(16, 190, 90, 27);

    DezoveRadioGroup1->OnClick = [this] { DezoveRadioGroup1Click(); };
    Edit1->OnExit = [this] { Edit1Exit(); };
    B_OK->OnClick = [this] { B_OKClick(); };
}

void TF_GerarParcelasContasReceber::FormShow()
{
    TF_Single_Form::FormShow();
    // Cleared at each show, so a caller that reads it after a window closed without a run does not
    // get the key of an earlier series.
    v_new_sequencial = 0;
    // Called directly to bring the two overlapping pairs in line with the current choice before
    // the user clicks anything.
    DezoveRadioGroup1Click();
}

void TF_GerarParcelasContasReceber::DezoveRadioGroup1Click()
{
    const bool fixo = DezoveRadioGroup1->ItemIndex() == 0;
    Label2->SetVisible(fixo);
    Label3->SetVisible(fixo);
    Label5->SetVisible(!fixo);
    Edit2->SetVisible(!fixo);
}

// Runs when the count loses focus and also from B_OKClick. An empty count ends in Abort, which
// stops the caller as well.
void TF_GerarParcelasContasReceber::Edit1Exit()
{
    if (Edit1->Text().trimmed().isEmpty()) {
        ui::MessageDlg(QStringLiteral("Digite a quantidade de parcelas !"), ui::mtError, {ui::mbOK});
        if (Edit1->CanFocus())
            Edit1->SetFocus();
        throw platform::Abort();
    }
    Label4->SetVisible(true);
    Label7->SetVisible(true);
}

void TF_GerarParcelasContasReceber::B_OKClick()
{
    // 1: a count that is not a whole number of instalments is refused before the question.
    const QString texto = Edit1->Text().trimmed();
    bool inteiro = false;
    const int quantidade = texto.toInt(&inteiro);
    // Edit1Exit tests the same trimmed text, so it throws here and the number check below never
    // sees an empty count.
    if (texto.isEmpty())
        Edit1Exit();
    if (!inteiro || quantidade < 0)
        throw platform::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    const bool projecao = DezoveRadioGroup1->ItemIndex() == 1;
    // Stays 0 with a fixed due date, where the days field is hidden and is not read.
    int dias = 0;
    if (projecao) {
        const QString textoDias = Edit2->Text().trimmed();
        dias = textoDias.toInt(&inteiro);
        if (!inteiro)
            throw platform::Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(textoDias));
    }
    // 2
    if (ui::MessageDlg(QStringLiteral("Confirma a criação das parcelas?"), ui::mtInformation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // 3
    db::Query& titulo = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
    // The copy statement selects the title's stored row, so an edit still held by the dataset has
    // to be saved first or the instalments would copy the old values.
    if (titulo.State() == db::DataSetState::Edit || titulo.State() == db::DataSetState::Insert)
        F_Titulo_Receber_Novo_Detalhe->GravaSemFechar();
    // 4, 5
    receivables::PedidoParcelas pedido;
    pedido.chave = titulo.FieldByName(QStringLiteral("CHAVE"))->Value();
    pedido.codigoEmpresa = titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    pedido.especie = titulo.FieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"))->Value();
    pedido.cliente = titulo.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
    pedido.dataEmissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO"))->Value();
    pedido.vencimentoBase = F_Titulo_Receber_Novo_Detalhe->VencimentoOriginal();
    pedido.quantidade = quantidade;
    pedido.projecao = projecao;
    pedido.dias = dias;
    // Reset before the run, so an exception in GeraParcelasTitulo leaves 0 here and not the key of
    // an earlier run.
    v_new_sequencial = 0;
    v_numero_titulo.clear();
    const double ultimo = receivables::GeraParcelasTitulo(pedido);
    // A count of 0 also returns 0 without having been refused; testing the count keeps the two
    // cases apart. After a refusal the user has already been told, so the method ends quietly.
    if (quantidade > 0 && ultimo == 0)
        return;
    v_new_sequencial = ultimo;
    // 6
    ui::MessageDlg(QStringLiteral("Parcelas geradas com sucesso !"), ui::mtWarning, {ui::mbOK});
    if (Edit1->CanFocus())
        Edit1->SetFocus();
}
