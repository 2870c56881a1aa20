/*
 * Turns one title's query row into a filled slip object. LeContextoBoleto reads the settings once,
 * LinhaBoleto holds a row by column name, and MotorBoleto::PreencheBoleto runs the filling steps
 * in a fixed order, since later steps read what earlier ones put on the slip. PreencheCobreBemX
 * serves the second route: it composes the component's document, runs the same filling and then
 * lays the document's values over it. Two flags set while the observation text is expanded decide
 * later amounts and phrases, and the V_ members keep the last slip's observation and agency data.
 */
#include "bank_slips/MotorBoleto.h"

#include "bank_slips/TgbTitulo.h"
#include "framework/RotinasTexto.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Values.h"

#include <functional>
#include <utility>

// ---- LinhaBoleto

LinhaBoleto::LinhaBoleto(const QVariantMap& valores)
{
    // Goes through Define so that the keys are stored in upper case. Of two keys that differ just
    // in case, the later in map order stays: {"VALOR": 1, "valor": 2} ends as VALOR = 2.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        Define(it.key(), it.value());
}

// Copies the query's current row, so the result does not follow the query when it moves on. A
// column name that occurs twice keeps the value of its last occurrence.
LinhaBoleto LinhaBoleto::DaQuery(const db::Query& query)
{
    LinhaBoleto linha;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const db::Field* campo = query.Fields(i);
        linha.Define(campo->FieldName(), campo->Value());
    }
    return linha;
}

// Upper-casing here and in Valor is what makes lookups ignore case; both sides must do it.
// Defining a column again replaces its value.
void LinhaBoleto::Define(const QString& coluna, const QVariant& valor)
{
    m_valores.insert(coluna.toUpper(), valor);
}

// A column the row does not have gives an invalid QVariant rather than an error, so a misspelt
// name is not reported here.
QVariant LinhaBoleto::Valor(const QString& coluna) const
{
    return m_valores.value(coluna.toUpper());
}

bool LinhaBoleto::Nulo(const QString& coluna) const
{
    return db::IsNullValue(Valor(coluna));
}

QString LinhaBoleto::Texto(const QString& coluna) const
{
    return db::ValueAsString(Valor(coluna));
}

double LinhaBoleto::Numero(const QString& coluna) const
{
    return db::ValueAsFloat(Valor(coluna));
}

// Reads a 64-bit number and narrows it to int, which suits bank codes and flags. Long identifiers,
// such as the title's, are passed on through Valor instead.
int LinhaBoleto::Inteiro(const QString& coluna) const
{
    return int(db::ValueAsLargeInt(Valor(coluna)));
}

