// NF-e numbers, access keys and texts: TARVO_MAT.GERAR_NUMERO_NFE, TARVO_MAT.CHAVE_ACESSO_NFE,
// TARVO_NFE.DESCRICAO_SITUACAO_TELAS, DESCRICAO_SITUACAO, DESCRICAO_FORMA_EMISSAO, and the helpers
// TARVO.CODIGO_UF_IBGE, TARVO.COMPLETAR_IE and TARVO.SO_NUMERO.
#include "database/packages/Packages.h"
#include "database/packages/PkgApoio.h"

#include <QHash>

namespace database::packages {

using db::sqlite::Engine;
using db::sqlite::ParamMode;
using db::sqlite::Result;
using namespace apoio;

namespace {

QString soNumero(const QVariant& valor)
{
    QString digitos;
    for (const QChar c : valor.toString())
        if (c.isDigit())
            digitos += c;
    return digitos;
}

int codigoUf(const QString& uf)
{
    static const QHash<QString, int> codigos{
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
        {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
        {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
        {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    return codigos.value(uf.trimmed().toUpper(), 0);
}

// Check digit of the access key: modulo 11 with weights 2..9 from the right; 0 or 1 give 0.
int digitoChave(const QString& chave43)
{
    int soma = 0, peso = 2;
    for (int i = int(chave43.size()) - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// The 44-digit key of an entry ('EG') or outgoing ('S') invoice: state, year and month, the
// company's CNPJ, model 55, series, number, emission form, a code from the key, check digit.
QVariant chaveAcesso(Engine& engine, const QVariant& chave, const QString& tipo)
{
    const bool saida = tipo.trimmed().toUpper() == QLatin1String("S");
    const Result r =
        query(engine,
              saida ? QStringLiteral(R"(SELECT E.UF, N.DATA_EMISSAO, E.CGC, N.SERIE, N.NOTA_SAIDA,
       NVL(F.FORMA_EMISSAO, 1)
  FROM TARVO_MAT.NOTA_SAIDA N JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :K)")
                    : QStringLiteral(R"(SELECT E.UF, N.DATA_EMISSAO, E.CGC, N.SERIE, N.NOTA_ENTRADA,
       NVL(F.FORMA_EMISSAO, 1)
  FROM TARVO_MAT.NOTA_ENTRADA N JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA
  LEFT JOIN TARVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL
 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :K)"),
              {{QStringLiteral("K"), chave}});
    if (r.rowCount() == 0)
        return QVariant();
    const QVariant emissao = asDate(r.at(0, 1));
    const QDate dia = emissao.toDate();
    const QString chave43 =
        QString::number(codigoUf(r.at(0, 0).toString())).rightJustified(2, QLatin1Char('0')) +
        (dia.isValid() ? dia.toString(QStringLiteral("yyMM")) : QStringLiteral("0000")) +
        soNumero(r.at(0, 2)).right(14).rightJustified(14, QLatin1Char('0')) + QStringLiteral("55") +
        soNumero(r.at(0, 3)).right(3).rightJustified(3, QLatin1Char('0')) +
        soNumero(r.at(0, 4)).right(9).rightJustified(9, QLatin1Char('0')) +
        QString::number(r.at(0, 5).toInt() % 10) +
        QString::number(chave.toLongLong() % 100000000).rightJustified(8, QLatin1Char('0'));
    return chave43 + QString::number(digitoChave(chave43));
}

// The next NF-e number of a company: one past the highest stored, entry and outgoing invoices alike.
// GERAR_NUMERO_NFE(company [, kind [, series, species]]): a series and species count only the notes
// of that series and species; the kinds "NSP" (rural-producer note) and "NFS" (service invoice)
// without them take the company's own series of that kind. Any other kind keeps the one sequence
// of all series that entry and return notes share.
QVariant gerarNumeroNfe(Engine& engine, const QVector<QVariant>& args)
{
    const QVariant empresa = args.value(0);
    const QString tipo = args.value(1).toString().trimmed().toUpper();
    QVariant serie = args.value(2);
    QVariant especie = args.value(3);
    const bool porSerie = args.size() >= 3 || tipo == QLatin1String("NSP") || tipo == QLatin1String("NFS");
    if (!porSerie) {
        return scalar(engine, QStringLiteral(R"(SELECT NVL(MAX(NUMERO), 0) + 1 FROM (
  SELECT NOTA_ENTRADA NUMERO FROM TARVO_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :E AND ORIGEM IN ('F', 'D')
  UNION ALL SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = :E))"),
                      {{QStringLiteral("E"), empresa}});
    }
    if (args.size() < 3) {
        const Result p = query(engine, QStringLiteral(R"(SELECT SERIE_NFE_SAI_PRODUTOR_RURAL, ESPECIE_NFE_SAI_PRODUTOR_RURAL,
       SERIE_NFSE, ESPECIE_NFSE FROM TARVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E)"),
                               {{QStringLiteral("E"), empresa}});
        const int coluna = tipo == QLatin1String("NSP") ? 0 : 2;
        serie = p.rowCount() ? p.at(0, coluna) : QVariant();
        especie = p.rowCount() ? p.at(0, coluna + 1) : QVariant();
    }
    // A null species counts every species of the series.
    return scalar(engine, QStringLiteral(R"(SELECT NVL(MAX(NUMERO), 0) + 1 FROM (
  SELECT NOTA_ENTRADA NUMERO FROM TARVO_MAT.NOTA_ENTRADA
   WHERE CODIGO_EMPRESA = :E AND ORIGEM IN ('F', 'D') AND SERIE = :S AND (:P IS NULL OR UPPER(ESPECIE) = UPPER(:P))
  UNION ALL SELECT NOTA_SAIDA FROM TARVO_MAT.NOTA_SAIDA
   WHERE CODIGO_EMPRESA = :E AND SERIE = :S AND (:P IS NULL OR UPPER(ESPECIE) = UPPER(:P))))"),
                  {{QStringLiteral("E"), empresa},
                   {QStringLiteral("S"), serie.toString().trimmed()},
                   {QStringLiteral("P"), especie.toString().trimmed().isEmpty() ? QVariant() : especie}});
}

struct Situacao
{
    const char* letra;
    const char* texto;
    const char* cor;
};

// The legends of the settlement and manual-note windows: the texts they show and the colours of their rows.
const Situacao kTelas[] = {
    {"D", "* Não Emitidas", "clBlack"},
    {"A", "* Emitidas", "clBlue"},
    {"C", "* Canceladas", "277905"},
    {"R", "* Denegadas", "8388736"}, // purple: a denied note is told from a cancelled one
    {"I", "* Divergentes", "clRed"},
    {"E", "* Em Emissão", "clGreen"},
};

QString descricaoSituacao(const QString& letra)
{
    static const QHash<QString, QString> textos{{QStringLiteral("D"), QStringLiteral("Em Digitação")},
                                                {QStringLiteral("A"), QStringLiteral("Autorizada")},
                                                {QStringLiteral("C"), QStringLiteral("Cancelada")},
                                                {QStringLiteral("G"), QStringLiteral("Denegada")},
                                                {QStringLiteral("E"), QStringLiteral("Encerrada")},
                                                {QStringLiteral("R"), QStringLiteral("Denegada")},
                                                {QStringLiteral("X"), QStringLiteral("Cancelada no Acerto")},
                                                {QStringLiteral("F"), QStringLiteral("Gerada")}};
    return textos.value(letra.trimmed().toUpper(), QStringLiteral("Em Processamento"));
}

} // namespace

void RegisterFuncoesNfe(db::sqlite::PackageRegistry& registry)
{
    registry.addFunction(QStringLiteral("TARVO_MAT.GERAR_NUMERO_NFE"), 1, 4, gerarNumeroNfe);
    registry.addFunction(QStringLiteral("TARVO_MAT.CHAVE_ACESSO_NFE"), 2, 2,
                         [](Engine& engine, const QVector<QVariant>& args) {
                             return chaveAcesso(engine, args.value(0), args.value(1).toString());
                         });
    registry.addProcedure(QStringLiteral("TARVO_NFE.DESCRICAO_SITUACAO_TELAS"),
                          {ParamMode::InOut, ParamMode::Out}, [](Engine&, QVector<QVariant>& args) {
                              const QString letra = args.value(0).toString().trimmed().toUpper();
                              args.resize(2);
                              for (const Situacao& s : kTelas) {
                                  if (letra == QLatin1String(s.letra)) {
                                      args[0] = QString::fromUtf8(s.texto);
                                      args[1] = QString::fromLatin1(s.cor);
                                      return;
                                  }
                              }
                              args[0] = QStringLiteral("* Em Processamento");
                              args[1] = QStringLiteral("clBlack");
                          });
    // DESCRICAO_SITUACAO(letter, kind "NF"/"NS"/"NE"): the same words for the three kinds, but an
    // outgoing note's own "G" is a generated note (its denial is "R"), not a denied NF-e.
    registry.addFunction(
        QStringLiteral("TARVO_NFE.DESCRICAO_SITUACAO"), 1, 2,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString letra = args.value(0).toString().trimmed().toUpper();
            if (letra == QLatin1String("G") && args.value(1).toString().trimmed().toUpper() == QLatin1String("NS"))
                return QStringLiteral("Gerada");
            return descricaoSituacao(letra);
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO_NFE.DESCRICAO_FORMA_EMISSAO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            static const QHash<int, QString> formas{{1, QStringLiteral("Normal")},
                                                    {2, QStringLiteral("Contingência FS")},
                                                    {3, QStringLiteral("Contingência SCAN")},
                                                    {4, QStringLiteral("Contingência DPEC")},
                                                    {5, QStringLiteral("Contingência FS-DA")},
                                                    {6, QStringLiteral("Contingência SVC-AN")},
                                                    {7, QStringLiteral("Contingência SVC-RS")},
                                                    {9, QStringLiteral("Contingência off-line NFC-e")}};
            if (args.value(0).isNull())
                return QVariant();
            return formas.value(args.value(0).toInt(), QStringLiteral("Normal"));
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO.CODIGO_UF_IBGE"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const int codigo = codigoUf(args.value(0).toString());
            return codigo ? QVariant(codigo) : QVariant();
        },
        true);
    registry.addFunction(
        QStringLiteral("TARVO.SO_NUMERO"), 1, 1,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString digitos = soNumero(args.value(0));
            return digitos.isEmpty() ? QVariant() : QVariant(digitos);
        },
        true);
    // COMPLETAR_IE(registration, state, person type): the digits of the state registration, or
    // "ISENTO" when a natural person has none.
    registry.addFunction(
        QStringLiteral("TARVO.COMPLETAR_IE"), 1, 3,
        [](Engine&, const QVector<QVariant>& args) -> QVariant {
            const QString texto = args.value(0).toString().trimmed();
            if (texto.toUpper().startsWith(QLatin1String("ISENT")))
                return QStringLiteral("ISENTO");
            const QString digitos = soNumero(texto);
            if (digitos.isEmpty())
                return args.value(2).toString().trimmed().toUpper() == QLatin1String("F")
                           ? QVariant(QStringLiteral("ISENTO"))
                           : QVariant();
            return digitos;
        },
        true);
}

} // namespace database::packages
