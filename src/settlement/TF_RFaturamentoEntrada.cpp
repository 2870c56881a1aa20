/*
 * Prepares the financial documents of a settlement and sends them to the preview or the printer:
 * promissory note, rural promissory note or receipt, chosen by radio button. FormShow must run
 * first, since it loads the settlement, company, order and country that the later queries bind,
 * along with the company's parameters. Both buttons end in Imprime, which reopens the queries, has
 * LinhasDocumento turn each payment line into a printable record and hands the result to the
 * report object. The free functions at the top format document numbers, number ranges, amounts and
 * dates.
 */
#include "settlement/TF_RFaturamentoEntrada.h"

#include "framework/Extenso.h"
#include "framework/ProcedimentosImpressao.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_Preview.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "purchase_orders/TF_OrdemCompraDetalhe_Apoio.h"
#include "settlement/ServicosAcerto.h"
#include "settlement/TF_FaturamentoDetalhe.h"
#include "settlement/TF_RFaturamentoEntrada_Recibo.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

// A QPointer returns to null by itself when the window is destroyed, so it can be tested before
// use.
QPointer<TF_RFaturamentoEntrada> F_RFaturamentoEntrada;

using ordem_compra_detalhe::novaConsulta;
using ordem_compra_detalhe::primeiroValor;

namespace {

// The country whose documents print the entity's tax number as stored. The same number is written
// out in kSqlEmpresa, so the two must be changed together.
constexpr int kPaisEspanhol = 5860;

// The settlement's payment lines still to be paid, newest first, with what each document prints.
constexpr const char* kSqlAcertoFormaPagamento = R"(SELECT X.*, TARVO.EXTENSO(X.CABECAS) CABECAS_EXTENSO
  FROM (SELECT AFP.ID_ACERTO_FORMA_PAGAMENTO, AFP.ID_ACERTO,
               TO_CHAR(AFP.DATA, 'DD/MM/YYYY') "Vencimento", AFP.DATA DATA_VENCIMENTO,
               AFP.VALOR, AFP.SEQUENCIAL_TITULO_PAGAR,
               E.NOME, E.RG_INSCRICAO, CI.UF, CI.DESCRICAO CIDADE,
               PR.ENDERECO || NVL2(PR.NUMERO, ', ' || PR.NUMERO, NULL) ENDERECO,
               PR.CNPJ_PROPRIEDADE, E.CPF_CNPJ CPF_CNPJ_ENTIDADE,
               NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA,
               T.DATA_EMISSAO DATA_EMISSAO_TITULO,
               NE.TOTAL_PRODUTOS "VALOR NOTA ENTRADA",
               NE.DATA_EMISSAO "EMISSAO NOTA ENTRADA",
               NVL((SELECT SUM(I.QUANTIDADE_CABECAS) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
                     WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA),
                   (SELECT SUM(I.QUANTIDADE_CABECAS) FROM TARVO_PEC.ITEM_ESPECIE_NOTA I
                      JOIN TARVO_PEC.ACERTO_NOTA_FISCAL N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA
                     WHERE N.ID_ACERTO = A.ID_ACERTO)) CABECAS,
               A.VALOR_LIQUIDO,
               TARVO.EXTENSO_ESPANHOL(AFP.VALOR, NVL(T.CODIGO_INDICE, 1)) VALOR_TOTAL_EXTENSO,
               NVL(IND.CIFRA, 'R$') SIFRAO,
               P.OBSERVACAO_NPR,
               (SELECT LISTAGG(N.NUMERO_NOTA || ' emitida em: ' || TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY'), ', ')
                       WITHIN GROUP (ORDER BY N.NUMERO_NOTA)
                  FROM TARVO_PEC.ACERTO_NOTA_FISCAL N
                 WHERE N.ID_ACERTO = A.ID_ACERTO AND N.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL) NOTA_ENTRADA_CONTRATO
          FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO AFP
          JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AFP.ID_ACERTO
          JOIN TARVO_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO
                                               AND ANF.SEQUENCIAL_NOTA_ENTRADA = AFP.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = AFP.SEQUENCIAL_NOTA_ENTRADA
          JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
          JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE
          LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
          LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
          LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
          JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR
          LEFT JOIN TARVO_FIN.INDICE IND ON IND.CODIGO_INDICE = T.CODIGO_INDICE
          CROSS JOIN TARVO.CONFIG_TARVO C
          LEFT JOIN TARVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = A.CODIGO_EMPRESA
         WHERE AFP.ID_ACERTO = :ID_ACERTO
           AND AFP.SITUACAO_PAGAMENTO = 'C') X
 ORDER BY X.ID_ACERTO_FORMA_PAGAMENTO DESC)";

// For country 5860 the documents carry the head company of the branch.
constexpr const char* kSqlEmpresa =
    R"(SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.UF, E.ENDERECO, E.NUMERO, E.BAIRRO,
       E.CIDADE, E.CEP, E.CIDADE || ' - ' || E.UF CIDADE_UF, E.FONE, E.FAX, E.CGC, E.INSCRICAO_ESTADUAL
  FROM TARVO_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = CASE WHEN :CODIGO_PAIS = 5860
                               THEN NVL((SELECT MIN(F.CODIGO_EMPRESA) FROM TARVO_FIS.FILIAL F
                                          WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA), :CODIGO_EMPRESA)
                               ELSE :CODIGO_EMPRESA END)";

