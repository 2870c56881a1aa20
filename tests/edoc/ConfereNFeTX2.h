#pragma once
// What every NF-e text the tests compare must hold before it is worth comparing: the fields the
// authority requires, filled; a key that agrees with the header; totals that add up, and a
// collection whose instalments add up to the note.
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tx2 {

// The header's fields (up to the first part or collection), by name.
inline QMap<QString, QString> CamposCabecalho(const QStringList& texto)
{
    QMap<QString, QString> campos;
    for (const QString& linha : texto) {
        if (linha.startsWith(QLatin1String("INCLUIRPARTE")) || linha == QLatin1String("INCLUIRCOBRANCA"))
            break;
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (igual > 0)
            campos.insert(linha.left(igual), linha.mid(igual + 1));
    }
    return campos;
}

// The values of a field wherever it stands, in order.
inline QStringList Valores(const QStringList& texto, const QString& campo)
{
    QStringList valores;
    for (const QString& linha : texto)
        if (linha.startsWith(campo + QLatin1Char('=')))
            valores << linha.mid(campo.size() + 1);
    return valores;
}

// The lines of these fields, field by field in the order given.
inline QStringList Linhas(const QStringList& texto, std::initializer_list<const char*> campos)
{
    QStringList linhas;
    for (const char* campo : campos)
        for (const QString& valor : Valores(texto, QLatin1String(campo)))
            linhas << QLatin1String(campo) + QLatin1Char('=') + valor;
    return linhas;
}

inline qint64 Centavos(const QString& valor)
{
    return qRound64(valor.toDouble() * 100);
}

inline int DigitoChave(const QString& chave43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

inline void ConfereNFe(const QStringList& texto)
{
    const QMap<QString, QString> c = CamposCabecalho(texto);
    for (const char* campo :
         {"versao_A02",     "cUF_B02",     "cNF_B03",   "natOp_B04",   "mod_B06",       "serie_B07",
          "nNF_B08",        "dhEmi_B09",   "tpNF_B11",  "idDest_B11a", "cMunFG_B12",    "tpImp_B21",
          "tpEmis_B22",     "cDV_B23",     "tpAmb_B24", "finNFe_B25",  "indFinal_B25a", "indPres_B25b",
          "procEmi_B26",    "verProc_B27", "xNome_C03", "xLgr_C06",    "nro_C07",       "xBairro_C09",
          "cMun_C10",       "xMun_C11",    "UF_C12",    "IE_C17",      "CRT_C21",       "xNome_E04",
          "indIEDest_E16a", "xLgr_E06",    "nro_E07",   "xBairro_E09", "cMun_E10",      "xMun_E11",
          "UF_E12",         "vBC_W03",     "vICMS_W04", "vBCST_W05",   "vST_W06",       "vProd_W07",
          "vFrete_W08",     "vSeg_W09",    "vDesc_W10", "vII_W11",     "vIPI_W12",      "vPIS_W13",
          "vCOFINS_W14",    "vOutro_W15",  "vNF_W16",   "modFrete_X02"}) {
        SCOPED_TRACE(campo);
        EXPECT_FALSE(c.value(QLatin1String(campo)).trimmed().isEmpty());
    }
    EXPECT_NE(c.contains(QStringLiteral("CNPJ_C02")), c.contains(QStringLiteral("CPF_C02a")));
    EXPECT_TRUE(!c.value(QStringLiteral("CNPJ_E02")).isEmpty() ||
                !c.value(QStringLiteral("CPF_E03")).isEmpty() ||
                c.contains(QStringLiteral("idEstrangeiro_E03a")));

    // The key names the note: state, model, series, number, emission form, code and check digit.
    const QString chave = c.value(QStringLiteral("ID_A03")).mid(3);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.left(2), c.value(QStringLiteral("cUF_B02")));
    EXPECT_EQ(chave.mid(20, 2), c.value(QStringLiteral("mod_B06")));
    EXPECT_EQ(chave.mid(22, 3).toInt(), c.value(QStringLiteral("serie_B07")).toInt());
    EXPECT_EQ(chave.mid(25, 9).toLongLong(), c.value(QStringLiteral("nNF_B08")).toLongLong());
    EXPECT_EQ(chave.mid(34, 1), c.value(QStringLiteral("tpEmis_B22")));
    EXPECT_EQ(chave.mid(35, 8), c.value(QStringLiteral("cNF_B03")));
    EXPECT_EQ(chave.mid(43, 1), c.value(QStringLiteral("cDV_B23")));
    EXPECT_EQ(DigitoChave(chave.left(43)), chave.mid(43, 1).toInt());
    EXPECT_EQ(chave.mid(2, 4), c.value(QStringLiteral("dhEmi_B09")).mid(2, 2) +
                                   c.value(QStringLiteral("dhEmi_B09")).mid(5, 2));

    // The note's total from its parts.
    const auto v = [&c](const char* campo) { return Centavos(c.value(QLatin1String(campo))); };
    EXPECT_EQ(v("vNF_W16"), v("vProd_W07") - v("vDesc_W10") - v("vICMSDeson_W04a") + v("vST_W06") +
                                v("vFrete_W08") + v("vSeg_W09") + v("vOutro_W15") + v("vII_W11") +
                                v("vIPI_W12"));

    // The invoice, and its instalments, add up to the note.
    const QStringList liquido = Valores(texto, QStringLiteral("vLiq_Y06"));
    if (!liquido.isEmpty()) {
        EXPECT_EQ(Centavos(liquido.first()), v("vNF_W16"));
        EXPECT_EQ(Centavos(Valores(texto, QStringLiteral("vOrig_Y04")).value(0)) -
                      Centavos(Valores(texto, QStringLiteral("vDesc_Y05")).value(0)),
                  Centavos(liquido.first()));
        qint64 parcelas = 0;
        for (const QString& d : Valores(texto, QStringLiteral("vDup_Y10")))
            parcelas += Centavos(d);
        EXPECT_EQ(parcelas, Centavos(liquido.first()));
    }
}

} // namespace tx2
