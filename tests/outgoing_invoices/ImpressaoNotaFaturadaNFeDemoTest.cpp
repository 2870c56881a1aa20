// The notes of the demo's shipping list 13401 printed in the branch's homologation through the
// real NF-e run of the text-file emitter: one file with a block per note, each under its own
// access key and number, with its items and totals that add up, and its stored copy.
#include "ModalDriver.h"
#include "ScriptedDialogs.h"
#include "TestDb.h"
#include "entry_invoices/GoldenNFe.h"

#include "database/ReferenceDatabase.h"
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The check digit of an access key: modulo 11 of its first 43 digits weighted 2 to 9 from the right.
int DigitoChave(const QString& chave43)
{
    int soma = 0;
    for (int i = int(chave43.size()) - 1, peso = 2; i >= 0; --i, peso = peso == 9 ? 2 : peso + 1)
        soma += chave43[i].digitValue() * peso;
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace

TEST(ImpressaoNotaFaturadaNFeDemo, TheListsNotesGetTheirNFeTextWithKeysNumbersItemsAndTotals)
{
    TestDb db;
    database::LoadDemo(db.session());
    database::LoadOutgoingInvoiceDemo(db.session());
    ScriptedDialogs dialogs;
    ModalDriver modal;
    QTemporaryDir pasta;
    QSettings().setValue(u"Pastas/NFe"_s, pasta.path());
    // The branch's user, with the text-file emitter.
    db.exec(u"BEGIN TARVO.PKG_TARVO.SET_EMPRESA(2); END;"_s);
    db.exec(u"UPDATE TARVO_VEN.PARAMETROS SET TIPO_EMISSOR = 2 WHERE CODIGO_EMPRESA = 2"_s);
    ui::CreateForm(F_Nota_Faturada);
    TF_Nota_Faturada& j = *F_Nota_Faturada;
    j.Romaneio.sequencial_romaneio = 13401;
    j.Romaneio.codigo_empresa = 2;
    j.Romaneio.empresa = 2;
    j.Show();
    ASSERT_EQ(j.utiliza_nfe, 1);
    ASSERT_EQ(j.tipo_ambiente, 2);

    // Every note of the list, the cancelled one too: it gets no text.
    j.Ativa_Query(13401);
    db::Query& q = *j.Q_Nota_Fiscal;
    QList<int> linhas;
    for (int nota : {13421, 13422, 13423, 13424}) {
        ASSERT_TRUE(q.Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, nota)) << nota;
        linhas << q.RecNo() - 1;
    }
    q.Locate(u"SEQUENCIAL_NOTA_SAIDA"_s, 13421);
    j.DBGrid1->selectionModel()->clearSelection();
    for (int linha : linhas)
        j.DBGrid1->selectionModel()->select(j.DBGrid1->model()->index(linha, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    j.b_imprime_notaClick();
    QSettings().remove(u"Pastas/NFe"_s);
    EXPECT_FALSE(modal.Shown().contains(u"TF_NFe_Msg"_s)) << "a note got no text";

    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1) << dialogs.Texts().join(u" / "_s).toStdString();
    EXPECT_TRUE(arquivos[0].startsWith(u"NFe_401-403_"_s)) << arquivos[0].toStdString();
    EXPECT_TRUE(arquivos[0].endsWith(u"(Romaneio_13401).txt"_s)) << arquivos[0].toStdString();
    EXPECT_TRUE(dialogs.Texts().contains(u"Arquivo "_s + arquivos[0] + u" gerado com sucesso!\rSalvo em: "_s + pasta.path()));
    QFile arquivo(QDir(pasta.path()).filePath(arquivos[0]));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(arquivo.readAll());
    ASSERT_TRUE(texto.startsWith(u"NOTA FISCAL|3|\r"_s)) << texto.left(40).toStdString();
    ExpectNFeTotalsReconcile(texto);

    // Each block: its key (series, number, check digit), its number, its items and its totals.
    struct Esperado
    {
        int chave;
        const char* serie;
        const char* numero;
        int itens;
        const char* totais; // vBC|vICMS|...|vProd ... vNF of W02
    };
    const Esperado esperados[] = {
        {13421, "002", "000000401", 2, "W02|12933.15|1551.97|0.00|0.00|12933.15|"},
        {13422, "002", "000000402", 1, "W02|3948.00|473.76|0.00|0.00|3948.00|"},
        {13423, "003", "000000403", 1, "W02|1645.00|197.40|0.00|0.00|1645.00|"},
    };
    const QStringList blocos = texto.split(u"\rA|"_s).mid(1);
    ASSERT_EQ(blocos.size(), 3) << texto.toStdString();
    for (qsizetype b = 0; b < blocos.size(); ++b) {
        const Esperado& e = esperados[b];
        SCOPED_TRACE(e.chave);
        const QString& bloco = blocos[b];
        const QString chave = bloco.section(u'|', 1, 1).mid(3);
        ASSERT_EQ(chave.size(), 44) << bloco.left(60).toStdString();
        EXPECT_EQ(chave.mid(20, 2), u"55"_s);
        EXPECT_EQ(chave.mid(22, 3), QLatin1String(e.serie));
        EXPECT_EQ(chave.mid(25, 9), QLatin1String(e.numero));
        EXPECT_EQ(chave.right(1).toInt(), DigitoChave(chave.left(43)));
        EXPECT_TRUE(bloco.contains(u"\rB|51|"_s + QString::number(e.chave).rightJustified(9, u'0') + u'|'));
        EXPECT_EQ(bloco.section(u"\rB|"_s, 1).section(u'|', 6, 6), QString::number(QString::fromLatin1(e.numero).toInt()));
        EXPECT_EQ(bloco.count(u"\rI|"_s), e.itens);
        EXPECT_TRUE(bloco.contains(QLatin1String(e.totais))) << bloco.section(u"\rW02|"_s, 1).left(80).toStdString();
        // Every item with its product's description, NCM and CFOP.
        for (const QString& linha : bloco.split(u'\r'))
            if (linha.startsWith(u"I|"_s)) {
                const QStringList campos = linha.split(u'|');
                EXPECT_FALSE(campos[3].startsWith(u" ("_s)) << linha.toStdString();
                EXPECT_EQ(campos[4].size(), 8) << linha.toStdString();
                EXPECT_EQ(campos[7], u"5101"_s) << linha.toStdString();
            }
        // Its stored copy holds the same block.
        const QString copia = db.value(u"SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = :N"_s,
                                       {{u"N"_s, e.chave}})
                                  .toString();
        EXPECT_TRUE(copia.contains(u"A|"_s + bloco.section(u"\rZ|"_s, 0, 0))) << copia.left(80).toStdString();
    }
    EXPECT_TRUE(db.value(u"SELECT NFE FROM TARVO_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 13424"_s).isNull());
    j.Free();
}