// The property's state comes from its postal code and city, with the invoice's own state as
// fallback. The inner join means a settlement without an entry invoice gives no row, a case
// DefineNatureza has to handle.
constexpr const char* kSqlImpressaoNota =
    R"(SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE,
       NE.DATA_EMISSAO, NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, F.RAZAO_SOCIAL, PR.DESCRICAO PROPRIEDADE,
       NVL(CI.UF, NE.UF) UF_PROPRIEDADE, CAT.DESCRICAO CATEGORIA, A.VALOR_BRUTO, A.VALOR_LIQUIDO
  FROM TARVO_PEC.ACERTO A
  JOIN TARVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_FIN.CEP CP ON CP.CEP = PR.CEP
  LEFT JOIN TARVO_FIN.CIDADE CI ON CI.ID_CIDADE = CP.ID_CIDADE
  LEFT JOIN TARVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA
 WHERE A.ID_ACERTO = :ID_ACERTO)";

// Only the lines the documents print count, so one line equal to the net reads "total".
constexpr const char* kSqlContaFormaPagamento = R"(SELECT COUNT(*) QTDE FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO
 WHERE ID_ACERTO = :ID_ACERTO AND SITUACAO_PAGAMENTO = 'C')";

// The aggregate without grouping returns one row even for an order without items, with a null
// description. If the order mixes groups, the last one in sort order is printed.
constexpr const char* kSqlGrupoEspecieOC = R"(SELECT MAX(G.DESCRICAO) DESCRICAO
  FROM TARVO_PEC.ITEM_ORDEM_COMPRA_GADO I
  JOIN TARVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO
  JOIN TARVO_PEC.GRUPO_ESPECIE G ON G.ID_GRUPO_ESPECIE = E.ID_GRUPO_ESPECIE
 WHERE I.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)";

// A company without parameters gives no row, so readers test for an empty query before taking a
// field.
constexpr const char* kSqlParametros =
    R"(SELECT NATUREZA_DENTRO_ESTADO, NATUREZA_FORA_ESTADO, NATUREZA_TRANSF_FORA_UF,
       DESTACA_FUNRURAL_NOTA, EMPENHO_FUNRURAL, SEQUENCIAL_GRUPO_ICMS, OBSERVACAO_ADICIONAL, MODELO_NPR
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)";

QString texto(const db::Query* q, const char* campo)
{
    return q->FieldByName(QString::fromUtf8(campo))->AsString();
}

double numero(const db::Query* q, const char* campo)
{
    return q->FieldByName(QString::fromUtf8(campo))->AsFloat();
}

// Drops the time of day, since the documents work with whole days.
QDate dataDe(const db::Query* q, const char* campo)
{
    return q->FieldByName(QString::fromUtf8(campo))->AsDateTime().date();
}

