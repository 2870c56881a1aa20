// The manual outgoing-invoice list on the demo database: the state filter, the colours of the
// states and the buttons each stored state allows.
#include "FakeHttpServer.h"
#include "NotaAvulsaDemo.h"

#include "edoc/TF_eDoc.h"
#include "framework/ProcedimentosImpressao.h"
#include "outgoing_invoices/TF_Nota_Faturada.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaLista : public NotaAvulsaDemo
{
protected:
    QList<int> notas()
    {
        QList<int> lidas;
        for (q().First(); !q().Eof(); q().Next())
            lidas << q().FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger();
        std::sort(lidas.begin(), lidas.end());
        return lidas;
    }
    QList<ui::CheckBox*> caixas()
    {
        TF_Nota_Avulsa& l = lista();
        return {l.CkbAbertas, l.CkbDivergentes, l.CkbEmEmissao, l.CkbEmitidas, l.CkbCanceladas, l.CkbDenegadas};
    }
    void marca(const QString& quais) // one letter per box, "PDGICR"
    {
        const QString letras = u"PDGICR"_s;
        for (int i = 0; i < 6; ++i)
            caixas()[i]->SetChecked(quais.contains(letras[i]));
        lista().B_Localiza->Click();
    }
    static QString foto(const char* nome)
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(nome));
    }
};

TEST_F(NotaAvulsaLista, TheStateBoxesChooseTheNotesOfTheCompanyAndPeriod)
{
    // The designed default: open (7007 the price complement), divergent and in issue.
    EXPECT_EQ(notas(), (QList<int>{7001, 7002, 7003, 7007}));
    const struct
    {
        const char* caixas;
        QList<int> notas;
    } casos[] = {
        {"", {}},
        {"D", {7002}}, // no stored state, one divergence row
        {"P", {7001, 7007}},
        {"I", {7004}},
        {"CR", {7005, 7006}},
        {"PDGICR", {7001, 7002, 7003, 7004, 7005, 7006, 7007}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caixas);
        marca(QString::fromLatin1(c.caixas));
        EXPECT_EQ(notas(), c.notas);
    }
    // The company's service note of company 3 never shows; a period before the notes shows none.
    lista().ADTDataInicial->SetDate(QDate::currentDate().addDays(-60));
    lista().ADTDataFinal->SetDate(QDate::currentDate().addDays(-31));
    lista().B_Localiza->Click();
    EXPECT_EQ(notas(), QList<int>{});
}

TEST_F(NotaAvulsaLista, EachStateIsDrawnInItsBoxsColourAndTheBoxesAreCaptionedByTheDatabase)
{
    TF_Nota_Avulsa& l = lista();
    EXPECT_EQ(l.CkbAbertas->Caption(), u"* Não Emitidas"_s);
    EXPECT_EQ(l.CkbDivergentes->Caption(), u"* Divergentes"_s);
    EXPECT_EQ(l.CkbEmEmissao->Caption(), u"* Em Emissão"_s);
    EXPECT_EQ(l.CkbEmitidas->Caption(), u"* Emitidas"_s);
    EXPECT_EQ(l.CkbCanceladas->Caption(), u"* Canceladas"_s);
    EXPECT_EQ(l.CkbDenegadas->Caption(), u"* Denegadas"_s);
    marca(u"PDGICR"_s);
    QSet<QRgb> cores;
    for (int linha = 0; linha < q().RecordCount(); ++linha) {
        const ui::GridRow row(&q(), linha);
        ui::CellStyle estilo;
        l.DBGrid1DrawColumnCell(row, *l.DBGrid1->Columns(0), estilo);
        const QString situacao = row.Value(u"SITUACAO_NOTA"_s).toString();
        EXPECT_EQ(estilo.Foreground, l.CorSituacao(situacao)) << situacao.toStdString();
        if (row.Value(u"SEQUENCIAL_NOTA_SAIDA"_s).toInt() == 7002) {
            EXPECT_EQ(situacao, u"D"_s);
            EXPECT_EQ(estilo.Foreground, l.CkbDivergentes->palette().color(QPalette::WindowText));
        }
        cores << estilo.Foreground.rgb();
    }
    EXPECT_EQ(cores.size(), 6);
    l.resize(1180, 420);
    EXPECT_TRUE(ui::SaveScreenshot(l, foto("NotaAvulsaLista.png")));
}

