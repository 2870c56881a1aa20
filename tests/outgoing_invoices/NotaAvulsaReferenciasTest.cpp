// What a manual note of the demo's company 2 points to: the referenced note found by the client's
// tax number, the fiscal coupon of a point of sale, the scale weighing and the port of shipment.
#include "NotaAvulsaDemo.h"

#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

class NotaAvulsaReferencias : public NotaAvulsaDemo
{
protected:
    void SetUp() override
    {
        NotaAvulsaDemo::SetUp();
        db.exec(u"UPDATE TARVO_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 7001"_s);
        dialogs.AnswerWhenAsked(ui::mrNo, u"Dados alterados. Deseja gravar o registro?"_s);
        lista().CkbEmitidas->SetChecked(true);
        lista().B_Localiza->Click();
    }
    // A key column of every row the search dialog shows, in its order.
    static QList<int> coluna(TF_PesquisaGlobal& p, const QString& nome)
    {
        QList<int> valores;
        for (p.Query->First(); !p.Query->Eof(); p.Query->Next())
            valores << p.Query->FieldByName(nome)->AsInteger();
        return valores;
    }
    static QList<int> ordenada(QList<int> valores)
    {
        std::sort(valores.begin(), valores.end());
        return valores;
    }
    // Chooses the row whose "Id Nota" is id.
    void escolhe(int id, int linhas)
    {
        modal.On<TF_PesquisaGlobal>([=](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.Query->RecordCount(), linhas);
            ASSERT_TRUE(p.Query->Locate(u"Id Nota"_s, id));
            p.B_OK->Click();
        });
    }
    QString referenciada()
    {
        QStringList r;
        for (const char* c : {"ESPECIE_REFERENCIADA", "SERIE_REFERENCIADA", "NUMERO_NOTA_REFERENCIADA",
                              "ID_NOTA_FISCAL_REFERENCIA"})
            r << campo(c)->AsString();
        return r.join(u' ');
    }
};

TEST_F(NotaAvulsaReferencias, TheReferencedNoteSearchFindsTheClientsNotesInAWiderDialogAndFillsTheNote)
{
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // Issued notes of the client's tax number (the demo's invoiced notes 7631 and 7021 among
        // them); a cancelled one is not offered.
        db.exec(
            u"UPDATE TARVO_MAT.NOTA_SAIDA SET CODIGO_CLIENTE = 7001 WHERE SEQUENCIAL_NOTA_SAIDA = 7005"_s);
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(p.size(), QSize(693, 513));
            EXPECT_GT(p.Word_Search->width(), 500);
            EXPECT_LE(p.B_Pesquisa->geometry().right(), 693);
            EXPECT_EQ(ordenada(coluna(p, u"Id Nota"_s)), (QList<int>{7004, 7021, 7631}));
            ASSERT_TRUE(p.Query->Locate(u"Id Nota"_s, 7021));
            p.B_OK->Click();
        });
        d.B_Nota_ReferenciaClick();
        EXPECT_EQ(referenciada(), u"NFe 1 7 7021"_s);
        EXPECT_FALSE(campo("DATA_EMISSAO_REFERENCIADA")->IsNull());
        EXPECT_EQ(F_PesquisaGlobal->size(), QSize(800, 440));
        EXPECT_EQ(F_PesquisaGlobal->Word_Search->width(), 250);

        // A series in the note binds the search; the head office's number finds its branches' notes.
        campo("SERIE_REFERENCIADA")->AsString = u"9"_s;
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_TRUE(p.Query->IsEmpty());
            p.B_Cancela->Click();
        });
        d.B_Nota_ReferenciaClick();
        campo("SERIE_REFERENCIADA")->AsString = u"1"_s;
        db.exec(u"UPDATE TARVO_FIN.CLIENTE SET CGC_MATRIZ = '21.987.654/0001-20', CGC = '21.987.654/0002-01' "
                "WHERE CODIGO_CLIENTE = 7004"_s);
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(ordenada(coluna(p, u"Id Nota"_s)), (QList<int>{7004, 7021, 7022, 7631, 7632}));
            p.B_Cancela->Click();
        });
        d.B_Nota_ReferenciaClick();
        EXPECT_EQ(referenciada(), u"NFe 1 7 7021"_s);
    });
}