// Each 9 in the format takes the next digit and other characters are copied, so 01234567890 with
// 999.999.999-99 gives 012.345.678-90. The text must hold at least as many digits as the format
// has nines, as at() does not accept an index past the end.
QString mascara(const QString& digitos, const QString& formato)
{
    QString r;
    int i = 0;
    for (const QChar m : formato)
        r += m == u'9' ? digitos.at(i++) : m;
    return r;
}

} // namespace

// Chooses the tax number a document prints. Outside the Spanish case the property's own number
// wins and is returned as stored; only the entity's number is rebuilt with a mask.
QString CpfCnpjDocumento(int pais, const QString& cnpjPropriedade, const QString& cpfCnpjEntidade)
{
    if (pais == kPaisEspanhol)
        return cpfCnpjEntidade;
    if (!cnpjPropriedade.trimmed().isEmpty())
        return cnpjPropriedade;
    const QString d = SomenteNumeros(cpfCnpjEntidade);
    // Without any digit the text goes back unchanged; padding it would print a number made of
    // zeros.
    if (d.isEmpty())
        return cpfCnpjEntidade;
    // Up to 11 digits are treated as a CPF, and the padding restores leading zeros: 1234567890
    // becomes 012.345.678-90.
    if (d.size() <= 11)
        return mascara(d.rightJustified(11, u'0'), QStringLiteral("999.999.999-99"));
    // Cutting to the last 14 digits and padding to 14 gives the mask exactly what it consumes:
    // 123456789012 becomes 00.123.456/7890-12.
    return mascara(d.right(14).rightJustified(14, u'0'), QStringLiteral("99.999.999/9999-99"));
}

// Shortens a list of numbers into ranges: 7, 3, 4, 5, 7 is sorted and reduced to 3, 4, 5, 7 and
// gives "3 a 5 e 7". The list is taken by value because it is reordered here. An empty list gives
// an empty text.
QString ConcatenaNumeros(QList<qint64> numeros)
{
    std::sort(numeros.begin(), numeros.end());
    // Removing duplicates needs the sorted list, and the range search needs them gone: a repeated
    // number is not its predecessor plus one and would break the range.
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    QStringList partes;
    for (qsizetype i = 0; i < numeros.size();) {
        qsizetype fim = i;
        // Extends fim while the numbers follow without a gap. Two neighbours already form a range,
        // so 3 and 4 print as "3 a 4".
        while (fim + 1 < numeros.size() && numeros[fim + 1] == numeros[fim] + 1)
            ++fim;
        partes << (fim > i ? QStringLiteral("%1 a %2").arg(numeros[i]).arg(numeros[fim])
                           : QString::number(numeros[i]));
        i = fim + 1;
    }
    return partes.join(QStringLiteral(" e "));
}

// Cuts an amount from zero upwards to two decimals without rounding, so 1.159 gives 1.15.
double Truncar(double valor)
{
    const double inteiro = std::trunc(valor);
    // The small addition offsets binary error: the fraction of 1.15 times 100 comes out just under
    // 15 and would be cut to 14, giving 1.14. It is too small to lift a real third decimal.
    return inteiro + std::trunc((valor - inteiro) * 100 + 0.0001) / 100;
}

// The month indexes the table directly and must be 1 to 12; both callers reject invalid dates
// before coming here.
static QString NomeDoMes(int mes, bool espanhol)
{
    static const char* const meses[12] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                          "Mayo",       "Junio",   "Julio",     "Agosto",
                                          "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    return espanhol ? QString::fromUtf8(meses[mes - 1]) : NomeMes(mes);
}

// Pads the day to two digits, so day 5 prints as 05. An invalid date gives an empty text, which
// also keeps month 0 away from the name table.
QString DataPorExtenso(const QDate& d, bool espanhol)
{
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(NomeDoMes(d.month(), espanhol))
        .arg(d.year());
}

// Leaves the day out because the due-date text receives it as a separate argument.
QString MesAnoPorExtenso(const QDate& d, bool espanhol)
{
    if (!d.isValid())
        return {};
    return QStringLiteral("%1 de %2").arg(NomeDoMes(d.month(), espanhol)).arg(d.year());
}

