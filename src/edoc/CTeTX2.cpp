// The checks before a CT-e goes into a lot, the lot wrapper and the stored copy of the text.
#include "edoc/CTeTX2.h"
#include "edoc/TextoTX2.h"
#include "framework/RotinasBanco.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

#include <QColor>

namespace edoc {

bool validarUF(const QString& uf)
{
    if (uf.isEmpty())
        return true;
    // Two letters a state: a code is valid only where it starts a pair, never across two; a
    // single letter is found in the list too, but is no state.
    static const QString estados = QStringLiteral("SPMGRJRSSCPRESDFMTMSGOTOBASEALPBPEMARNCEPIPAAMAPFNACRRRO");
    return uf.length() == 2 && estados.indexOf(uf.toUpper()) % 2 == 0;
}

namespace {

bool vazio(const QVariantMap& linha, const char* coluna)
{
    const QVariant valor = linha.value(QString::fromLatin1(coluna));
    return valor.isNull() || valor.toString().trimmed().isEmpty();
}

const char* const kBase = ".O campo Base de Cálculo ICMS deverá ser preenchido.";
const char* const kAliquota = ".O campo Alíquota ICMS deverá ser preenchido.";
const char* const kValor = ".O campo Valor Imposto ICMS deverá ser preenchido.";

// The filled columns of each ICMS group and the message of each empty one.
struct CampoIcms
{
    const char* grupo; // the group's CST column
    const char* coluna;
    const char* mensagem;
};
const CampoIcms kCamposIcms[] = {
    {"cst_609", "vBC_610", kBase},          {"cst_609", "pICMS_611", kAliquota},
    {"cst_609", "vICMS_612", kValor},       {"cst_613", "pRedBC_614", ".O campo Alíquota Redução ICMS deverá ser preenchido."},
    {"cst_613", "vBC_615", kBase},          {"cst_613", "pICMS_616", kAliquota},
    {"cst_613", "vICMS_617", kValor},       {"cst_619", "vBCSTRet_620", kBase},
    {"cst_619", "pICMSSTRet_622", kAliquota}, {"cst_619", "vICMSSTRet_621", kValor},
};

} // namespace

QStringList falhasIcmsCTe(const QVariantMap& cabecalho)
{
    QStringList falhas;
    for (const CampoIcms& c : kCamposIcms) {
        if (vazio(cabecalho, c.grupo))
            continue;
        // A reduction of 0.00 is no reduction: CST 20 needs one.
        const bool falta = vazio(cabecalho, c.coluna) ||
                           (qstrcmp(c.coluna, "pRedBC_614") == 0 &&
                            cabecalho.value(QString::fromLatin1(c.coluna)).toString().trimmed() == QStringLiteral("0.00"));
        if (falta)
            falhas << QString::fromUtf8(c.mensagem);
    }
    return falhas;
}

bool validarTagsCTe(const QString& identificacao, int idCte, const QVariantMap& cabecalho, const LogNFe& log)
{
    QStringList falhas;
    db::Query veiculos;
    veiculos.SQL = sqlTagsCTeVeiculos();
    veiculos.ParamByName(QStringLiteral("ID_CTE"))->AsFloat = idCte;
    veiculos.Open();
    if (veiculos.Eof())
        log(QStringLiteral("ERRO CTE: ") + identificacao + QString::fromUtf8(". É necessário informar um veículo."),
            Qt::black);
    for (; !veiculos.Eof(); veiculos.Next()) {
        const QString placa = veiculos.FieldByName(QStringLiteral("placa_331"))->AsString();
        if (veiculos.FieldByName(QStringLiteral("capKG_336"))->AsString().length() > 6)
            falhas << QStringLiteral(".O campo Capacidade (KG) do Veículo ") + placa +
                          QStringLiteral(" ultrapassou 6 caracteres.");
        if (!validarUF(veiculos.FieldByName(QStringLiteral("uf_342"))->AsString()))
            falhas << QString::fromUtf8(".O campo UF Placa do Veículo ") + placa + QString::fromUtf8(" está incorreto.");
        if (!validarUF(veiculos.FieldByName(QStringLiteral("UF_349"))->AsString()))
            falhas << QString::fromUtf8(".O campo UF do Proprietário do Veículo ") + placa +
                          QString::fromUtf8(" está incorreto.");
    }
    veiculos.Close();
    falhas << falhasIcmsCTe(cabecalho);
    if (falhas.isEmpty())
        return true;
    log(QString(), Qt::red);
    for (const QString& falha : falhas)
        log(QStringLiteral("ERRO TAG CTe ") + identificacao + falha, Qt::red);
    return false;
}

bool gravarTX2CTe(const TCTe& cte)
{
    try {
        db::Query atualiza;
        atualiza.SQL = QStringLiteral("update tarvo_fis.cte set arquivo_tx2 = :tx2 where id_cte = :id_cte");
        atualiza.ParamByName(QStringLiteral("tx2"))->AsString = textoTX2(cte.CTe);
        atualiza.ParamByName(QStringLiteral("id_cte"))->AsFloat = cte.id_cte;
        atualiza.ExecSQL();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

qint64 gerarLoteCTe(QStringList& lote, const QList<TCTe>& ctes, const QString& versaoCteModal)
{
    qint64 numero = 0;
    if (versaoCteModal != QStringLiteral("4.00")) {
        numero = qRound64(ProximoSequencial(QStringLiteral("tarvo_fis.sq_cte_numero_lote")));
        lote << QStringLiteral("incluirenviCTe") << QStringLiteral("idLote=") + QString::number(numero)
             << QStringLiteral("versao=") + versaoCteModal << QStringLiteral("salvarenviCTe");
    }
    lote << QStringLiteral("Formato=tx2");
    for (const TCTe& cte : ctes)
        lote << cte.CTe;
    return numero;
}

} // namespace edoc