TEST_F(NotaAvulsaReferencias, AClientWithoutTaxNumberFindsNothingAndAFailingSearchGivesTheDialogBack)
{
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // The chosen note gone meanwhile.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            ASSERT_TRUE(p.Query->Locate(u"Id Nota"_s, 7004));
            db.exec(
                u"UPDATE TARVO_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 7004"_s);
            p.B_OK->Click();
        });
        d.B_Nota_ReferenciaClick();
        EXPECT_EQ(dialogs.Texts(), QStringList{u"Erro ao buscar dados da nota"_s});
        EXPECT_TRUE(campo("ID_NOTA_FISCAL_REFERENCIA")->IsNull());

        db.exec(u"UPDATE TARVO_FIN.CLIENTE SET CGC = NULL WHERE CODIGO_CLIENTE = 7001"_s);
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_TRUE(p.Query->IsEmpty());
            p.B_Cancela->Click();
        });
        d.B_Nota_ReferenciaClick();

        db.exec(u"ALTER TABLE TARVO_FIN.CLIENTE DROP COLUMN CGC_MATRIZ"_s);
        EXPECT_THROW(d.B_Nota_ReferenciaClick(), platform::DatabaseError);
        EXPECT_EQ(F_PesquisaGlobal->size(), QSize(800, 440));
        EXPECT_EQ(F_PesquisaGlobal->Word_Search->geometry(), QRect(8, 8, 250, 22));
        EXPECT_EQ(F_PesquisaGlobal->RadioButton1->pos(), QPoint(392, 10));
    });
}

TEST_F(NotaAvulsaReferencias, LeavingTheReferencedNumberLooksTheNoteUpBySpeciesAndNumericSeries)
{
    const struct
    {
        const char* caso;
        const char *numero, *especie, *serie;
        const char* mensagem; // none: no message
        const char* id;       // ID_NOTA_FISCAL_REFERENCIA afterwards
    } casos[] = {
        {"no number clears the link", "", "NFe", "1", nullptr, ""},
        {"no species", "4", "", "1", "A espécie da nota de referência deve ser informada.", "7021"},
        {"no series", "4", "NFe", "", "A série da nota de referência deve ser informada.", "7021"},
        {"the series read as a number", "4", "NFe", "001", nullptr, "7004"},
        {"an unknown number", "99", "NFe", "1", "Nota de Referência não encontrada!", "7021"},
    };
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.caso);
            dialogs.Clear();
            campo("ID_NOTA_FISCAL_REFERENCIA")->AsFloat = 7021;
            campo("DATA_EMISSAO_REFERENCIADA")->Value = QDate::currentDate();
            campo("NUMERO_NOTA_REFERENCIADA")->AsString = QString::fromLatin1(c.numero);
            campo("ESPECIE_REFERENCIADA")->AsString = QString::fromLatin1(c.especie);
            campo("SERIE_REFERENCIADA")->AsString = QString::fromLatin1(c.serie);
            d.DBEdtNotaRefExit();
            EXPECT_EQ(dialogs.Texts(),
                      c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
            EXPECT_EQ(campo("ID_NOTA_FISCAL_REFERENCIA")->AsString(), QString::fromLatin1(c.id));
        }
        EXPECT_EQ(referenciada(), u"NFe 1 99 7021"_s);
    });
}