QDateTime LinhaBoleto::Data(const QString& coluna) const
{
    return db::ValueAsDateTime(Valor(coluna));
}

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Drops everything but digits: "12.345/0001" gives "123450001".
QString Digitos(const QString& texto)
{
    QString d;
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

QString Valor(const QString& padrao, double v)
{
    return db::FormatFloat(padrao, v);
}

// An invalid date gives empty text; AplicaCobreBemX relies on that to tell a missing due date from
// a real one.
QString Data(const QDateTime& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The text a number field shows ("2", "2,5").
QString NumeroTexto(double v)
{
    return db::NumberText(v, u',');
}

// Returns the first column of the first row, or empty text without a row. The statement must
// contain the bind :SEQUENCIAL_TITULO_RECEBER, since that is the name set here.
QString PrimeiroValor(const QString& sql, const QVariant& titulo)
{
    db::Query q;
    q.SQL = sql;
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value = titulo;
    q.Open();
    return q.IsEmpty() ? QString() : db::ValueAsString(q.Fields(0)->Value());
}

} // namespace

// Pads a numeric code with zeros on the left: "1234" at width 7 becomes "0001234".
QString CodigoComZeros(const QString& codigo, int largura)
{
    // Blank text skips the parse and keeps 0, so it comes out as zeros only; other text that is
    // not a number raises an error that names the code.
    double numero = 0;
    if (!codigo.trimmed().isEmpty() && !db::ParseNumber(codigo.trimmed(), numero))
        throw platform::Exception(
            QStringLiteral("O código do beneficiário (%1) deve ter somente números.").arg(codigo.trimmed()));
    return db::FormatFloat(QString(largura, u'0'), numero);
}

namespace {

// The placeholders read of the title's own rows, in the order the templates replace them.
struct MarcaTitulo
{
    const char* marca;
    const char* sql;
};
// Each statement selects one column and uses the same bind name, as PrimeiroValor needs. A title
// may be related to several invoices or orders, hence the limit to one row in the first two. A
// placeholder added here is picked up by SubstituiObservacao through MarcasTitulo.
const MarcaTitulo kMarcasTitulo[] = {
    {"<numero nota>", R"(SELECT NS.NOTA_SAIDA
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 FETCH FIRST 1 ROWS ONLY)"},
    {"<numero pedido>", R"(SELECT P.NUMERO_PEDIDO
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO
 WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 FETCH FIRST 1 ROWS ONLY)"},
    {"<codigo cliente>", R"(SELECT CODIGO_CLIENTE FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"},
    {"<codigo agente>", R"(SELECT CODIGO_REPRESENTANTE FROM TARVO_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"},
};

} // namespace

QStringList MarcasTitulo()
{
    QStringList marcas;
    for (const MarcaTitulo& m : kMarcasTitulo)
        marcas << QLatin1String(m.marca);
    return marcas;
}

// The placeholder must match exactly, angle brackets and case included; an unknown one gives empty
// text without touching the database.
QString ValorMarcaTitulo(const QString& marca, const QVariant& titulo)
{
    for (const MarcaTitulo& m : kMarcasTitulo)
        if (marca == QLatin1String(m.marca))
            return PrimeiroValor(QString::fromUtf8(m.sql), titulo);
    return QString();
}

// Chooses the portfolio text to print. CARTEIRA_IMPRESSAO normally wins and CARTEIRA is the
// fallback, but some banks have fixed texts, and these differ between the two cases.
QString CarteiraBoleto(const LinhaBoleto& linha, const QString& metodoFaturamento)
{
    const int banco = linha.Inteiro(QStringLiteral("CODIGO_BANCO"));
    const int registrada = linha.Inteiro(QStringLiteral("COBRANCA_REGISTRADA"));
    const int tipoCarteira = linha.Inteiro(QStringLiteral("TIPO_COBRANCA_CARTEIRA"));
    // No printed portfolio given: bank 399 prints "CSB" when COBRANCA_REGISTRADA is 1 and "CNR"
    // for other values, and bank 422 gets "02" under METODO_H alone. Banks not listed here print
    // CARTEIRA.
    if (linha.Nulo(QStringLiteral("CARTEIRA_IMPRESSAO"))) {
        if (banco == 453)
            return QStringLiteral("CS-46");
        if (banco == 422 && metodoFaturamento == QLatin1String("METODO_H"))
            return QStringLiteral("02");
        if (banco == 399)
            return registrada == 1 ? QStringLiteral("CSB") : QStringLiteral("CNR");
        if (banco == 741)
            return QStringLiteral("19");
        return linha.Texto(QStringLiteral("CARTEIRA"));
    }
    if (banco == 741)
        return QStringLiteral("19");
    // Even with a printed portfolio, bank 399 gets the fixed text when TIPO_COBRANCA_CARTEIRA is
    // 0. With type 1, say, the column's own text is printed.
    if (banco == 399 && registrada == 1 && tipoCarteira == 0)
        return QStringLiteral("CSB");
    if (banco == 399 && registrada == 0 && tipoCarteira == 0)
        return QStringLiteral("CNR");
    return linha.Texto(QStringLiteral("CARTEIRA_IMPRESSAO"));
}

// Brings the guarantor's number to 14 digits: "001.234.567/0001-00" has 15 digits, loses its
// leading zeros to become "1234567000100", and is padded to "01234567000100". A number with more
// than 14 significant digits is not cut.
QString CnpjAvalista(const QString& cnpj)
{
    QString d = Digitos(cnpj);
    // Without digits the field is filled with fifteen zeros rather than left blank.
    if (d.isEmpty())
        return QStringLiteral("000000000000000");
    // The size test leaves the last digit in place, so a number made of zeros does not shrink to
    // empty text.
    while (d.size() > 1 && d.startsWith(u'0'))
        d.remove(0, 1);
    return d.rightJustified(14, u'0');
}

// ---- Settings and lookups

ContextoBoleto LeContextoBoleto(const QVariant& codigoEmpresa, int opcaoValor)
{
    // Four separate reads, each of which may find no row and then leaves its fields at their
    // defaults. The issuer's read comes last because the company it asks for depends on the
    // billing method read first.
    ContextoBoleto c;
    c.OpcaoValor = opcaoValor;
    {
        db::Query q;
        q.SQL = QStringLiteral(
            "SELECT /*PRG# 9070*/ calculo_faturamento, calculo_mora, calculo_multa FROM tarvo.config_tarvo");
        q.Open();
        if (!q.IsEmpty()) {
            c.Metodo_Faturamento = q.FieldByName(QStringLiteral("CALCULO_FATURAMENTO"))->AsString();
            c.Calculo_Mora = q.FieldByName(QStringLiteral("CALCULO_MORA"))->AsString();
            c.Calculo_Multa = q.FieldByName(QStringLiteral("CALCULO_MULTA"))->AsString();
        }
    }
    {
        db::Query q;
        q.SQL = QStringLiteral(R"(SELECT IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX
  FROM TARVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))->Value = codigoEmpresa;
        q.Open();
        // Remembered apart from the values, so that PreencheBoleto can leave the delivery-receipt
        // setting as Reset made it when the company has no row.
        c.TemParametroFinanceiro = !q.IsEmpty();
        if (c.TemParametroFinanceiro) {
            c.IMPRIME_COMPROVANTE_ENTREGA =
                q.FieldByName(QStringLiteral("IMPRIME_COMPROVANTE_ENTREGA"))->AsInteger();
            c.CAMINHO_IMAGENS_COBREBEMX =
                q.FieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX"))->AsString();
        }
    }
    {
        db::Query q;
        q.SQL = QStringLiteral(R"(SELECT DESCONTO_ABATIMENTO_BOLETO FROM TARVO_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :codigo_empresa)");
        q.ParamByName(QStringLiteral("codigo_empresa"))->Value = codigoEmpresa;
        q.Open();
        if (!q.IsEmpty())
            c.DESCONTO_ABATIMENTO_BOLETO = q.Fields(0)->AsInteger();
    }
    {
        db::Query q;
        q.SQL = QStringLiteral(R"(SELECT RAZAO_SOCIAL CEDENTE, CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF
  FROM TARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :EMPRESA)");
        QVariant empresa = codigoEmpresa;
        // Under METODO_E companies 1 and 2 print the issuer data of companies 3 and 4. The shift
        // applies to this read alone; the parameter reads above use the code as given.
        if (c.Metodo_Faturamento == QLatin1String("METODO_E")) {
            const qint64 codigo = db::ValueAsLargeInt(codigoEmpresa);
            if (codigo == 1 || codigo == 2)
                empresa = codigo + 2;
        }
        q.ParamByName(QStringLiteral("EMPRESA"))->Value = empresa;
        q.Open();
        LeDadosCedente(c, q);
    }
    return c;
}

// Fills the seven issuer fields from the query's current row. With a closed or empty query the
// context keeps what it had.
void LeDadosCedente(ContextoBoleto& contexto, const db::Query& dadosCedente)
{
    if (!dadosCedente.Active() || dadosCedente.IsEmpty())
        return;
    const LinhaBoleto e = LinhaBoleto::DaQuery(dadosCedente);
    contexto.CEDENTE = e.Texto(QStringLiteral("CEDENTE"));
    contexto.CGC = e.Texto(QStringLiteral("CGC"));
    contexto.ENDERECO = e.Texto(QStringLiteral("ENDERECO"));
    contexto.CEP = e.Texto(QStringLiteral("CEP"));
    contexto.BAIRRO = e.Texto(QStringLiteral("BAIRRO"));
    contexto.CIDADE = e.Texto(QStringLiteral("CIDADE"));
    contexto.UF = e.Texto(QStringLiteral("UF"));
}

