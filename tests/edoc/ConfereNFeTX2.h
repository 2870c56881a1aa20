#pragma once
// What every NF-e text the tests compare must hold before it is worth comparing: the fields the
// authority requires, filled; a key that agrees with the header; totals that add up, items whose
// totals add up to the header's, a collection whose instalments and payments that add up to the
// note.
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
        if (linha.startsWith(QLatin1String("INCLUIRPARTE")) || linha == QLatin1String("INCLUIRCOBRANCA") ||
            linha == QLatin1String("INCLUIRITEM"))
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

// The lines of each block that `abre` opens and `fecha` closes ("INCLUIRITEM" ... "SALVARITEM",
// "INCLUIRPARTE=YA" ... "SALVARPARTE=YA"), in order.
inline QList<QStringList> Blocos(const QStringList& texto, const QString& abre, const QString& fecha)
{
    QList<QStringList> blocos;
    bool dentro = false;
    for (const QString& linha : texto) {
        if (linha == abre) {
            blocos.append(QStringList());
            dentro = true;
        } else if (linha == fecha) {
            dentro = false;
        } else if (dentro) {
            blocos.last() << linha;
        }
    }
    return blocos;
}

// A block's own fields (outside its parts), by name compared without case.
inline QMap<QString, QString> CamposProprios(const QStringList& bloco)
{
    QMap<QString, QString> campos;
    int nivel = 0;
    for (const QString& linha : bloco) {
        if (linha.startsWith(QLatin1String("INCLUIRPARTE=")))
            ++nivel;
        else if (linha.startsWith(QLatin1String("SALVARPARTE=")))
            --nivel;
        else if (nivel == 0 && linha.indexOf(QLatin1Char('=')) > 0)
            campos.insert(linha.left(linha.indexOf(QLatin1Char('='))).toLower(),
                          linha.mid(linha.indexOf(QLatin1Char('=')) + 1));
    }
    return campos;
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

    // Each item: its required fields, its product of quantity and unit price, a situation for
    // ICMS (CST or the Simples Nacional's CSOSN), PIS and COFINS; and an import declaration with
    // its required fields and additions.
    const QList<QStringList> itens = Blocos(texto, QStringLiteral("INCLUIRITEM"), QStringLiteral("SALVARITEM"));
    EXPECT_FALSE(itens.isEmpty());
    QMap<QString, qint64> somas;
    for (qsizetype n = 0; n < itens.size(); ++n) {
        const QMap<QString, QString> i = CamposProprios(itens.at(n));
        SCOPED_TRACE(QStringLiteral("item %1").arg(n + 1).toStdString());
        EXPECT_EQ(i.value(QStringLiteral("nitem_h02")), QString::number(n + 1));
        for (const char* campo : {"cProd_I02", "xProd_I04", "NCM_I05", "CFOP_I08", "uCom_I09", "qCom_I10",
                                  "vUnCom_I10a", "vProd_I11", "uTrib_I13", "qTrib_I14", "vUnTrib_I14a",
                                  "indTot_I17b", "orig_N11", "CST_Q06", "CST_S06"}) {
            SCOPED_TRACE(campo);
            EXPECT_FALSE(i.value(QString::fromLatin1(campo).toLower()).trimmed().isEmpty());
        }
        EXPECT_TRUE(i.contains(QStringLiteral("cean_i03")) && i.contains(QStringLiteral("ceantrib_i12")));
        EXPECT_NE(i.contains(QStringLiteral("cst_n12")), i.contains(QStringLiteral("csosn_n12a")));
        const double quantidade = i.value(QStringLiteral("qcom_i10")).toDouble();
        if (quantidade != 0) {
            EXPECT_LE(qAbs(qRound64(quantidade * i.value(QStringLiteral("vuncom_i10a")).toDouble() * 100) -
                           Centavos(i.value(QStringLiteral("vprod_i11")))),
                      1);
        }
        for (const char* campo : {"vProd_I11", "vDesc_I17", "vFrete_I15", "vSeg_I16", "vOutro_I17a", "vBC_N15",
                                  "vICMS_N17", "vBCST_N21", "vICMSST_N23", "vIPI_O14", "vPIS_Q09", "vcofins_S11"})
            somas[QString::fromLatin1(campo)] += Centavos(i.value(QString::fromLatin1(campo).toLower()));
        const QList<QStringList> di = Blocos(itens.at(n), QStringLiteral("INCLUIRPARTE=DI"),
                                             QStringLiteral("SALVARPARTE=DI"));
        for (const QStringList& declaracao : di) {
            const QMap<QString, QString> d = CamposProprios(declaracao);
            for (const char* campo : {"nDI_I19", "dDI_I20", "xLocDesemb_I21", "UFDesemb_I22", "dDesemb_I23",
                                      "tpViaTransp_I23a", "tpIntermedio_I23c", "cExportador_I24"}) {
                SCOPED_TRACE(campo);
                EXPECT_FALSE(d.value(QString::fromLatin1(campo).toLower()).trimmed().isEmpty());
            }
            const QList<QStringList> adicoes =
                Blocos(declaracao, QStringLiteral("INCLUIRPARTE=ADI"), QStringLiteral("SALVARPARTE=ADI"));
            EXPECT_FALSE(adicoes.isEmpty());
            for (const QStringList& adicao : adicoes)
                for (const char* campo : {"nAdicao_I26", "nSeqAdic_I27", "cFabricante_I28"})
                    EXPECT_FALSE(CamposProprios(adicao).value(QString::fromLatin1(campo).toLower()).isEmpty());
        }
    }
    const struct
    {
        const char* item;
        const char* total;
    } totais[] = {{"vProd_I11", "vProd_W07"}, {"vDesc_I17", "vDesc_W10"},   {"vFrete_I15", "vFrete_W08"},
                  {"vSeg_I16", "vSeg_W09"},   {"vOutro_I17a", "vOutro_W15"}, {"vBC_N15", "vBC_W03"},
                  {"vICMS_N17", "vICMS_W04"}, {"vBCST_N21", "vBCST_W05"},  {"vICMSST_N23", "vST_W06"},
                  {"vIPI_O14", "vIPI_W12"},   {"vPIS_Q09", "vPIS_W13"},     {"vcofins_S11", "vCOFINS_W14"}};
    for (const auto& t : totais) {
        SCOPED_TRACE(t.total);
        EXPECT_EQ(somas.value(QString::fromLatin1(t.item)), v(t.total));
    }

    // The payments: each with its code and value, a description for "99" (other), and all adding
    // up to the note, or all nothing for a note without payment ("90").
    const QList<QStringList> pagamentos =
        Blocos(texto, QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("SALVARPARTE=YA"));
    ASSERT_FALSE(pagamentos.isEmpty());
    qint64 pago = 0;
    bool semPagamento = true;
    for (const QStringList& pagamento : pagamentos) {
        const QMap<QString, QString> p = CamposProprios(pagamento);
        const QString codigo = p.value(QStringLiteral("tpag_ya02"));
        EXPECT_FALSE(codigo.isEmpty());
        EXPECT_FALSE(p.value(QStringLiteral("vpag_ya03")).isEmpty());
        if (codigo == QLatin1String("99")) {
            EXPECT_FALSE(p.value(QStringLiteral("xpag_ya02a")).trimmed().isEmpty());
        }
        semPagamento = semPagamento && codigo == QLatin1String("90");
        pago += Centavos(p.value(QStringLiteral("vpag_ya03")));
    }
    EXPECT_EQ(pago, semPagamento ? 0 : v("vNF_W16"));
    EXPECT_EQ(texto.last(), QStringLiteral("SALVAR"));
}

} // namespace tx2