TEST_F(NotaAvulsaReferencias, ACouponNumberFindsItsNoteOrOpensTheSearchWhenSeveralMatch)
{
    const QDate ontem = QDate::currentDate().addDays(-1);
    db.exec(u"INSERT INTO TARVO_FIN.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO, NOME, MODELO, NUMERO_SERIE) "
            "VALUES (7101, 2, 10, 'Caixa 01', 'ECF-IF', 'BE091210')"_s);
    db.exec(
        u"INSERT INTO TARVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (7165, '65')"_s);
    const struct
    {
        int cupom, numero, nota;
    } cupons[] = {{7301, 555, 7004}, {7302, 555, 7021}, {7303, 556, 7022}};
    for (const auto& c : cupons) {
        db.exec(u"INSERT INTO TARVO_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_EFD, "
                u"SEQUENCIAL_PDV, ESPECIE, "
                "NUMERO_CUPOM, SERIE, DATA_EMISSAO, VALOR_LIQUIDO, SITUACAO) "
                "VALUES (:K, 2, 7165, 7101, 'NFCe', :N, '1', :D, 35.5, 'A')"_s,
                {{u"K"_s, c.cupom}, {u"N"_s, c.numero}, {u"D"_s, ontem}});
        db.exec(u"UPDATE TARVO_MAT.NOTA_SAIDA SET ID_CUPOM = :K WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                {{u"K"_s, c.cupom}, {u"N"_s, c.nota}});
    }
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        campo("CODIGO_PDV")->AsString = u"99"_s;
        EXPECT_THROW(d.DBEdit26Exit(), platform::Abort);
        EXPECT_EQ(dialogs.Texts().last(), u"ATENÇÃO: Equipamento ECF não cadastro. Por favor verifique!"_s);
        EXPECT_TRUE(campo("SEQUENCIAL_PDV")->IsNull());
        campo("CODIGO_PDV")->Clear();
        campo("NUMERO_CUPOM_FISCAL")->AsString = u"556"_s;
        d.DBEdit25Exit();
        EXPECT_EQ(dialogs.Texts().last(), u"Informe o PDV para realizar a pesquisa do cupom!"_s);

        campo("CODIGO_PDV")->AsString = u"10"_s;
        d.DBEdit26Exit();
        EXPECT_EQ(campo("SEQUENCIAL_PDV")->AsInteger(), 7101);
        EXPECT_EQ(campo("NOME_PDV")->AsString(), u"Caixa 01"_s);
        campo("DATA_EMISSAO_CUPOM_FISCAL")->Value = ontem;
        dialogs.Clear();

        // "0" looks nothing up.
        campo("NUMERO_CUPOM_FISCAL")->AsString = u"0"_s;
        d.DBEdit25Exit();
        EXPECT_TRUE(dialogs.Texts().isEmpty());
        EXPECT_TRUE(campo("ID_NOTA_FISCAL_REFERENCIA")->IsNull());

        campo("NUMERO_CUPOM_FISCAL")->AsString = u"556"_s;
        d.DBEdit25Exit();
        EXPECT_EQ(referenciada(), u"NFe 1 8 7022"_s);

        // Typing a digit drops the link; two coupons of that number open the search.
        QChar digito(u'5');
        d.DBEdit25KeyPress(digito);
        EXPECT_TRUE(campo("ID_NOTA_FISCAL_REFERENCIA")->IsNull());
        campo("NUMERO_CUPOM_FISCAL")->AsString = u"555"_s;
        escolhe(7004, 3);
        d.DBEdit25Exit();
        EXPECT_EQ(dialogs.Texts(),
                  QStringList{u"Foram encontrados 2 Cupons Fiscais com o número informado!"_s});
        EXPECT_EQ(referenciada(), u"NFe 1 4 7004"_s);
        EXPECT_EQ(campo("NUMERO_CUPOM_FISCAL")->AsInteger(), 4);

        campo("NUMERO_CUPOM_FISCAL")->AsString = u"777"_s;
        d.DBEdit25Exit();
        EXPECT_EQ(
            dialogs.Texts().last(),
            u"Não foi encontrado o Cupom Fiscal informado, clique no botão para realizar a pesquisa!"_s);
        EXPECT_TRUE(campo("NUMERO_CUPOM_FISCAL")->IsNull());
    });
}

