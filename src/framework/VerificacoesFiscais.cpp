/*
 * Checks an invoice's access key in memory and looks up tax facts in the database. The key check
 * runs in stages: length, check digit, then field-by-field comparison with the typed invoice,
 * gathering the differences into one message. The lookups bind their values as parameters and
 * return false, zero, empty or null when no row matches. BuscaOperacaoStDief also builds part of
 * its SQL, one marker for each type in the caller's list.
 */
#include "framework/VerificacoesFiscais.h"

#include "framework/DigitosVerificadores.h"
#include "framework/ErroConversao.h"
#include "platform/Errors.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <memory>

namespace {

const QString kQuebra = QStringLiteral("\r\n");

std::unique_ptr<db::Query> consulta(const QString& sql)
{
    auto q = std::make_unique<db::Query>();
    q->DatabaseName = QStringLiteral("Data_Base");
    q->SQL = sql;
    return q;
}

// StrToInt: digits only, else a conversion error naming the text.
int inteiro(const QString& texto)
{
    // Both tests are needed. The pattern rejects a sign or leading space, which toInt would
    // accept, and toInt rejects digits too large for an int, such as 99999999999.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const int valor = texto.toInt(&ok);
    if (!digitos.match(texto).hasMatch() || !ok)
        throw ErroConversao(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return valor;
}

// Positions as the key's layout numbers them (1-based).
QString trecho(const QString& chave, int inicio, int tamanho)
{
    // QString counts from 0, so trecho(chave, 23, 3) reads mid(22, 3), the characters 23 to 25.
    return chave.mid(inicio - 1, tamanho);
}

bool serieDoFisco(const QString& chave)
{
    // A series that is not numeric is simply outside the 890 to 899 range here, so the conversion
    // error must not escape.
    try {
        const int serie = inteiro(trecho(chave, 23, 3));
        return serie >= 890 && serie <= 899;
    } catch (const ErroConversao&) {
        return false;
    }
}

} // namespace

void ValidaChaveAcesso(const QString& chave, int codigoUf, const QString& documento, const QDate& emissao,
                       int modelo, int serie, int numero, const QString& documento2, QString& mensagens)
{
    // Cleared before anything can return, so a message from an earlier call never survives.
    mensagens.clear();
    if (chave.size() != 44) {
        mensagens = QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + kQuebra;
        return;
    }
    // The digit is computed over the first 43 characters and compared with the 44th. A failure
    // ends the check, as comparing the fields of a broken key would only add noise.
    if (DigitoModulo11(chave.left(43), 9, false) != chave.mid(43, 1)) {
        mensagens = QStringLiteral("Chave de Acesso Inválida!") + kQuebra;
        return;
    }
    if (documento.isEmpty())
        return;

    // Problems gather in a local text, so when inteiro raises midway, mensagens is still empty
    // rather than half written.
    QString problemas;
    const auto anota = [&](const char* texto) { problemas += QString::fromUtf8(texto) + kQuebra; };
    if (inteiro(trecho(chave, 1, 2)) != codigoUf)
        anota("   Estado inválido");
    // Month and year are compared as two-character text, zeros included: an issue in March of year
    // 24 needs "24" at positions 3-4 and "03" at 5-6.
    if (trecho(chave, 5, 2) != emissao.toString(QStringLiteral("MM")))
        anota("   Mês Inválido");
    if (trecho(chave, 3, 2) != emissao.toString(QStringLiteral("yy")))
        anota("   Ano Inválido");
    // The key holds 14 characters for the issuer, so a shorter documento is padded on the left: an
    // 11-digit one gains three zeros before the comparison.
    const QString emitente = trecho(chave, 7, 14);
    // Invoices the tax authority issues carry its registration, not the producer's.
    if (emitente != documento.rightJustified(14, QLatin1Char('0')) && !documento2.isEmpty() &&
        emitente != documento2 && !serieDoFisco(chave))
        anota("   CNPJ/CPF inválido");
    if (inteiro(trecho(chave, 21, 2)) != modelo)
        anota("   Modelo inválido");
    if (inteiro(trecho(chave, 23, 3)) != serie)
        anota("   Série inválida");
    // Comparing as numbers ignores the key's leading zeros: "000000123" equals 123. Nine digits
    // fit in an int.
    if (inteiro(trecho(chave, 26, 9)) != numero)
        anota("   Número inválido");

    if (!problemas.isEmpty())
        mensagens = QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") +
                    kQuebra + problemas + QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}

bool SituacaoTributariaMonofasica(const QString& codigoSituacaoTributaria)
{
    if (codigoSituacaoTributaria.size() < 3)
        return false;
    bool ok = false;
    // Only the last two characters count at this stage, so "102" and "002" both give 2. Text that
    // is not a number becomes 0, which is not among the accepted endings, so it gives false
    // instead of raising.
    int final = codigoSituacaoTributaria.right(2).toInt(&ok);
    if (!ok)
        final = 0;
    if (final != 2 && final != 15 && final != 53 && final != 61)
        return false;
    // The ending only filters out codes cheaply; the table has the final word, and a null flag
    // there counts as not set.
    auto q = consulta(QStringLiteral(R"(SELECT st.codigo_situacao_tributaria
  FROM TARVO_FIS.situacao_tributaria st
 WHERE st.codigo_situacao_tributaria = :codigo_situacao_tributaria
   AND nvl(st.tributacao_monofasica,0) = 1)"));
    q->ParamByName(QStringLiteral("codigo_situacao_tributaria"))->AsString = codigoSituacaoTributaria;
    q->Open();
    return !q->IsEmpty();
}

int ProdutoTributacaoMonofasica(const QString& tipo, double sequencialProduto)
{
    auto q = consulta(QStringLiteral(
        "SELECT TARVO_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.produto_tributacao_monofasica(:sequencial_produto, "
        ":tipo) "
        "resultado FROM DUAL"));
    q->ParamByName(QStringLiteral("sequencial_produto"))->AsFloat = sequencialProduto;
    q->ParamByName(QStringLiteral("tipo"))->AsString = tipo;
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsInteger();
}

QString RetornaUnidadeTributavel(double sequencialProduto)
{
    // The unit belongs to the product's fiscal classification, so a product without one yields no
    // row and an empty string.
    auto q = consulta(QStringLiteral(R"(SELECT cf.unidade_tributavel
  FROM TARVO_VEN.produto p
  JOIN TARVO_FIS.classificacao_fiscal cf ON cf.id_classificacao_fiscal = p.id_classificacao_fiscal
 WHERE p.sequencial_produto = :sequencial_produto)"));
    q->ParamByName(QStringLiteral("sequencial_produto"))->AsFloat = sequencialProduto;
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

int SomaIpiBaseCalculoIcms(const QString& codigoProduto, double sequencialCategoriaPedido,
                           double codigoCliente)
{
    // The package function takes the product's sequential number, while callers have its code. An
    // unknown code returns 0 without calling the function.
    auto produto = consulta(QStringLiteral(
        "SELECT sequencial_produto FROM TARVO_VEN.produto WHERE codigo_produto = :codigo_produto"));
    produto->ParamByName(QStringLiteral("codigo_produto"))->AsString = codigoProduto;
    produto->Open();
    if (produto->IsEmpty())
        return 0;
    auto q = consulta(QStringLiteral(
        "SELECT TARVO_MAT.PKG_ITEM_NOTA_SERVICO.soma_ipi_base_calculo_icms(:sequencial_categoria_pedido, "
        ":codigo_cliente, :sequencial_produto) resultado FROM DUAL"));
    q->ParamByName(QStringLiteral("sequencial_categoria_pedido"))->AsFloat = sequencialCategoriaPedido;
    q->ParamByName(QStringLiteral("codigo_cliente"))->AsFloat = codigoCliente;
    q->ParamByName(QStringLiteral("sequencial_produto"))->AsFloat = produto->Fields(0)->AsFloat();
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsInteger();
}

QVariant BuscaOperacaoStDief(const QString& tiposNatureza, double codigoNatureza, double valorImposto)
{
    // The list is code, but its values are bound one by one all the same.
    static const QRegularExpression lista(QStringLiteral("^\\s*'[^']*'(\\s*,\\s*'[^']*')*\\s*$"));
    // The whole text must be quoted values separated by commas: "'E','S'" passes, while "E,S" and
    // an empty text raise before any SQL is built.
    if (!lista.match(tiposNatureza).hasMatch())
        throw platform::Exception(
            QStringLiteral("Lista de tipos de natureza inválida: %1").arg(tiposNatureza));
    static const QRegularExpression valor(QStringLiteral("'([^']*)'"));
    // The two lists grow in step: "'E','S'" gives the types E and S and the markers :p_tipo1 and
    // :p_tipo2. Numbering starts at 1 because the type is appended before the size is read.
    QStringList marcadores;
    QStringList tipos;
    for (auto it = valor.globalMatch(tiposNatureza); it.hasNext();) {
        tipos << it.next().captured(1);
        marcadores << QStringLiteral(":p_tipo%1").arg(tipos.size());
    }
    // A tax value of exactly 0 selects operacao_st_dief_sem; other values select operacao_st_dief.
    // Only generated marker names are joined into the SQL.
    auto q = consulta(
        QStringLiteral(" SELECT decode(:p_valorImposto, 0, o.operacao_st_dief_sem, o.operacao_st_dief) "
                       "operacao_st_dief FROM TARVO_mat.natureza_operacao o WHERE o.tipo_natureza in (") +
        marcadores.join(QLatin1Char(',')) + QLatin1Char(')') +
        QStringLiteral(" AND o.codigo_natureza_operacao = :p_codigo_natureza"));
    q->ParamByName(QStringLiteral("p_valorImposto"))->AsFloat = valorImposto;
    q->ParamByName(QStringLiteral("p_codigo_natureza"))->AsFloat = codigoNatureza;
    // The index is shifted by one to match the marker names.
    for (int i = 0; i < tipos.size(); ++i)
        q->ParamByName(QStringLiteral("p_tipo%1").arg(i + 1))->AsString = tipos.at(i);
    q->Open();
    if (q->IsEmpty())
        return QVariant();
    return q->Fields(0)->Value();
}