// Adds this form's controls to the group box of the base form and creates the queries without
// opening them; FormShow and Imprime open them once their parameters are known.
TF_RFaturamentoEntrada::TF_RFaturamentoEntrada(QWidget* owner) : TCF_RFaturamentoEntrada(owner)
{
    setObjectName(QStringLiteral("F_RFaturamentoEntrada"));
    SetCaption(QStringLiteral("Imprime Documentos Financeiros"));

    cbContrato = new ui::CheckBox(GroupBox1, QStringLiteral("cbContrato"),
                                  QStringLiteral("Gerar N.P.R. com Contrato"));
    cbContrato->SetBounds(240, 40, 200, 20);
    // Starts hidden; HabilitaBotao shows it for the rural note when the company's model allows a
    // contract.
    cbContrato->SetVisible(false);
    // This box and its label receive the nature of operation from DefineNatureza even while
    // hidden.
    NumEdit3 = new ui::NumericEdit(GroupBox1, QStringLiteral("NumEdit3"));
    NumEdit3->DisplayFormat = QStringLiteral("0");
    NumEdit3->DecimalPlaces = 0;
    NumEdit3->SetBounds(16, 150, 80, 22);
    NumEdit3->SetVisible(false);
    Label3 = new ui::Label(GroupBox1, QStringLiteral("Label3"), QString());
    Label3->SetBounds(100, 153, 300, 16);
    Label3->SetVisible(false);

    auto consulta = [this](const char* nome, const char* sql) {
        return novaConsulta(this, nome, QString::fromUtf8(sql));
    };
    Q_AcertoFormaPagamento = consulta("Q_AcertoFormaPagamento", kSqlAcertoFormaPagamento);
    Q_Empresa = consulta("Q_Empresa", kSqlEmpresa);
    Q_Impressao_Nota = consulta("Q_Impressao_Nota", kSqlImpressaoNota);
    Q_ContaFormaPagamento = consulta("Q_ContaFormaPagamento", kSqlContaFormaPagamento);
    Q_GrupoEspecieOC = consulta("Q_GrupoEspecieOC", kSqlGrupoEspecieOC);
    Q_Parametros = consulta("Q_Parametros", kSqlParametros);

    // Each change of document goes through HabilitaBotao, so the visible fields follow the chosen
    // radio button.
    OnEscolhaDocumento = [this] { HabilitaBotao(); };
    // Imprime prints through this callable rather than calling Print itself, so the last step can
    // be replaced without touching the rest.
    Impressora = [](print::Report& r, const print::PrintSetup& setup) { r.Print(setup); };
}

// Closing before the parameter is set makes the query run again for the current m_acerto. It suits
// only queries with an ID_ACERTO parameter.
void TF_RFaturamentoEntrada::AbrePorAcerto(db::Query* q)
{
    q->Close();
    q->ParamByName(QStringLiteral("ID_ACERTO"))->Value = m_acerto;
    q->Open();
}