// Picks the observation template: the account's text when the account is marked to use its own,
// else the bank's. The phrase flag follows the account's text and is 0 with the bank's. The left
// join keeps the bank's row when the account is missing or null.
ObservacaoBanco LeObservacaoBanco(const QVariant& banco, const QVariant& seqContaCorrente)
{
    db::Query q;
    q.SQL = QStringLiteral(R"(SELECT CASE WHEN NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0) = 1
            THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO,
       CASE WHEN NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0) = 1
            THEN NVL(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END GERAR_OBS_PADRAO_VARIAVEIS
  FROM TARVO_FIN.BANCO B
  LEFT JOIN TARVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE
 WHERE B.CODIGO_BANCO = :BANCO)");
    q.ParamByName(QStringLiteral("BANCO"))->Value = banco;
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))->Value = seqContaCorrente;
    q.Open();
    ObservacaoBanco o;
    if (q.IsEmpty())
        return o;
    const db::Field* texto = q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO"));
    // Null is kept apart from the text because the callers test it: a null observation adds no
    // instruction lines, and the METODO_E default phrases are printed in its place.
    o.nula = texto->IsNull();
    o.OBSERVACAO_BOLETO = texto->AsString();
    o.GERAR_OBS_PADRAO_VARIAVEIS = q.FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS"))->AsInteger();
    return o;
}

// ---- Engine

MotorBoleto::MotorBoleto(ContextoBoleto contexto) : Contexto(std::move(contexto)) {}

// Expands the placeholders of a template for one title. With flag 1, the abatement and protest
// placeholders become whole sentences; otherwise they become the bare value. For 5 protest days,
// flag 1 gives "Sujeito a Protesto após 5 dias do Vencimento" and flag 0 gives "5". Matching is
// case-sensitive.
QString MotorBoleto::SubstituiObservacao(const QString& texto, int flag, const LinhaBoleto& linha,
                                         int opcaoValor)
{
    // Both flags describe the template now being expanded, so those of the previous one are
    // dropped first.
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;
    QString resultado = texto;
    const QVariant titulo = linha.Valor(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"));
    // Each placeholder on its own: one that fails leaves its text and the others go on.
    auto troca = [&](const QString& marca, const std::function<QString()>& valor) {
        // The value is computed only when the placeholder occurs, which spares the title queries
        // for templates that do not use them. The return value reports that the placeholder was
        // there, also when computing its value failed.
        if (!resultado.contains(marca))
            return false;
        try {
            resultado.replace(marca, valor());
        } catch (const std::exception&) {
        }
        return true;
    };
    // The returned function refers to the row and is run at once inside troca; it must not be kept
    // beyond this call.
    auto quantia = [&](const char* coluna) {
        return [&linha, coluna] {
            return Valor(QStringLiteral("####0.00"), linha.Numero(QLatin1String(coluna)));
        };
    };
    auto data = [&](const char* coluna) {
        return [&linha, coluna] { return Data(linha.Data(QLatin1String(coluna))); };
    };

    for (const QString& marca : MarcasTitulo())
        troca(marca, [&] { return ValorMarcaTitulo(marca, titulo); });
    // The flag is set because the placeholder was present, even if its text came out empty.
    // PreencheBoleto and PreencheCobreBemX then leave the discount amount at 0, so that the
    // abatement is not given both in the text and as an amount.
    if (troca(QStringLiteral("<valor abatimento>"), [&] {
            const double abatimento = linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO"));
            if (flag != 1)
                return Valor(QStringLiteral(",0.00"), abatimento);
            // In sentence form nothing is written without a positive abatement, or when the value
            // option is not 0.
            if (abatimento <= 0 || opcaoValor != 0)
                return QString();
            return S(" Conceder Abatimento de R$") + Valor(QStringLiteral(",0.00"), abatimento) +
                   S(" sobre o Valor do Título");
        }))
        ObservacaoValorAbatimento = 1;
    troca(QStringLiteral("<valor_multa>"), quantia("VALOR_MULTA"));
    if (troca(QStringLiteral("<dias protesto>"), [&] {
            const double dias = linha.Numero(QStringLiteral("DIAS_PROTESTO"));
            if (flag != 1)
                return NumeroTexto(dias);
            // The sentence is left out for zero or negative days, while the bare form above would
            // print the number.
            if (dias <= 0)
                return QString();
            return S("Sujeito a Protesto após ") + NumeroTexto(dias) + S(" dias do Vencimento");
        }))
        ObservacaoDiasProtesto = 1;
    // Second spelling of the underscore form handled above. The two lines that follow likewise
    // share one column, MULTA.
    troca(QStringLiteral("<valor multa>"), quantia("VALOR_MULTA"));
    troca(QStringLiteral("<multa>"), quantia("MULTA"));
    troca(QStringLiteral("<percentual multa>"), quantia("MULTA"));
    troca(QStringLiteral("<valor mora diaria>"), quantia("MORA_DIARIA"));
    troca(QStringLiteral("<percentual mora diaria>"), quantia("PERCENTUAL_MORA_DIARIA"));
    troca(QStringLiteral("<valor desconto>"), quantia("VALOR_DESCONTO"));
    troca(QStringLiteral("<percentual desconto>"), quantia("DESCONTO"));
    troca(QStringLiteral("<data desconto>"), data("DATA_DESCONTO"));
    troca(QStringLiteral("<data protesto>"), data("DATA_PROTESTO"));
    return resultado;
}

// Sets the fields that later steps depend on: PreencheContaBoleto reads the bank code and
// CobrancaRegistrada from the slip, so this must run before it.
void PreencheCabecalhoBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha)
{
    const int banco = linha.Inteiro(QStringLiteral("CODIGO_BANCO"));
    // The row's own payment place goes first, then the fixed sentence for bank 341, then the city.
    if (!linha.Nulo(QStringLiteral("LOCAL_PAGAMENTO")))
        gbBoleto.LocalPagamento = linha.Texto(QStringLiteral("LOCAL_PAGAMENTO"));
    else if (banco == 341)
        gbBoleto.LocalPagamento = S("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ");
    else
        gbBoleto.LocalPagamento = linha.Texto(QStringLiteral("CIDADE"));
    gbBoleto.DataVencimento = linha.Data(QStringLiteral("DATA_VENCIMENTO"));
    gbBoleto.DataJuliana = linha.Texto(QStringLiteral("VENCIMENTO_JULIANO"));
    gbBoleto.Parcela = linha.Inteiro(QStringLiteral("PARCELA"));
    gbBoleto.TipoIdentificadorBoleto = linha.Inteiro(QStringLiteral("TIPO_IDENTIFICADOR_BOLETO"));
    gbBoleto.CobrancaRegistrada = linha.Inteiro(QStringLiteral("COBRANCA_REGISTRADA"));
    // The pack lays 107 and 741 out as Bradesco.
    gbBoleto.Cedente.ContaBancaria.Banco.Codigo =
        (banco == 107 || banco == 741) ? QStringLiteral("237") : QString::number(banco);
}

