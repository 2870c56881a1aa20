/*
 * Reads the invoice on which Q_NF stands into a DadosNFe and has MontaBlocoNFe turn it into text.
 * PreparaTipo must run first: it loads the three statements that depend on the kind and sets
 * m_tipo, which also decides which parts are read. The other four statements are fixed in the
 * constructor. Detail queries are opened with the invoice's keys, copied into memory and closed
 * again, while Q_NF stays on its row so that a caller can loop over it.
 */
#include "entry_invoices/TF_NFe.h"

#include "edoc/ConsultasNFe.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"

TF_NFe::TF_NFe(QWidget* owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_NFe"));
    SetCaption(QStringLiteral(" Nota Fiscal Eletrônica"));
    Q_NF = NovaConsulta("Q_NF");
    Q_NFItem = NovaConsulta("Q_NFItem");
    Q_NF_Referenciadas = NovaConsulta("Q_NF_Referenciadas");
    Q_infCpl = NovaConsulta("Q_infCpl");
    Q_TotalNFP = NovaConsulta("Q_TotalNFP");
    Q_NPR = NovaConsulta("Q_NPR");
    Q_Titulo = NovaConsulta("Q_Titulo");
    Q_infCpl->SQL = SqlInfCplNFe();
    Q_TotalNFP->SQL = SqlTotalNFP();
    Q_NPR->SQL = SqlNPR();
    Q_Titulo->SQL = SqlTituloNFe();
    CriaComponentesGeracao();
}

void TF_NFe::PreparaTipo(const QString& tpnf)
{
    // Fetched before anything is assigned: an unknown kind raises here and leaves m_tipo and the
    // three statements as they were.
    const ConsultasTipoNFe consultas = ConsultasNFe(tpnf);
    m_tipo = tpnf;
    Q_NF->SQL = consultas.cabecalho;
    Q_NFItem->SQL = consultas.itens;
    Q_NF_Referenciadas->SQL = consultas.referenciadas;
}

LinhaNFe LinhaAtual(const db::Query& consulta)
{
    LinhaNFe linha;
    for (int i = 0; i < consulta.FieldCount(); ++i) {
        const db::Field* campo = consulta.Fields(i);
        linha.Define(campo->FieldName(), campo->Value);
    }
    return linha;
}

namespace {

QVector<LinhaNFe> Linhas(db::Query& consulta)
{
    QVector<LinhaNFe> linhas;
    // Walks the whole result and leaves the cursor at the end; an empty result gives an empty
    // vector.
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        linhas << LinhaAtual(consulta);
    return linhas;
}

QVariant Campo(const db::Query& consulta, const QString& nome)
{
    return consulta.FieldByName(nome)->Value;
}

// Reopens a query with new parameter values. A name the statement does not have is skipped, so one
// call serves statements that differ by kind. The caller closes the query.
void Abre(db::Query& consulta, std::initializer_list<std::pair<const char*, QVariant>> parametros)
{
    consulta.Close();
    for (const auto& [nome, valor] : parametros)
        if (db::Param* p = consulta.FindParam(QLatin1String(nome)))
            p->Value = valor;
    consulta.Open();
}

} // namespace