TEST_F(NotaAvulsaReferencias, AWeighingGivesItsWeightsAndVehicleOnceAndACancelledOneIsRefused)
{
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        const auto pesagem = [&] {
            return campo("ID_PESAGEM")->AsString() + u' ' + campo("PESO_LIQUIDO")->AsString() + u' ' +
                   campo("PESO_BRUTO")->AsString() + u' ' + campo("PLACA_VEICULO")->AsString() + u' ' +
                   campo("UF_PLACA")->AsString();
        };
        // The search offers the weighings neither cancelled nor empty, newest first.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(coluna(p, u"Pesagem"_s), (QList<int>{7101, 7103}));
            ASSERT_TRUE(p.Query->Locate(u"Pesagem"_s, 7101));
            p.B_OK->Click();
        });
        d.edtPesagemEnter();
        d.btnPesagemClick();
        EXPECT_EQ(pesagem(), u"7101 14200 14820 QBR1A23 MT"_s);

        // The same weighing left as it was copies nothing over the user's correction.
        campo("PESO_LIQUIDO")->AsFloat = 14150;
        d.edtPesagemEnter();
        d.edtPesagemExit();
        EXPECT_EQ(pesagem(), u"7101 14150 14820 QBR1A23 MT"_s);
        EXPECT_TRUE(dialogs.Texts().isEmpty());

        campo("ID_PESAGEM")->AsFloat = 7102;
        d.edtPesagemExit();
        EXPECT_EQ(dialogs.Texts(), QStringList{u"ATENÇÃO! Pesagem Balanção informada foi Cancelada."_s});
        EXPECT_EQ(pesagem(), u" 14150 14820  "_s);

        campo("ID_PESAGEM")->AsFloat = 9999;
        d.edtPesagemExit();
        EXPECT_EQ(dialogs.Texts().last(), u"Pesagem inválida ou não cadastrada no sistema!"_s);

        for (const auto& [porto, descricao] :
             {std::pair{7001, u"Porto de Santos"_s}, std::pair{9999, QString()}}) {
            campo("SEQUENCIAL_PORTO")->AsFloat = porto;
            d.DBEditportoExit();
            EXPECT_EQ(campo("DESC_PORTO")->AsString(), descricao);
        }
    });
}

TEST_F(NotaAvulsaReferencias, TheEquipmentAndPortSearchesFillTheirCodesAndRunTheirExits)
{
    db.exec(u"INSERT INTO TARVO_FIN.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, CODIGO, NOME, MODELO, NUMERO_SERIE) "
            "SELECT 7100 + CODIGO, EMPRESA, CODIGO, 'Caixa ' || CODIGO, 'ECF-IF', 'BE0912' || CODIGO FROM "
            "(SELECT 2 EMPRESA, 10 CODIGO FROM DUAL UNION ALL SELECT 3, 11 FROM DUAL)"_s);
    abreDetalhe(7001, [&](TF_Nota_Avulsa_Detalhe& d) {
        // Only the note's company's equipment is offered.
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(coluna(p, u"Código"_s), QList<int>{10});
            p.B_OK->Click();
        });
        d.b_ecf->Click();
        EXPECT_EQ(campo("SEQUENCIAL_PDV")->AsInteger(), 7110);
        EXPECT_EQ(campo("NOME_PDV")->AsString(), u"Caixa 10"_s);
        modal.On<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            EXPECT_EQ(coluna(p, u"Código"_s), QList<int>{7001});
            p.B_OK->Click();
        });
        d.btnportoEmbarque->Click();
        EXPECT_EQ(campo("SEQUENCIAL_PORTO")->AsInteger(), 7001);
        EXPECT_EQ(campo("DESC_PORTO")->AsString(), u"Porto de Santos"_s);
    });
    EXPECT_EQ(modal.Shown().count(u"TF_PesquisaGlobal"_s), 2);
}

TEST_F(NotaAvulsaReferencias, ADemoComplementNoteTakesItsReferencedNoteFromTheSearch)
{
    lista().CkbAbertas->SetChecked(true);
    lista().B_Localiza->Click();
    abreDetalhe(7007, [&](TF_Nota_Avulsa_Detalhe& d) {
        EXPECT_TRUE(d.pnlNotaReferenciada->isVisibleTo(&d));
        EXPECT_TRUE(d.B_Nota_Referencia->isEnabled());
        escolhe(7004, 3);
        d.B_Nota_Referencia->Click();
        EXPECT_EQ(referenciada(), u"NFe 1 4 7004"_s);
        EXPECT_EQ(d.edtNumeroReferenciada->Text(), u"4"_s);
        EXPECT_FALSE(d.edtDataReferenciada->Text().trimmed().isEmpty());
        const QString pasta = QCoreApplication::applicationDirPath();
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaComplemento.png"_s)));
        d.PageControl1->setCurrentWidget(d.TabSheetTransportador);
        EXPECT_TRUE(ui::SaveScreenshot(d, QDir(pasta).filePath(u"NotaAvulsaComplementoTransporte.png"_s)));
    });
}

} // namespace