// Fills the account, and for some banks the issuer's address. The agency values come from a row of
// their own, agencia, while the rest is read from the title's row or the context.
void PreencheContaBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                         const ContextoBoleto& contexto)
{
    TgbCedente& cedente = gbBoleto.Cedente;
    TgbContaBancaria& conta = cedente.ContaBancaria;
    conta.NumeroConta = linha.Texto(QStringLiteral("CONTA_CORRENTE_DEFAULT"));
    conta.DigitoConta = linha.Texto(QStringLiteral("DIGITO_CONTA_CORRENTE_DEFAULT"));
    conta.TipoConta = linha.Texto(QStringLiteral("TIPO_CONTA"));
    conta.BancoCorrespondente = linha.Texto(QStringLiteral("BANCO_CORRESPONDENTE"));
    conta.UsoBanco = linha.Texto(QStringLiteral("USO_BANCO_COBRANCA"));
    conta.ImprimirDigitoBoleto = linha.Inteiro(QStringLiteral("IMPRIME_DIGITO_VERIFICADOR"));
    conta.CIP = linha.Texto(QStringLiteral("CIP"));
    gbBoleto.AceiteDocumento =
        linha.Texto(QStringLiteral("ACEITE_COBRANCA")) == QLatin1String("S") ? adSim : adNao;
    // Bank 453 carries its contract inside the company identification. Counting from 0, characters
    // 4-5 are the type, 6-12 the number and 13 the digit: "ABCD1234567890" gives "12", "3456789"
    // and "0". Parts beyond the end of a shorter text come out empty.
    if (linha.Inteiro(QStringLiteral("CODIGO_BANCO")) == 453) {
        const QString identificacao = linha.Texto(QStringLiteral("IDENTIFICACAO_EMPRESA_COBRANCA"));
        conta.TipoContrato = identificacao.mid(4, 2);
        conta.NumeroContrato = identificacao.mid(6, 7);
        conta.DigitoContrato = identificacao.mid(13, 1);
    }
    // With correspondent bank 320 the issuer is the company itself, taken from the context. The
    // postal code is cut to 8 characters and the state to 2.
    if (conta.BancoCorrespondente == QLatin1String("320")) {
        cedente.RazaoSocial = contexto.CEDENTE;
        cedente.NumeroCPFCGC = FormataNumero15(contexto.CGC);
        cedente.Endereco.Rua = contexto.ENDERECO;
        cedente.Endereco.CEP = contexto.CEP.left(8);
        cedente.Endereco.Bairro = contexto.BAIRRO;
        cedente.Endereco.Cidade = contexto.CIDADE;
        cedente.Endereco.Estado = contexto.UF.left(2);
    }
    // Comes after the block for 320, so when both conditions hold, the street from the slip's row
    // replaces the company's while the rest of the company's address stays.
    if (conta.Banco.Codigo == QLatin1String("399") && gbBoleto.CobrancaRegistrada == 0) {
        cedente.Endereco.Rua = linha.Texto(QStringLiteral("ENDERECO_CEDENTE"));
        cedente.Endereco.Complemento = linha.Texto(QStringLiteral("COMPLEMENTO_CEDENTE"));
    }
    conta.CodigoAgencia = agencia.Texto(QStringLiteral("CODIGO_AGENCIA_DEFAULT"));
    conta.DigitoAgencia = agencia.Texto(QStringLiteral("DIGITO_AGENCIA_DEFAULT"));
    conta.CodigoAgenciaCorrespondente = agencia.Texto(QStringLiteral("CODIGO_AGENCIA_CORRESPONDENTE"));
    conta.DigitoAgenciaCorrespondente = agencia.Texto(QStringLiteral("DIGITO_AGENCIA_CORRESPONDENTE"));
    conta.NumeroContaCorrespondente = agencia.Texto(QStringLiteral("NUMERO_CONTA_CORRESPONDENTE"));
    conta.DigitoContaCorrespondente = agencia.Texto(QStringLiteral("DIGITO_CONTA_CORRESPONDENTE"));
}

// Sets discount and daily interest. PreencheBoleto skips it under value option 2, and the fields
// then keep what Reset gave them.
void PreencheValoresBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const QString& metodoFaturamento,
                           const QString& calculoMora)
{
    // For these three methods VALOR_DESCONTO is an abatement, and METODO_E alone gives it a date;
    // for the others it is a discount valid until DATA_DESCONTO. One pair is filled and the other
    // is not touched.
    if (metodoFaturamento == QLatin1String("METODO_C") || metodoFaturamento == QLatin1String("METODO_H") ||
        metodoFaturamento == QLatin1String("METODO_E")) {
        gbBoleto.ValorAbatimento = linha.Numero(QStringLiteral("VALOR_DESCONTO"));
        if (metodoFaturamento == QLatin1String("METODO_E"))
            gbBoleto.DataAbatimento = linha.Data(QStringLiteral("DATA_DESCONTO"));
    } else {
        gbBoleto.DataDesconto = linha.Data(QStringLiteral("DATA_DESCONTO"));
        gbBoleto.ValorDesconto = linha.Numero(QStringLiteral("VALOR_DESCONTO"));
    }
    const double mora = linha.Numero(QStringLiteral("MORA_DIARIA"));
    // Depends on the interest method, not the billing method tested above. Under METODO_C the
    // column is a percentage: 1000,00 at 0,2 gives 2,00 a day. Otherwise it is already the daily
    // amount.
    gbBoleto.ValorMoraJuros = calculoMora == QLatin1String("METODO_C")
                                  ? linha.Numero(QStringLiteral("VALOR")) * mora / 100
                                  : mora;
}

void PreencheEnderecoSacado(TgbTitulo& gbBoleto, const LinhaBoleto& linha)
{
    TgbEndereco& e = gbBoleto.Sacado.Endereco;
    e.Rua = linha.Texto(QStringLiteral("ENDERECO"));
    e.CEP = linha.Texto(QStringLiteral("CEP")).left(8);
    e.Bairro = linha.Texto(QStringLiteral("BAIRRO"));
    e.Cidade = linha.Texto(QStringLiteral("CIDADE"));
    e.Estado = linha.Texto(QStringLiteral("UF")).left(2);
}