// The remarks that follow infCpl: the remark rules of the kind, and for livestock entries the
// producer-invoice total and the promissory-note breakdown of the settlement.
QString TF_NFe::ObservacoesNota()
{
    const QVariant nota = Campo(*Q_NF, QStringLiteral("SEQUENCIAL_NOTA"));
    QString observacoes;
    // For a kind outside this list the remarks start empty.
    if (m_tipo == u"F" || m_tipo == u"A" || m_tipo == u"DE" || m_tipo == u"FE" || m_tipo == u"DS") {
        Abre(*Q_infCpl, {{"SEQUENCIAL_NOTA", nota},
                         {"CODIGO_EMPRESA", Campo(*Q_NF, QStringLiteral("CODIGO_EMPRESA"))},
                         {"TIPO", m_tipo}});
        // The blank after each remark keeps the next text from running into it.
        for (Q_infCpl->First(); !Q_infCpl->Eof(); Q_infCpl->Next())
            observacoes += Q_infCpl->FieldByName(QStringLiteral("OBSERVACAO"))->AsString + u' ';
        Q_infCpl->Close();
    }
    if (m_tipo == u"FE") {
        Abre(*Q_TotalNFP, {{"SEQUENCIAL_NOTA", nota},
                           {"ID_PROPRIEDADE_RURAL", Campo(*Q_NF, QStringLiteral("ID_PROPRIEDADE_RURAL"))},
                           {"ID_ORDEM_COMPRA_GADO", Campo(*Q_NF, QStringLiteral("ID_ORDEM_COMPRA_GADO"))}});
        if (!Q_TotalNFP->IsEmpty())
            observacoes += Q_TotalNFP->FieldByName(QStringLiteral("NFP_VALOR_TOTAL"))->AsString;
        Q_TotalNFP->Close();
        Abre(*Q_NPR, {{"ID_ACERTO", Campo(*Q_NF, QStringLiteral("ID_ACERTO"))}});
        // The heading is added only when there are notes to list under it.
        if (!Q_NPR->IsEmpty()) {
            observacoes += QStringLiteral(" Desdobramento da(s) NPR(s).:");
            for (Q_NPR->First(); !Q_NPR->Eof(); Q_NPR->Next())
                observacoes += Q_NPR->FieldByName(QStringLiteral("NPR"))->AsString;
        }
        Q_NPR->Close();
    }
    return observacoes.left(TamanhoObservacoesNFe);
}

DadosNFe TF_NFe::DadosNotaAtual()
{
    DadosNFe dados;
    dados.cabecalho = LinhaAtual(*Q_NF);
    const QVariant nota = dados.cabecalho.Valor(QStringLiteral("SEQUENCIAL_NOTA"));
    dados.observacoes = ObservacoesNota();

    Abre(*Q_NFItem, {{"SEQUENCIAL_NOTA", nota}});
    dados.itens = Linhas(*Q_NFItem);
    Q_NFItem->Close();

    if (m_tipo == u"A" || m_tipo == u"DE" || m_tipo == u"DS") {
        Abre(*Q_NF_Referenciadas, {{"SEQUENCIAL_NOTA", nota}});
        dados.referenciadas = Linhas(*Q_NF_Referenciadas);
        Q_NF_Referenciadas->Close();
        // The sentence that introduces the referenced documents in the remarks.
        QString frase;
        // The first referenced document alone decides the sentence; first() may not be called on
        // an empty vector, hence the test. For kind "A" a first TIPO of "D" gives the return
        // sentence and "C" the complementary one.
        const QString primeiroTipo =
            dados.referenciadas.isEmpty() ? QString() : dados.referenciadas.first().Texto(QStringLiteral("TIPO"));
        if (m_tipo == u"DS" && !dados.referenciadas.isEmpty())
            frase = QStringLiteral("Entrada devolução referente a:");
        else if (m_tipo == u"A" && primeiroTipo == u"D")
            frase = QStringLiteral("Saída devolução referente a:");
        else if ((m_tipo == u"A" || m_tipo == u"DE") && primeiroTipo == u"C")
            frase = QStringLiteral("Nota Complementar referente a:");
        if (m_tipo == u"DS" || m_tipo == u"A")
            for (const LinhaNFe& ref : dados.referenciadas)
                frase += ref.Texto(QStringLiteral("observacao"));
        // Cut a second time because the joined text can pass the limit even though ObservacoesNota
        // has already cut its part. Trimming leaves one blank at the join: "abc " and " def" give
        // "abc def".
        dados.observacoes =
            (dados.observacoes.trimmed() + u' ' + frase.trimmed()).left(TamanhoObservacoesNFe);
    }

    if (m_tipo == u"F" || m_tipo == u"A") {
        // The duplicates are looked up by the nNF of the row, not by the number passed to
        // BlocoNFe, which can differ from it.
        Abre(*Q_Titulo, {{"NFAT", Campo(*Q_NF, QStringLiteral("nNF"))}, {"SEQUENCIAL_NOTA", nota}});
        dados.duplicatas = Linhas(*Q_Titulo);
        Q_Titulo->Close();
    }
    return dados;
}

QString TF_NFe::BlocoNFe(qint64 numero)
{
    return MontaBlocoNFe(m_tipo, numero, DadosNotaAtual());
}