TEST_F(NotaAvulsaLista, TheStoredStateEnablesAlterDeleteAndTheOperationsOfTheMenu)
{
    marca(u"PDGICR"_s);
    TF_Nota_Avulsa& l = lista();
    const struct
    {
        int nota;
        const char* situacao; // stored
        int notaManual;
        bool altera, exclui, libera, cancela, imprime;
    } casos[] = {
        {7001, nullptr, 0, true, true, false, true, false},
        {7003, "G", 0, true, true, false, true, true},
        {7004, "I", 0, true, false, true, true, true},
        {7004, "I", 1, true, true, true, true, true},
        {7005, "C", 0, false, false, false, false, false},
        {7006, "R", 0, false, false, false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nota << " " << (c.situacao ? c.situacao : "null") << " " << c.notaManual);
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_MANUAL = :M WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                {{u"M"_s, c.notaManual}, {u"N"_s, c.nota}});
        l.B_Localiza->Click();
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, c.nota));
        EXPECT_EQ(l.B_Altera->Enabled(), c.altera);
        EXPECT_EQ(l.Altera1->Enabled(), c.altera);
        EXPECT_EQ(l.B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(l.Exclui1->Enabled(), c.exclui);
        EXPECT_EQ(l.LiberaImpressao1->Enabled(), c.libera);
        EXPECT_EQ(l.Cancela1->Enabled(), c.cancela);
        EXPECT_EQ(l.ImprimeDuplicata1->Enabled(), c.imprime);
        EXPECT_EQ(l.ImprimeBoleto1->Enabled(), c.imprime);
    }
}

TEST_F(NotaAvulsaLista, AlterOpensByStateAndByTheNumberOfTransferRows)
{
    marca(u"PDGICR"_s);
    TF_Nota_Avulsa& l = lista();
    const struct
    {
        int nota;
        int transferencias;
        bool serie, numero, grava;
    } casos[] = {
        {7001, 0, true, true, true},
        {7001, 1, false, true, true}, // number, texts, carrier and volumes only
        {7001, 2, true, true, true},
        {7004, 0, false, false, false}, // issued: looked at only
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.nota << " " << c.transferencias);
        db.exec(u"DELETE FROM TARVO_MAT.TRANSFERENCIA"_s);
        for (int i = 0; i < c.transferencias; ++i)
            db.exec(u"INSERT INTO TARVO_MAT.TRANSFERENCIA (SEQUENCIAL_NOTA_SAIDA) VALUES (:N)"_s, {{u"N"_s, c.nota}});
        l.B_Localiza->Click();
        ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, c.nota));
        bool visto = false;
        modal.On<TF_Nota_Avulsa_Detalhe>([&](TF_Nota_Avulsa_Detalhe& d) {
            visto = true;
            const auto editavel = [](const auto* e) { return e->Enabled() && !e->ReadOnly(); };
            EXPECT_EQ(editavel(d.edtSerie), c.serie);
            EXPECT_EQ(editavel(d.edtNumero), c.numero);
            EXPECT_EQ(editavel(d.memCorpo), c.numero);
            EXPECT_EQ(editavel(d.edtTransportadora), c.numero);
            EXPECT_EQ(d.B_Grava->Enabled(), c.grava);
            EXPECT_TRUE(d.B_Sair->Enabled());
            d.B_Sair->Click();
        });
        l.B_Altera->Click();
        EXPECT_TRUE(visto);
        EXPECT_EQ(modal.Pending(), 0);
    }
}