// Loads everything the documents depend on, in order of need: settlement keys, country, company
// parameters, then the invoice and line count. The nature and the visible fields come last because
// they read those results.
void TF_RFaturamentoEntrada::FormShow()
{
    TCF_RFaturamentoEntrada::FormShow();
    // Without a settlement window the three keys keep the values they already had.
    if (Faturamento) {
        // The settlement window's row may be stale: read again and stay on the same settlement.
        Faturamento->AtivaQueryAcerto();
        m_acerto = Faturamento->Q_Acerto->FieldByName(QStringLiteral("ID_ACERTO"))->AsFloat();
        m_empresa = Faturamento->Empresa();
        m_ordem = Faturamento->OrdemCompra();
    }
    m_pais = BuscaValorConfig(QStringLiteral("CODIGO_PAIS_EMPRESA")).toInt();

    Q_Parametros->Close();
    Q_Parametros->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = m_empresa;
    Q_Parametros->Open();
    // Only model 1 offers the contract, whereas Imprime uses the second layout for any model other
    // than 0.
    v_utiliza_npr_contrato = ModeloNpr() == 1;
    const QVariantMap nfe =
        LinhaConsulta(QStringLiteral("SELECT UTILIZA_NFE, IDENTIFICACAO_AMBIENTE_NFE "
                                     "FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                      {{QStringLiteral("CODIGO_EMPRESA"), m_empresa}});
    // With no row the map is empty and both values become 0, which makes the receipts name the
    // invoices NFF.
    utiliza_nfe = nfe.value(QStringLiteral("UTILIZA_NFE")).toInt();
    tipo_ambiente = nfe.value(QStringLiteral("IDENTIFICACAO_AMBIENTE_NFE")).toInt();
    // Called here for its warning alone: the window still opens, and Imprime repeats the test and
    // stops there.
    GrupoIcmsConfigurado();

    // Must come before DefineNatureza, which reads the property's state from this query.
    AbrePorAcerto(Q_Impressao_Nota);
    AbrePorAcerto(Q_ContaFormaPagamento);
    MostraEmitente(false);
    DefineNatureza();
    HabilitaBotao();
}

// A missing parameter row and a group of 0 both count as not configured, and the user is warned on
// each call.
bool TF_RFaturamentoEntrada::GrupoIcmsConfigurado()
{
    if (!Q_Parametros->IsEmpty() && numero(Q_Parametros, "SEQUENCIAL_GRUPO_ICMS") != 0)
        return true;
    AvisaGrupoIcmsNaoConfigurado(qint64(m_empresa));
    return false;
}

// Picks the nature of operation: the transfer nature for a transfer order, otherwise the inside or
// outside one, depending on whether company and property share a state.
void TF_RFaturamentoEntrada::DefineNatureza()
{
    QVariant natureza;
    // A transfer takes the nature for transfers outside the state without comparing states.
    const bool transferencia =
        Faturamento && Faturamento->Ordem(QStringLiteral("COMPRA_TRANSFERENCIA")).toDouble() == 1;
    if (transferencia) {
        natureza = Q_Parametros->IsEmpty()
                       ? QVariant()
                       : Q_Parametros->FieldByName(QStringLiteral("NATUREZA_TRANSF_FORA_UF"))->Value();
        // The warning does not stop the method: a null then clears the fields below, while a 0 is
        // still written to the box.
        if (natureza.isNull() || natureza.toDouble() == 0)
            ui::ShowMessage(QStringLiteral("Atenção! Parametrizar a natureza operação de transferência!"));
    } else if (!Q_Parametros->IsEmpty()) {
        const QString ufEmpresa =
            primeiroValor(
                QStringLiteral("SELECT UF FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                {{QStringLiteral("CODIGO_EMPRESA"), m_empresa}})
                .toString()
                .trimmed();
        // With no entry invoice the property's state is empty, so it differs from any filled
        // company state and the outside nature is taken.
        const QString ufPropriedade =
            Q_Impressao_Nota->IsEmpty() ? QString() : texto(Q_Impressao_Nota, "UF_PROPRIEDADE").trimmed();
        natureza = Q_Parametros
                       ->FieldByName(ufEmpresa != ufPropriedade ? QStringLiteral("NATUREZA_FORA_ESTADO")
                                                                : QStringLiteral("NATUREZA_DENTRO_ESTADO"))
                       ->Value();
    }
    // Clears both controls so that the nature of a previous settlement does not stay behind.
    if (natureza.isNull()) {
        NumEdit3->Clear();
        Label3->SetCaption(QString());
        return;
    }
    NumEdit3->SetValue(natureza.toDouble());
    Label3->SetCaption(BuscaCampo(QStringLiteral("TARVO_MAT.NATUREZA_OPERACAO"), QStringLiteral("DESCRICAO"),
                                  QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QString(), natureza)
                           .toString());
}

// Matches the fields to the document: only the plain promissory note has an issuer, and only the
// rural note can bring a contract.
void TF_RFaturamentoEntrada::HabilitaBotao()
{
    if (RadioButton1->Checked()) {
        MostraEmitente(true);
        cbContrato->SetVisible(false);
        // The default issuer is loaded again each time this document is chosen.
        EmitenteDefault();
    } else if (RadioButton2->Checked()) {
        MostraEmitente(false);
        cbContrato->SetVisible(v_utiliza_npr_contrato);
        // Cleared on each selection, so the contract has to be asked for anew.
        cbContrato->SetChecked(false);
    } else {
        MostraEmitente(false);
        cbContrato->SetVisible(false);
    }
}

// Closed or empty parameters and a text that is not a number all give 0, which Imprime treats as
// the first layout.
int TF_RFaturamentoEntrada::ModeloNpr() const
{
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty()
               ? texto(Q_Parametros, "MODELO_NPR").trimmed().toInt()
               : 0;
}

QString TF_RFaturamentoEntrada::DiaExtenso(int dia) const
{
    // The leading colons reach the free function; without them the method would call itself.
    return ::DiaExtenso(dia, Espanhol() ? IdiomaExtenso::Espanhol : IdiomaExtenso::Portugues);
}

void TF_RFaturamentoEntrada::B_VisualizaClick()
{
    Imprime(false);
}

void TF_RFaturamentoEntrada::B_ImprimeClick()
{
    Imprime(true);
}

// Returns a blank record when the company is not found. Imprime must have opened Q_Empresa before
// this is called.
EmpresaDocumento TF_RFaturamentoEntrada::Empresa() const
{
    EmpresaDocumento e;
    if (Q_Empresa->IsEmpty())
        return e;
    e.razaoSocial = texto(Q_Empresa, "RAZAO_SOCIAL");
    // The field filial carries the street address, and the number is added after a comma only when
    // there is one.
    e.filial = texto(Q_Empresa, "ENDERECO");
    if (!texto(Q_Empresa, "NUMERO").isEmpty())
        e.filial += QStringLiteral(", ") + texto(Q_Empresa, "NUMERO");
    // Trimming removes the joining space when the city or the postal code is missing.
    e.cidadeCep = (texto(Q_Empresa, "CIDADE") + u' ' + texto(Q_Empresa, "CEP")).trimmed();
    e.inscricaoEstadual = texto(Q_Empresa, "INSCRICAO_ESTADUAL");
    // Companies without a fax print their phone.
    e.fone = texto(Q_Empresa, "FAX").isEmpty() ? texto(Q_Empresa, "FONE") : texto(Q_Empresa, "FAX");
    e.cnpj = texto(Q_Empresa, "CGC");
    e.cidade = texto(Q_Empresa, "CIDADE");
    e.cidadeUf = texto(Q_Empresa, "CIDADE_UF");
    e.espanhol = Espanhol();
    return e;
}

// Builds one record per payment line; the receipt additionally gets the reference texts of its two
// copies. As a side effect the member valor ends as the receipt's running total, or 0 for the
// other documents.
QVector<DocumentoLinha> TF_RFaturamentoEntrada::LinhasDocumento(bool recibo)
{
    const IdiomaExtenso idioma = Espanhol() ? IdiomaExtenso::Espanhol : IdiomaExtenso::Portugues;
    // Counts the same kind of line that the main query returns, so Imprime reopens both together.
    const int linhas = Q_ContaFormaPagamento->IsEmpty() ? 0 : int(numero(Q_ContaFormaPagamento, "QTDE"));
    // "NFF" unless the invoices are NF-e in production.
    const QString tipoNota =
        utiliza_nfe != 1 || tipo_ambiente == 2 ? QStringLiteral("NFF") : QStringLiteral("NFe");
    // The group belongs to the order, so it is read once and repeated on each line.
    const QString grupo = Q_GrupoEspecieOC->IsEmpty() ? QString() : texto(Q_GrupoEspecieOC, "DESCRICAO");
    QVector<DocumentoLinha> documentos;
    valor = 0;
    db::Query* q = Q_AcertoFormaPagamento;
    // The query delivers the newest line first, and the running total follows that order.
    for (q->First(); !q->Eof(); q->Next()) {
        DocumentoLinha l;
        const QDate vencimento = dataDe(q, "DATA_VENCIMENTO");
        l.chave = texto(q, "SEQUENCIAL_TITULO_PAGAR");
        l.vencimento = texto(q, "Vencimento");
        l.textoVencimento =
            TextoVencimento(vencimento.day(), MesAnoPorExtenso(vencimento, Espanhol()), Espanhol());
        l.valor = numero(q, "VALOR");
        l.cifra = texto(q, "SIFRAO");
        // Spanish amounts in words come ready from the database; the others are composed here from
        // the value and the currency sign.
        if (Espanhol())
            l.extenso = QStringLiteral("(") + texto(q, "VALOR_TOTAL_EXTENSO").toUpper() + QStringLiteral(")");
        else
            l.extenso = ValorPorExtensoNota(l.valor, idioma, l.cifra);
        l.produtor = texto(q, "NOME");
        l.produtorCpfCnpj =
            CpfCnpjDocumento(m_pais, texto(q, "CNPJ_PROPRIEDADE"), texto(q, "CPF_CNPJ_ENTIDADE"));
        l.produtorInscricao = texto(q, "RG_INSCRICAO");
        l.produtorUf = texto(q, "UF");
        l.produtorEndereco = texto(q, "ENDERECO");
        l.produtorCidade = texto(q, "CIDADE");
        l.emissao = DataPorExtenso(dataDe(q, "DATA_EMISSAO_TITULO"), Espanhol());
        l.cabecas = texto(q, "CABECAS");
        l.grupoEspecie = grupo;
        l.notaEntrada = texto(q, "NOTA_ENTRADA");
        if (recibo) {
            // Added before the references are built, so the total includes the current line: lines
            // of 1000 and 500 pass 1000, then 1500.
            valor += l.valor;
            const QString nota = texto(q, "NOTA_ENTRADA") + QStringLiteral(" de ") +
                                 dataDe(q, "EMISSAO NOTA ENTRADA").toString(QStringLiteral("dd/MM/yyyy"));
            // Copy 1 fills referencia[0] and copy 2 referencia[1]. An empty beginning means that
            // copy carries no reference, and its entry stays blank.
            for (int via = 1; via <= 2; ++via) {
                const QString inicio =
                    InicioReferenciaRecibo(via, linhas, numero(q, "VALOR_LIQUIDO"),
                                           numero(q, "VALOR NOTA ENTRADA"), valor, Espanhol());
                if (!inicio.isEmpty())
                    l.referencia[via - 1] = Espanhol() ? inicio + nota : inicio + tipoNota + u' ' + nota;
            }
        }
        documentos << l;
    }
    return documentos;
}

// Common path of both buttons. The checks and the printer choice come before any query, so a
// refusal or a cancelled dialog costs no database work.
void TF_RFaturamentoEntrada::Imprime(bool impressora)
{
    // The check has already told the user the reason, so the abort adds no message of its own
    // here.
    if (!GrupoIcmsConfigurado())
        throw platform::Abort();
    std::optional<print::PrintSetup> destino;
    // The printer is asked for only when printing. A preview leaves destino empty, which is why
    // the preview branch must return before destino is read.
    if (impressora && !(destino = EscolheImpressora()))
        return;

    // The queries are run again for each document, so it shows the data of this moment and not
    // that of the window's opening.
    Q_Empresa->Close();
    Q_Empresa->ParamByName(QStringLiteral("CODIGO_PAIS"))->Value = m_pais;
    Q_Empresa->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = m_empresa;
    Q_Empresa->Open();
    Q_GrupoEspecieOC->Close();
    Q_GrupoEspecieOC->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = m_ordem;
    Q_GrupoEspecieOC->Open();
    AbrePorAcerto(Q_AcertoFormaPagamento);
    AbrePorAcerto(Q_ContaFormaPagamento);

    const bool recibo = RadioButton3->Checked();
    std::unique_ptr<TR_DocumentosFinanceiros> documento;
    // A rural note with a model other than 0 takes its own path and skips both the payment line
    // records and the issuer.
    if (RadioButton2->Checked() && ModeloNpr() != 0) {
        // The second model prints the title of the first payment line, with the contract when asked.
        if (Q_AcertoFormaPagamento->IsEmpty())
            return;
        std::optional<TituloNotaRural> titulo = LeReciboNotaRural(
            Q_AcertoFormaPagamento->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsLargeInt());
        // Without a readable title there is nothing to lay out, so the method ends with no
        // document.
        if (!titulo)
            return;
        titulo->grupoEspecie = Q_GrupoEspecieOC->IsEmpty() ? QString() : texto(Q_GrupoEspecieOC, "DESCRICAO");
        // Visibility is tested too, so the contract is added only while the current model and
        // document offer that option.
        documento = std::make_unique<TR_DocumentosFinanceiros>(
            this, *titulo, cbContrato->isVisible() && cbContrato->Checked());
    } else {
        const TipoDocumentoFinanceiro tipo = recibo ? TipoDocumentoFinanceiro::Recibo
                                             : RadioButton2->Checked()
                                                 ? TipoDocumentoFinanceiro::NotaPromissoriaRural
                                                 : TipoDocumentoFinanceiro::NotaPromissoria;
        // A code typed and not yet checked is checked now: only an employee signs.
        if (RadioButton1->Checked() && !NumEdit1Exit())
            throw platform::Abort();
        // Read after the check above, so the signer is the one just confirmed. The other documents
        // receive a blank issuer.
        const EmitenteDocumento emitente = RadioButton1->Checked() ? Emitente() : EmitenteDocumento{};
        documento = std::make_unique<TR_DocumentosFinanceiros>(this, tipo, Empresa(), emitente,
                                                               LinhasDocumento(recibo));
    }
    if (!impressora) {
        documento->Preview();
        return;
    }
    // Without a payment line there is no page, and no blank sheet goes to the printer.
    if (documento->Relatorio.PageCount() == 0)
        return;
    // Reached only when printing, after a printer was accepted, so destino holds a value.
    Impressora(documento->Relatorio, *destino);
}

// The procedure receives this form and then the invoice's key, in that order.
void TF_RFaturamentoEntrada::ImprimeNota(double sequencialNotaEntrada)
{
    ImprimePorConfiguracao(QStringLiteral("imprime_nota_entrada_gado"),
                           {QVariant::fromValue<QObject*>(this), sequencialNotaEntrada},
                           QString::fromUtf8(kMsgImpressaoNotas));
}

// Lists the producer invoice numbers of one order, property and producer, with 101, 102 and 105
// giving "101 a 102 e 105". Rows without a number are filtered out, and ConcatenaNumeros does the
// sorting and removes duplicates, so the query needs neither.
QString TF_RFaturamentoEntrada::Concatena_NFP(double ordemCompra, double propriedadeRural, double entidade)
{
    auto q = ordem_compra_detalhe::abre(
        QStringLiteral("SELECT NUMERO_NOTA_FISCAL_PRODUTOR FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR "
                       "WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO AND ID_PROPRIEDADE_RURAL = "
                       ":ID_PROPRIEDADE_RURAL "
                       "AND ID_ENTIDADE = :ID_ENTIDADE AND NUMERO_NOTA_FISCAL_PRODUTOR IS NOT NULL"),
        {{QStringLiteral("ID_ORDEM_COMPRA_GADO"), ordemCompra},
         {QStringLiteral("ID_PROPRIEDADE_RURAL"), propriedadeRural},
         {QStringLiteral("ID_ENTIDADE"), entidade}});
    QList<qint64> numeros;
    for (q->First(); !q->Eof(); q->Next())
        numeros << q->Fields(0)->AsLargeInt();
    return ConcatenaNumeros(numeros);
}

// Forwards to the free function of the same name; the leading colons keep it from calling itself.
int TF_RFaturamentoEntrada::VerificaDestacaFunrural(double empresa, const QVariant& codigoEntidade)
{
    return ::VerificaDestacaFunrural(empresa, codigoEntidade);
}

// Closes every visible preview window of the application, not only those opened from this form.
// topLevelWidgets returns its own list, so closing a window does not disturb the loop.
void TF_RFaturamentoEntrada::QRDestroi()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<TF_Preview*>(w); preview && preview->isVisible())
            preview->Close();
}