// Builds the instruction lines in printing order: the observation, the lines of the billing
// method, then those of value option 2. It reads the correspondent bank that PreencheContaBoleto
// put on the slip, and expanding the observation sets the abatement flag that PreencheBoleto tests
// afterwards, so it must run between the two.
void MotorBoleto::MontaInstrucoes(TgbTitulo& gbBoleto, const LinhaBoleto& linha)
{
    const QString correspondente = gbBoleto.Cedente.ContaBancaria.BancoCorrespondente;
    const bool correspondente320 = correspondente == QLatin1String("320");
    const int banco = linha.Inteiro(QStringLiteral("CODIGO_BANCO"));
    const int opcao = Contexto.OpcaoValor;

    gbBoleto.GeraObsevacaoPadraoVariaveis = 0;
    gbBoleto.Instrucoes.clear();

    // With a correspondent bank its observation is the one printed; the account stays that of the
    // slip.
    const ObservacaoBanco obs = LeObservacaoBanco(
        correspondente.isEmpty() ? linha.Valor(QStringLiteral("CODIGO_BANCO")) : QVariant(correspondente),
        linha.Valor(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")));
    // Keeps the template before its placeholders are replaced, so the text does not vary with the
    // values of each title.
    V_ObservacaoBoleto = obs.OBSERVACAO_BOLETO;
    bool comObservacao = false;
    if (!obs.nula) {
        if (!correspondente320)
            gbBoleto.Instrucoes << QStringLiteral("  ");
        gbBoleto.GeraObsevacaoPadraoVariaveis = obs.GERAR_OBS_PADRAO_VARIAVEIS;
        gbBoleto.Instrucoes << SubstituiObservacao(obs.OBSERVACAO_BOLETO, obs.GERAR_OBS_PADRAO_VARIAVEIS,
                                                   linha, opcao);
        comObservacao = true;
    }

    // Codes other than these two leave the document type as Reset set it. The METODO_E and
    // METODO_H branches below may still replace it with edFatura.
    const QString especie = linha.Texto(QStringLiteral("ESPECIE_BOLETO")).trimmed();
    if (especie == QLatin1String("DM"))
        gbBoleto.EspecieDocumento = edDuplicataMercantil;
    else if (especie == QLatin1String("DMI"))
        gbBoleto.EspecieDocumento = edDuplicataMercantialIndicacao;

    const QString& metodo = Contexto.Metodo_Faturamento;
    const QString multa = NumeroTexto(linha.Numero(QStringLiteral("MULTA")));
    // METODO_B prints its block for a local company with or without an observation. The protest
    // term depends on the amount: 300,00 gives 20 days, 300,01 gives 5.
    if (metodo == QLatin1String("METODO_B") && linha.Inteiro(QStringLiteral("EMPRESA_LOCAL")) == 1) {
        gbBoleto.Instrucoes << QStringLiteral("  ");
        gbBoleto.Instrucoes << (linha.Numero(QStringLiteral("VALOR")) > 300
                                    ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                    : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
        gbBoleto.Instrucoes << QStringLiteral("  ") << QStringLiteral("C.N.P.J./CEDENTE - ") + Contexto.CGC
                            << QStringLiteral("  ");
        // The two blank entries take the place of the blank line and the observation, so the
        // customer and invoice entry stays the eighth in the list in both cases (correspondent 320
        // has no blank line before its observation).
        if (!comObservacao)
            gbBoleto.Instrucoes << QStringLiteral("  ") << QStringLiteral("  ");
        gbBoleto.Instrucoes << QStringLiteral("(") +
                                   linha.Texto(QStringLiteral("CODIGO_CLIENTE_REPRESENTANTE")) +
                                   QStringLiteral(") (NF: ") + linha.Texto(QStringLiteral("NOTA_SAIDA")) +
                                   QStringLiteral(")");
    } else if (metodo == QLatin1String("METODO_E") && !comObservacao) {
        // These METODO_E phrases stand in for a missing observation. Bank 453 gets the fine and a
        // 5-day protest. Other banks are set to edFatura, but bank 1 gets no phrases, and a slip
        // with correspondent 320 is left as it was.
        if (banco == 453) {
            gbBoleto.EspecieDocumento = edFatura;
            // The fine is not announced under value option 2, whose closing lines say the charged
            // amount already includes it.
            if (opcao != 2)
                gbBoleto.Instrucoes << QStringLiteral("Apos o vencimento cobrar ") + multa +
                                           QStringLiteral("%");
            gbBoleto.Instrucoes << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (!correspondente320) {
            gbBoleto.EspecieDocumento = edFatura;
            if (banco != 1) {
                if (opcao != 2)
                    gbBoleto.Instrucoes
                        << QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
                gbBoleto.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
                if (ObservacaoDiasProtesto == 0)
                    gbBoleto.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (metodo == QLatin1String("METODO_H") && banco == 107) {
        gbBoleto.EspecieDocumento = edFatura;
        if (opcao != 2)
            gbBoleto.Instrucoes << S("Após o vencimento cobrar R$") +
                                       Valor(QStringLiteral(",0.00"),
                                             linha.Numero(QStringLiteral("VALOR")) *
                                                 linha.Numero(QStringLiteral("MULTA"))) +
                                       S(" diários, referentes a mora.");
        gbBoleto.Instrucoes << S(
            "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }
    // Added after whatever the branches above produced, for any bank and method: the amount is an
    // updated one, valid up to the due date.
    if (opcao == 2)
        gbBoleto.Instrucoes
            << S("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.")
            << S("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
}

// Fills the slip for one title from its row, its agency row and the our-number given by the
// caller. The steps build on each other: header before account, account before instructions,
// instructions before the abatement amount.
void MotorBoleto::PreencheBoleto(TgbTitulo& gbBoleto, const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                 const QString& nossoNumero)
{
    // One slip object serves the whole run: every title starts clean.
    gbBoleto.Reset();
    // Needed although SubstituiObservacao resets them too: it does not run for a bank without an
    // observation, and the previous title's flags would then decide this one's discount.
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;

    const int banco = linha.Inteiro(QStringLiteral("CODIGO_BANCO"));
    TgbCedente& cedente = gbBoleto.Cedente;
    TgbContaBancaria& conta = cedente.ContaBancaria;

    // 1-3
    PreencheCabecalhoBoleto(gbBoleto, linha);
    cedente.LinhaDigitavelRecibPagador = linha.Texto(QStringLiteral("LINHA_DIGITAVEL_RECIB_PAGADOR"));

    // 4-5
    const QString nomeCedente = linha.Texto(QStringLiteral("NOME_CEDENTE"));
    // The name on the slip's row wins over the company's name from the context; bank 604 replaces
    // either with the beneficiary's name.
    cedente.Nome = nomeCedente.isEmpty() ? Contexto.CEDENTE : nomeCedente;
    if (banco == 604)
        cedente.Nome = linha.Texto(QStringLiteral("NOME_BENEFICIARIO"));
    if (linha.Inteiro(QStringLiteral("IMPRIME_ENDERECO_CEDENTE")) == 1)
        cedente.EnderecoCedente = linha.Texto(QStringLiteral("ENDERECO_CEDENTE"));
    cedente.IdentificacaoEmpresa = linha.Texto(QStringLiteral("IDENTIFICACAO_EMPRESA_COBRANCA"));
    cedente.CodigoEmpresaBanco = linha.Texto(QStringLiteral("CODIGO_EMPRESA_BANCO"));

    // 6-7
    const QString codigoCedente = linha.Texto(QStringLiteral("CODIGO_CEDENTE"));
    // Bank 707 has its own code, digit and agreement columns; the general ones are not used for
    // it.
    if (banco == 707) {
        cedente.CodigoCedente = CodigoComZeros(linha.Texto(QStringLiteral("CODIGO_CEDENTE_DAYCOVAL")), 9);
        cedente.DigitoCodigoCedente = linha.Texto(QStringLiteral("DIGITO_CEDENTE_DAYCOVAL"));
        cedente.CodigoConvenio = linha.Texto(QStringLiteral("OPERACAO_DAYCOVAL"));
    } else {
        // The width is 9, except for bank 33 with a code of up to 7 characters: "12345" becomes
        // "0012345" there, while the 8-character "12345678" becomes "012345678".
        cedente.CodigoCedente =
            CodigoComZeros(codigoCedente, banco == 33 && codigoCedente.size() <= 7 ? 7 : 9);
        cedente.DigitoCodigoCedente = linha.Texto(QStringLiteral("DIGITO_CEDENTE"));
        cedente.CodigoConvenio = banco == 224 ? linha.Texto(QStringLiteral("OPERACAO_DAYCOVAL"))
                                              : linha.Texto(QStringLiteral("CODIGO_EMPRESA_BANCO"));
    }
    // Tested on the code as read, because after padding to 9 characters its original length can no
    // longer be seen.
    cedente.Cedente7posicoes = banco == 104 && codigoCedente.size() == 7;

    // 8-14
    PreencheContaBoleto(gbBoleto, linha, agencia, Contexto);
    conta.NossoNumeroRegraPadrao = linha.Inteiro(QStringLiteral("NOSSO_NUMERO_REGRA_PADRAO"));
    // A null responsibility column counts as "B".
    conta.BoletoResponsabilidade = linha.Nulo(QStringLiteral("BOLETO_RESPONSABILIDADE"))
                                       ? QStringLiteral("B")
                                       : linha.Texto(QStringLiteral("BOLETO_RESPONSABILIDADE"));
    // Replaces the agreement code set above for these two banks, so it has to stay after that
    // assignment.
    if (banco == 246 || banco == 643)
        cedente.CodigoConvenio = linha.Texto(QStringLiteral("CODIGO_CONVENIO_PAGAMENTO"));
    conta.PostoAgencia = agencia.Texto(QStringLiteral("POSTO_AGENCIA"));
    V_PostoAgencia = conta.PostoAgencia;
    // Six values in the order of the labels 47 to 52 of CamposChaveHomologacao. Empty ones keep
    // their separators, so there are still five bars, and MontaChaveHomologacao depends on that to
    // give each later field its place.
    V_DadosAgenciaBoleto = QStringList{conta.CodigoAgencia,
                                       conta.DigitoAgencia,
                                       conta.CodigoAgenciaCorrespondente,
                                       conta.DigitoAgenciaCorrespondente,
                                       conta.NumeroContaCorrespondente,
                                       conta.DigitoContaCorrespondente}
                               .join(u'|');

    // 15
    gbBoleto.DataDocumento = linha.Data(QStringLiteral("DATA_EMISSAO"));
    gbBoleto.NumeroDocumento = NomeArquivoValido(linha.Texto(QStringLiteral("NUMERO_TITULO")));
    gbBoleto.DataProcessamento = QDateTime::currentDateTime();
    gbBoleto.NossoNumero = nossoNumero;

    // 16
    const QString& metodo = Contexto.Metodo_Faturamento;
    gbBoleto.Carteira = CarteiraBoleto(linha, metodo);

    // 17
    gbBoleto.ValorDocumento = linha.Numero(QStringLiteral("VALOR"));
    // Under option 2 the amount is already updated, so discount, abatement and daily interest are
    // not filled.
    if (Contexto.OpcaoValor != 2)
        PreencheValoresBoleto(gbBoleto, linha, metodo, Contexto.Calculo_Mora);

    // 18
    MontaInstrucoes(gbBoleto, linha);

    // 19
    gbBoleto.Sacado.Nome = linha.Texto(QStringLiteral("NOME_CLIENTE"));
    // Any type other than "F", a missing one included, is treated as a company and its number is
    // formatted; a person's number goes in as stored.
    if (linha.Texto(QStringLiteral("TIPO_INSCRICAO")) != QLatin1String("F")) {
        gbBoleto.Sacado.TipoInscricao = tiPessoaJuridica;
        gbBoleto.Sacado.NumeroCPFCGC = FormataNumero15(linha.Texto(QStringLiteral("CNPJ_CLIENTE")));
    } else {
        gbBoleto.Sacado.TipoInscricao = tiPessoaFisica;
        gbBoleto.Sacado.NumeroCPFCGC = linha.Texto(QStringLiteral("CNPJ_CLIENTE"));
    }
    PreencheEnderecoSacado(gbBoleto, linha);

    // 20
    gbBoleto.ValorDescontoAbatimento =
        (Contexto.DESCONTO_ABATIMENTO_BOLETO != 1 || ObservacaoValorAbatimento == 1)
            ? 0
            : linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO"));

    // 21
    if (!conta.BancoCorrespondente.isEmpty() ||
        linha.Inteiro(QStringLiteral("IMPRIME_SACADOR_AVALISTA")) == 1) {
        // Reached when there is a correspondent bank or when the row asks for the guarantor. A row
        // without a guarantor number still gets the zeros of CnpjAvalista.
        gbBoleto.SacadoAvalista.Nome = linha.Texto(QStringLiteral("SACADOR_AVALISTA"));
        gbBoleto.SacadoAvalista.NumeroCPFCGC =
            CnpjAvalista(linha.Texto(QStringLiteral("SACADOR_AVALISTA_CNPJ")));
    }

    // 22
    if (Contexto.TemParametroFinanceiro)
        gbBoleto.ImprimeComprovanteEntrega = Contexto.IMPRIME_COMPROVANTE_ENTREGA == 1 ? aSim : aNao;
}

// Composes the component's document from the rows and settings alone. Our-number, instructions and
// discount are not set here: PreencheCobreBemX adds them once the observation has been expanded.
DadosCobreBemX DocumentoCobreBemX(const LinhaBoleto& linha, const LinhaBoleto& agencia,
                                  const QString& pastaImagens, const QString& calculoMora,
                                  const QString& calculoMulta)
{
    DadosCobreBemX d;
    QString pasta = pastaImagens;
    // The file name is appended directly, so the folder needs its closing backslash: "C:\img" and
    // "C:\img\" both give "C:\img\BannerCBX.gif".
    if (!pasta.endsWith(u'\\'))
        pasta += u'\\';
    d.CaminhoImagens = pasta;
    d.ArquivoLogotipo = pasta + QStringLiteral("BannerCBX.gif");

    const QString digitoAgencia = agencia.Texto(QStringLiteral("DIGITO_AGENCIA_DEFAULT"));
    d.CodigoAgencia = agencia.Texto(QStringLiteral("CODIGO_AGENCIA_DEFAULT"));
    // "1234" with digit "5" gives "1234-5"; a blank digit adds no dash.
    if (!digitoAgencia.trimmed().isEmpty())
        d.CodigoAgencia += u'-' + digitoAgencia;
    d.NumeroContaCorrente = linha.Texto(QStringLiteral("CONTA_CORRENTE_DEFAULT")) + u'-' +
                            linha.Texto(QStringLiteral("DIGITO_CONTA_CORRENTE_DEFAULT"));
    d.CodigoCedente = linha.Texto(QStringLiteral("CODIGO_CEDENTE_FORMATADO")).trimmed();

    d.Assunto = S("Boleto de Cobrança");
    d.EmailFromEndereco = linha.Texto(QStringLiteral("EMAIL_FINANCEIRO"));
    d.EmailFromNome = linha.Texto(QStringLiteral("NOME_EMPRESA"));

    QString htmlBanco;
    {
        db::Query q;
        q.SQL = QStringLiteral(R"(SELECT HTML_BOLETO_COBREBEMX FROM TARVO_FIN.BANCO
 WHERE CODIGO_BANCO = :BANCO AND HTML_BOLETO_COBREBEMX IS NOT NULL)");
        q.ParamByName(QStringLiteral("BANCO"))->Value = linha.Valor(QStringLiteral("CODIGO_BANCO"));
        q.Open();
        if (!q.IsEmpty())
            htmlBanco = q.Fields(0)->AsString();
    }
    // A bank with its own receipt HTML gets the layout that uses it; no row and an empty text both
    // lead to the standard layout.
    if (htmlBanco.isEmpty()) {
        d.LayoutBoleto = QStringLiteral("CarnetReciboTopo");
    } else {
        d.LayoutBoleto = QStringLiteral("PadraoReciboPersonalizado");
        d.HTMLReciboPersonalizado = htmlBanco;
    }
    d.NumeroDocumento = linha.Texto(QStringLiteral("NUMERO_DOCUMENTO"));
    d.NomeSacado = linha.Texto(QStringLiteral("NOME_CLIENTE"));
    // One of the two number fields is filled, according to the payer's type; the other stays
    // empty.
    if (linha.Texto(QStringLiteral("TIPO_INSCRICAO")) == QLatin1String("F"))
        d.CPFSacado = linha.Texto(QStringLiteral("CNPJ_CLIENTE"));
    else
        d.CNPJSacado = linha.Texto(QStringLiteral("CNPJ_CLIENTE"));
    d.EnderecoSacado = linha.Texto(QStringLiteral("ENDERECO"));
    d.BairroSacado = linha.Texto(QStringLiteral("BAIRRO"));
    d.CidadeSacado = linha.Texto(QStringLiteral("CIDADE"));
    d.EstadoSacado = linha.Texto(QStringLiteral("UF"));
    d.CepSacado = linha.Texto(QStringLiteral("CEP"));
    // The document is dated today, not with DATA_EMISSAO as in PreencheBoleto. AplicaCobreBemX
    // later puts this date on the slip too.
    const QDateTime hoje(QDate::currentDate(), QTime());
    d.DataDocumento = Data(hoje);
    d.DataProcessamento = d.DataDocumento;
    d.DataVencimento = Data(linha.Data(QStringLiteral("DATA_VENCIMENTO")));
    d.ValorDocumento = linha.Numero(QStringLiteral("VALOR"));

    const double mora = linha.Numero(QStringLiteral("MORA_DIARIA"));
    // MORA_DIARIA is a percentage under METODO_C and an amount otherwise. Just one of the two
    // fields is set, and AplicaCobreBemX tells them apart by a percentage other than 0.
    if (calculoMora != QLatin1String("METODO_C"))
        d.ValorJurosDiaAtraso = mora;
    else
        d.PercentualJurosDiaAtraso = mora;
    const double multa = linha.Numero(QStringLiteral("MULTA"));
    // The fine follows the same pattern with a setting and value of its own: here METODO_A marks
    // the percentage.
    if (calculoMulta != QLatin1String("METODO_A"))
        d.ValorMultaAtraso = multa;
    else
        d.PercentualMultaAtraso = multa;
    return d;
}

// Rejects a blank number, text that does not parse, and zero: "000" parses to 0 and fails as well.
// The exception stops the slip before it is filled.
void ConfereNossoNumeroCobreBemX(const QString& nossoNumero)
{
    double numero = 0;
    if (nossoNumero.trimmed().isEmpty() || !db::ParseNumber(nossoNumero.trimmed(), numero) || numero == 0)
        throw platform::Exception(S("Nosso Número em branco ou Inválido (") + nossoNumero +
                                  QStringLiteral(")"));
}

// Lays the document's values over a slip already filled by PreencheBoleto, which must have run
// first: fields not named here, such as bank, account and payer, keep its values.
void AplicaCobreBemX(TgbTitulo& gbBoleto, const DadosCobreBemX& d)
{
    // A formatted code "code-digit" splits into the slip's pair; without a dash it is the code
    // and its digit run together, and the pair the filling took from the same columns stands
    // (read as one code it would not fit the bank's field).
    const qsizetype traco = d.CodigoCedente.lastIndexOf(u'-');
    // Splits at the last dash, so "1234-56-7" gives code "1234-56" and digit "7".
    if (traco >= 0) {
        gbBoleto.Cedente.CodigoCedente = d.CodigoCedente.left(traco);
        gbBoleto.Cedente.DigitoCodigoCedente = d.CodigoCedente.mid(traco + 1);
    }
    // Reads back the dd/MM/yyyy text that Data wrote; the time of day is lost, so the processing
    // moment set by PreencheBoleto becomes a plain date.
    const auto data = [](const QString& texto) {
        return QDateTime(QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")), QTime());
    };
    gbBoleto.NumeroDocumento = d.NumeroDocumento;
    gbBoleto.DataDocumento = data(d.DataDocumento);
    gbBoleto.DataProcessamento = data(d.DataProcessamento);
    gbBoleto.DataVencimento = d.DataVencimento.isEmpty() ? QDateTime() : data(d.DataVencimento);
    gbBoleto.ValorDocumento = d.ValorDocumento;
    // The component's percentage is kept as the daily amount it stands for.
    gbBoleto.ValorMoraJuros = d.PercentualJurosDiaAtraso != 0
                                  ? d.ValorDocumento * d.PercentualJurosDiaAtraso / 100
                                  : d.ValorJurosDiaAtraso;
    // The filling may have set a discount or abatement from VALOR_DESCONTO. The document has a
    // single discount, which goes to ValorDescontoAbatimento, so the other fields are emptied.
    gbBoleto.ValorDesconto = 0;
    gbBoleto.DataDesconto = QDateTime();
    gbBoleto.ValorAbatimento = 0;
    gbBoleto.DataAbatimento = QDateTime();
    gbBoleto.ValorDescontoAbatimento = d.ValorDesconto;
    gbBoleto.GeraObsevacaoPadraoVariaveis = 0;
    // Replaces all lines from MontaInstrucoes with the document's text, one entry per line break.
    // The test for empty matters because splitting empty text would give a list with one blank
    // line.
    gbBoleto.Instrucoes = d.InstrucoesCaixa.isEmpty() ? QStringList() : d.InstrucoesCaixa.split(u'\n');
}

// Prepares the component's document and fills our slip from the same data, returning the document.
// The order is fixed: expand the observation, derive the discount, check the our-number, fill,
// then overlay.
DadosCobreBemX MotorBoleto::PreencheCobreBemX(TgbTitulo& gbBoleto, const LinhaBoleto& linha,
                                              const LinhaBoleto& agencia, const QString& nossoNumero)
{
    // Checked first, so that without an image folder neither the slip nor the flags are changed.
    if (Contexto.CAMINHO_IMAGENS_COBREBEMX.trimmed().isEmpty())
        throw platform::Exception(
            S("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));
    DadosCobreBemX d = DocumentoCobreBemX(linha, agencia, Contexto.CAMINHO_IMAGENS_COBREBEMX,
                                          Contexto.Calculo_Mora, Contexto.Calculo_Multa);
    d.NumeroDocumento = NomeArquivoValido(d.NumeroDocumento);

    // The template with value option 0, as the component is given it; this also sets the
    // abatement-placeholder flag the discount depends on.
    ObservacaoValorAbatimento = 0;
    ObservacaoDiasProtesto = 0;
    const QString correspondente = linha.Texto(QStringLiteral("BANCO_CORRESPONDENTE"));
    const ObservacaoBanco obs = LeObservacaoBanco(
        correspondente.isEmpty() ? linha.Valor(QStringLiteral("CODIGO_BANCO")) : QVariant(correspondente),
        linha.Valor(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")));
    // A null observation leaves the instructions empty, and the slip then ends up with no
    // instruction lines.
    if (!obs.nula)
        d.InstrucoesCaixa =
            SubstituiObservacao(obs.OBSERVACAO_BOLETO, obs.GERAR_OBS_PADRAO_VARIAVEIS, linha, 0);
    // The abatement is passed as a discount only if the setting asks for it and the template does
    // not already mention it through its placeholder.
    d.ValorDesconto = (Contexto.DESCONTO_ABATIMENTO_BOLETO == 1 && ObservacaoValorAbatimento == 0)
                          ? linha.Numero(QStringLiteral("DESCONTO_ABATIMENTO"))
                          : 0;

    d.NossoNumero = nossoNumero;
    // Runs before PreencheBoleto, so a rejected number leaves the slip object as it was.
    ConfereNossoNumeroCobreBemX(nossoNumero);

    // Our slip in place of the component's, from the same values.
    const ContextoBoleto contexto = Contexto;
    // The filling must use the same option 0 as the observation above; with 2 it would skip the
    // amounts. The change is temporary, and the saved context is put back whether the filling
    // succeeds or throws.
    Contexto.OpcaoValor = 0;
    // PreencheBoleto resets both flags and sets them anew, so the values that belong to the
    // document are saved and put back afterwards.
    const int flagAbatimento = ObservacaoValorAbatimento;
    const int flagProtesto = ObservacaoDiasProtesto;
    try {
        PreencheBoleto(gbBoleto, linha, agencia, nossoNumero);
    } catch (...) {
        Contexto = contexto;
        throw;
    }
    Contexto = contexto;
    ObservacaoValorAbatimento = flagAbatimento;
    ObservacaoDiasProtesto = flagProtesto;
    // Has to be the last step, since PreencheBoleto starts by resetting the slip and would wipe
    // out these values.
    AplicaCobreBemX(gbBoleto, d);
    return d;
}

// Prints only after the filling and overlay have succeeded; an exception from either leaves
// nothing printed. The document is handed back to the caller.
DadosCobreBemX MotorBoleto::ImprimeCobreBemX(TgbTitulo& gbBoleto, const LinhaBoleto& linha,
                                             const LinhaBoleto& agencia, const QString& nossoNumero)
{
    DadosCobreBemX d = PreencheCobreBemX(gbBoleto, linha, agencia, nossoNumero);
    gbBoleto.Imprimir();
    return d;
}