TEST_F(NotaAvulsaLista, DeleteRefusesANoteWithItemsOrTitlesAndOtherwiseRemovesIt)
{
    const QString itens = u"Atenção. A nota possui item(ns), é necessário excluir ele(s) primeiro e depois excluir a nota."_s;
    const QString titulos =
        u"Atenção. A nota possui Título(s) a Receber, é necessário excluir ele(s) primeiro e depois excluir a nota."_s;
    auto exclui = [&](int nota) {
        lista().B_Localiza->Click();
        EXPECT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota));
        lista().B_Exclui->Click();
    };
    const auto existe = [&](int nota) {
        return db.value(u"SELECT COUNT(*) FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s, {{u"N"_s, nota}})
                   .toInt() == 1;
    };
    exclui(7001);
    EXPECT_EQ(dialogs.Texts(), QStringList{itens});
    db.exec(u"DELETE FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    exclui(7001);
    EXPECT_EQ(dialogs.Texts(), (QStringList{itens, titulos}));
    EXPECT_TRUE(existe(7001));
    db.exec(u"DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    db.exec(u"DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
    exclui(7001);
    EXPECT_FALSE(existe(7001));

    // Deleting the record itself (as the settlement's unseen use may) never takes a written-off title.
    db.exec(u"UPDATE TARVO_FIN.TITULO_RECEBER SET DATA_BAIXA = TO_DATE('05/12/2026', 'DD/MM/YYYY') "
            "WHERE SEQUENCIAL_TITULO_RECEBER = 7404"_s);
    lista().B_Localiza->Click();
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7002));
    dialogs.Answer(ui::mrYes, u"Deseja excluir registro?"_s);
    try {
        F_Nota_Avulsa_Detalhe->ExcluiRegistro(q());
    } catch (const platform::Abort&) {
    }
    EXPECT_EQ(dialogs.Texts().last(),
              u"O título a receber 7404 foi baixado em 05/12/2026 e não pode ser excluído nem alterado."_s);
    EXPECT_TRUE(existe(7002));
    EXPECT_EQ(db.value(u"SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 7002"_s).toInt(), 2);
}

TEST_F(NotaAvulsaLista, TheEDocHandOffRefusesNotesWithoutADocumentOrTransmittedElsewhereAndSendsNfseIdsInKey10)
{
    TF_Nota_Avulsa& l = lista();
    const QString semDocumento = u"Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"_s;
    const QString fora =
        u"ATENÇÃO: Essa Nota Fiscal pertence a uma categoria que não transmite pelo Emissor Brelvane (eDoc)."_s;
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
    l.b_eDoc->Click();
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 707 WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    marca(u"IR"_s);
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7004));
    l.eDoc1->Click();
    EXPECT_EQ(dialogs.Texts(), (QStringList{semDocumento, fora}));

    // Service notes go to the manager by the ids of every selected row.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 701, ESPECIE = 'NFSe' "
            "WHERE SEQUENCIAL_NOTA_SAIDA IN (7004, 7006)"_s);
    l.B_Localiza->Click();
    const auto chave10 = [this] {
        QList<int> ids;
        db::Query c;
        c.SQL = u"SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 10 ORDER BY NUMERO"_s;
        c.Open();
        for (; !c.Eof(); c.Next())
            ids << c.Fields(0)->AsInteger();
        return ids;
    };
    // The manager opens on its NFS-e page over both; without a document server it says so once.
    db.exec(u"UPDATE TARVO_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P"_s,
            {{u"P"_s, FakeHttpServer::closedPort()}});
    l.DBGrid1->SelectAll();
    QList<int> pagina;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        EXPECT_TRUE(e.paginaNFSeAtiva());
        for (e.Q_NFSe->First(); !e.Q_NFSe->Eof(); e.Q_NFSe->Next())
            pagina << e.Q_NFSe->FieldByName(u"ID_NOTA_FISCAL"_s)->AsInteger();
        e.Close();
    });
    l.b_eDoc->Click();
    EXPECT_EQ(chave10(), (QList<int>{7004, 7006}));
    EXPECT_EQ(pagina, (QList<int>{7004, 7006}));
    ASSERT_EQ(dialogs.Count(), 3);
    EXPECT_TRUE(dialogs.Texts().last().startsWith(u"Não foi possível localizar o certificado digital."_s));
    EXPECT_FALSE(F_eDoc);

    // An NF-e opens the manager on its own document; the list is read again on the same note.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET ESPECIE = 'NFe' WHERE SEQUENCIAL_NOTA_SAIDA = 7006"_s);
    l.B_Localiza->Click();
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7006));
    bool aberto = false;
    modal.On<TF_eDoc>([&](TF_eDoc& e) {
        aberto = true;
        EXPECT_EQ(e.Q_NFe->FieldByName(u"ID_NOTA_FISCAL"_s)->AsInteger(), 7006);
        e.Close();
    });
    l.b_eDoc->Click();
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(F_eDoc);
    EXPECT_EQ(q().FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7006);
}

