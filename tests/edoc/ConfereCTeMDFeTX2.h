#pragma once
// What every CT-e and MDF-e text the tests compare must hold, beside the NF-e checker: the
// header's required fields filled, a key that agrees with the header and has its check digit, an
// emission time with its UTC offset where the layout asks for one, and for a manifest the
// documents it lists in its unloading municipalities against the counts it declares and each
// freight payment's responsible. A text holding only a header, or only a manifest's sections, is
// checked for what it holds.
#include "ConfereNFeTX2.h"

#include <QRegularExpression>

namespace tx2 {

// A document's 44-digit key with its check digit.
inline void ConfereChaveDocumento(const QString& chave)
{
    SCOPED_TRACE(chave.toStdString());
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(DigitoChave(chave.left(43)), chave.mid(43, 1).toInt());
}

// The header's key against the header: state, month of issue, issuer, model, series, number,
// emission form, code and check digit, each under its own field name.
struct CamposChave
{
    const char* id;
    const char* uf;
    const char* emissao;
    const char* emitente;
    const char* modelo;
    const char* serie;
    const char* numero;
    const char* forma;
    const char* codigo;
    const char* digito;
};

inline void ConfereChave(const QMap<QString, QString>& c, const CamposChave& n, int prefixo)
{
    const QString chave = c.value(QLatin1String(n.id)).mid(prefixo);
    ConfereChaveDocumento(chave);
    if (chave.size() != 44)
        return;
    auto campo = [&c](const char* nome) { return c.value(QLatin1String(nome)); };
    EXPECT_EQ(chave.left(2), campo(n.uf));
    EXPECT_EQ(chave.mid(2, 4), campo(n.emissao).mid(2, 2) + campo(n.emissao).mid(5, 2));
    EXPECT_EQ(chave.mid(6, 14), campo(n.emitente));
    EXPECT_EQ(chave.mid(20, 2), campo(n.modelo));
    EXPECT_EQ(chave.mid(22, 3).toInt(), campo(n.serie).toInt());
    EXPECT_EQ(chave.mid(25, 9).toLongLong(), campo(n.numero).toLongLong());
    EXPECT_EQ(chave.mid(34, 1), campo(n.forma));
    EXPECT_EQ(chave.mid(35, 8), campo(n.codigo));
    EXPECT_EQ(chave.mid(43, 1), campo(n.digito));
}

inline void ConfereCamposPreenchidos(const QMap<QString, QString>& c, std::initializer_list<const char*> campos)
{
    for (const char* campo : campos) {
        SCOPED_TRACE(campo);
        EXPECT_FALSE(c.value(QLatin1String(campo)).trimmed().isEmpty());
    }
}

inline bool ComFuso(const QString& dataHora)
{
    static const QRegularExpression formato(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[-+]\\d\\d:\\d\\d$"));
    return formato.match(dataHora).hasMatch();
}

// One CT-e's text ("incluirCTe" ... "salvarCTe"); a lot's opening lines alone hold no CT-e.
inline void ConfereCTe(const QStringList& texto)
{
    const QList<QStringList> ctes = Blocos(texto, QStringLiteral("incluirCTe"), QStringLiteral("salvarCTe"));
    for (const QStringList& cte : ctes) {
        QMap<QString, QString> c;
        for (const QString& linha : cte)
            if (const qsizetype igual = linha.indexOf(QLatin1Char('=')); igual > 0 && !c.contains(linha.left(igual)))
                c.insert(linha.left(igual), linha.mid(igual + 1));
        SCOPED_TRACE(c.value(QStringLiteral("id_3")).toStdString());
        ConfereCamposPreenchidos(c, {"versao_2", "id_3", "cUF_5", "cCT_6", "CFOP_7", "natOp_8", "mod_10", "serie_11",
                                     "nCT_12", "dhEmi_13", "tpImp_14", "tpEmis_15", "cDV_16", "tpAmb_17", "tpCTE_18",
                                     "procEmi_19", "verProc_20", "modal_25", "tpServ_26", "cMunIni_27", "UFini_29",
                                     "cMunFim_30", "UFFim_32", "cnpj_95", "ie_96", "xNome_97"});
        ConfereChave(c,
                     {"id_3", "cUF_5", "dhEmi_13", "cnpj_95", "mod_10", "serie_11", "nCT_12", "tpEmis_15", "cCT_6",
                      "cDV_16"},
                     3);
        // The old layout "2.00" writes the local time alone.
        if (c.value(QStringLiteral("versao_2")) != QLatin1String("2.00")) {
            EXPECT_TRUE(ComFuso(c.value(QStringLiteral("dhEmi_13")))) << c.value(QStringLiteral("dhEmi_13")).toStdString();
        }
    }
}

// The documents of each kind a manifest's sections list, and the counts its header declares.
inline void ConfereMDFe(const QStringList& texto)
{
    const QList<QStringList> cabecalhos =
        Blocos(texto, QStringLiteral("incluirenviMDFe"), QStringLiteral("salvarenviMDFe"));
    // A lot holds several headers; the counts are read against the sections of a manifest alone.
    QMap<QString, QString> c;
    for (const QStringList& cabecalho : cabecalhos) {
        c.clear();
        for (const QString& linha : cabecalho)
            if (const qsizetype igual = linha.indexOf(QLatin1Char('=')); igual > 0)
                c.insert(linha.left(igual), linha.mid(igual + 1));
        SCOPED_TRACE(c.value(QStringLiteral("id_3")).toStdString());
        ConfereCamposPreenchidos(c, {"versao_2", "id_3", "cUF_5", "tpAmb_6", "tpEmit_7", "mod_8", "serie_9", "nMDF_10",
                                     "cMDF_11", "cDV_12", "modal_13", "dhEmi_14", "tpEmis_15", "procEmi_16",
                                     "verProc_17", "UFIni_18", "UFFim_19", "CNPJ_26", "IE_27", "xNome_28", "xLgr_31",
                                     "nro_32", "xBairro_34", "cMun_35", "xMun_36", "UF_38", "vCarga_73", "cUnid_74",
                                     "qCarga_75"});
        ConfereChave(c,
                     {"id_3", "cUF_5", "dhEmi_14", "CNPJ_26", "mod_8", "serie_9", "nMDF_10", "tpEmis_15", "cMDF_11",
                      "cDV_12"},
                     4);
        EXPECT_TRUE(ComFuso(c.value(QStringLiteral("dhEmi_14")))) << c.value(QStringLiteral("dhEmi_14")).toStdString();
    }
    if (cabecalhos.size() > 1)
        c.clear();

    const QList<QStringList> descargas =
        Blocos(texto, QStringLiteral("incluirinfMunDescarga"), QStringLiteral("salvarinfMunDescarga"));
    const bool secoes = texto.contains(QStringLiteral("incluirinfMunCarrega")) ||
                        texto.contains(QStringLiteral("incluirRodo")) || !descargas.isEmpty();
    if (!secoes)
        return;
    EXPECT_FALSE(descargas.isEmpty()) << "no unloading municipality";
    struct Tipo
    {
        const char* grupo;
        const char* chave; // the key field of an electronic document
        const char* quantidade;
        int listados = 0;
    } tipos[] = {{"infCTe", "chCTe_49", "qCTe_69"},
                 {"infCT", nullptr, "qCT_70"},
                 {"infNFe", "chNFe_58", "qNFe_71"},
                 {"infNF", nullptr, "qNF_72"}};
    for (const QStringList& descarga : descargas) {
        SCOPED_TRACE(descarga.value(0).toStdString());
        int documentos = 0;
        for (Tipo& t : tipos) {
            const QList<QStringList> blocos = Blocos(descarga, QStringLiteral("incluir") + QLatin1String(t.grupo),
                                                     QStringLiteral("salvar") + QLatin1String(t.grupo));
            t.listados += int(blocos.size());
            documentos += int(blocos.size());
            if (t.chave)
                for (const QStringList& bloco : blocos)
                    ConfereChaveDocumento(Valores(bloco, QLatin1String(t.chave)).value(0));
        }
        EXPECT_GT(documentos, 0) << "an unloading municipality without documents";
    }
    if (!c.isEmpty())
        for (const Tipo& t : tipos) {
            SCOPED_TRACE(t.quantidade);
            EXPECT_EQ(c.value(QLatin1String(t.quantidade)).toInt(), t.listados);
        }
    for (const QStringList& pagamento : Blocos(texto, QStringLiteral("incluirinfPag"), QStringLiteral("salvarinfPag"))) {
        const QString documento = Valores(pagamento, QStringLiteral("CNPJ_187")).value(0) +
                                  Valores(pagamento, QStringLiteral("CPF_186")).value(0) +
                                  Valores(pagamento, QStringLiteral("idEstrangeiro_188")).value(0);
        EXPECT_FALSE(documento.trimmed().isEmpty()) << "a freight payment without its responsible";
    }
    for (const QStringList& rodo : Blocos(texto, QStringLiteral("incluirRodo"), QStringLiteral("salvarRodo")))
        EXPECT_FALSE(Valores(rodo, QStringLiteral("placa_rodo_6")).value(0).isEmpty()) << "no traction vehicle";
}

} // namespace tx2