TEST_F(NotaAvulsaLista, TheMenuReleasesAnIssuedNoteCancelsByThePaperRuleAndPrintsDuplicatesThroughTheHiddenWindow)
{
    TF_Nota_Avulsa& l = lista();
    marca(u"GI"_s);
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7004));
    dialogs.Answer(ui::mrYes, u"Deseja liberar as Notas Selecionadas para uma nova impressão? "_s);
    l.LiberaImpressao1->Click();
    EXPECT_EQ(db.value(u"SELECT SITUACAO FROM TARVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s).toString(),
              u"G"_s);
    EXPECT_EQ(dialogs.Texts().last(), u"Processo concluído com sucesso!"_s);
    EXPECT_EQ(q().FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s)->AsInteger(), 7004);

    // An electronic note of a production issuer is cancelled in the issuer; one printed on paper here.
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 2"_s);
    l.utiliza_nfe = l.tipo_ambiente = l.tipo_emissor = 1;
    l.Cancela1->Click();
    EXPECT_EQ(dialogs.Texts().last(), u"Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Tarvo."_s);
    // A paper note goes to the cancel dialog, on the note and the list's company.
    db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET NOTA_MANUAL = 1 WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
    int cancelamentos = 0;
    modal.On<TF_Nota_Avulsa_Cancela>([&](TF_Nota_Avulsa_Cancela& c) {
        ++cancelamentos;
        EXPECT_EQ(c.sequencial_nota_saida.toInt(), 7004);
        EXPECT_EQ(c.empresa, 2);
        c.B_Cancela->Click();
    });
    l.Cancela1->Click();
    EXPECT_EQ(cancelamentos, 1);

    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7004));
    l.ImprimeDuplicata1->Click();
    EXPECT_EQ(dialogs.Texts().last(), u"Não foi possível executar a impressão da(s) duplicata(s)!"_s);
    QStringList titulos;
    RegistraProcedimentoImpressao(u"IMPRIME_DUPLICATA_TESTE"_s, [&](const QVariantList& a) {
        auto* janela = qobject_cast<TF_Nota_Faturada*>(a.value(0).value<QObject*>());
        ASSERT_TRUE(janela);
        EXPECT_EQ(janela->clausula_in, u"7004"_s);
        db::Query d;
        d.SQL = janela->sql_impressao_duplicata;
        d.Open();
        for (; !d.Eof(); d.Next())
            titulos << d.FieldByName(u"NUMERO_TITULO"_s)->AsString();
    });
    db.exec(u"UPDATE TARVO.CONFIG_TARVO SET IMPRIME_DUPLICATA = 'IMPRIME_DUPLICATA_TESTE'"_s);
    l.ImprimeDuplicata1->Click();
    RemoveProcedimentoImpressao(u"IMPRIME_DUPLICATA_TESTE"_s);
    EXPECT_EQ(titulos, (QStringList{u"4/1"_s, u"4/2"_s}));
}

TEST_F(NotaAvulsaLista, ClosingGeneratesTheTaxLinesOfTheCurrentNoteOnlyForABrazilianCompany)
{
    const auto linhas = [this] {
        return db.value(u"SELECT COUNT(*) FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s).toInt();
    };
    db.exec(u"DELETE FROM TARVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7001"_s);
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 2 WHERE CODIGO_EMPRESA = 2"_s);
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
    lista().Close();
    EXPECT_EQ(linhas(), 0);
    db.exec(u"UPDATE TARVO_FIS.EMPRESA SET ID_PAIS = 1 WHERE CODIGO_EMPRESA = 2"_s);
    lista().Show();
    ASSERT_TRUE(q().Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 7001));
    lista().Close();
    EXPECT_GT(linhas(), 0);
}

} // namespace
