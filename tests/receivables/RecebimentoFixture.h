/*
 * Gives a test a live receipt window over a small known set of rows, with short calls that drive
 * it the way a user would. SetUp inserts the rows first and creates the window last, so whatever
 * the window reads at creation is already there. The helpers that set a control then call its
 * handler themselves, and the list they fill is what Listados, Seleciona and Atual work on.
 * Trabalho reads the staged rows back through the test's own connection. Vias swaps the window's
 * exits for recorders, so a test can check which road was taken and with how many staged rows.
 */
#pragma once
// The receipt window on a fresh database: three companies (1 a branch of 2), the six write-off
// letters, ledger accounts and the financial parameters of company 1; helpers to list titles,
// choose a type, select rows and read the staged rows.
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "framework/RotinasBanco.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Recebimento_Titulo.h"

#include <QItemSelectionModel>

class Recebimento : public Recebiveis
{
protected:
    void SetUp() override
    {
        for (int e : {1, 2, 3})
            Insere(QStringLiteral("TARVO_FIS.EMPRESA"),
                   {{QStringLiteral("CODIGO_EMPRESA"), e},
                    {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Empresa %1").arg(e)}});
        // Runs before the window is created, so the window starts with company 1 already set.
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        TiposBaixa();
        // Company 1 is a branch of company 2: account 3101 exists only at the head office;
        // company 3's account of the same number is no one's here.
        Insere(QStringLiteral("TARVO_FIS.FILIAL"),
               {{QStringLiteral("CODIGO_EMPRESA"), 2}, {QStringLiteral("CODIGO_EMPRESA_FILIAL"), 1}});
        // Keys 71 and 72 share the number 3101 in companies 3 and 2, so a search by number alone
        // is ambiguous; from company 1 the right answer is 72.
        for (const auto& [chave, empresa, conta] : {std::tuple{71, 3, 3101}, std::tuple{72, 2, 3101},
                                                    std::tuple{73, 1, 4101}, std::tuple{74, 3, 4102}})
            Insere(QStringLiteral("TARVO_FIS.CONTA_CONTABIL"),
                   {{QStringLiteral("CODIGO_CONTA_CONTABIL"), chave},
                    {QStringLiteral("CODIGO_EMPRESA"), empresa},
                    {QStringLiteral("CONTA"), conta}});
        // The account columns hold keys, not account numbers: 72 is account 3101 of company 2, and
        // 74 is account 4102 of company 3.
        Insere(QStringLiteral("TARVO_FIN.PARAMETROS"), {{QStringLiteral("ID_PARAMETRO"), 1},
                                                        {QStringLiteral("CODIGO_EMPRESA"), 1},
                                                        {QStringLiteral("REC_ACRESCIMO1"), 72},
                                                        {QStringLiteral("REC_DESCONTO1"), 73},
                                                        {QStringLiteral("REC_DESCONTO2"), 74},
                                                        {QStringLiteral("REC_ACRESCIMO1_MULTA"), 1},
                                                        {QStringLiteral("REC_ACRESCIMO1_MORA"), 1},
                                                        {QStringLiteral("REC_DESCONTO1_DESCONTO_ATE"), 1},
                                                        {QStringLiteral("REC_DESCONTO2_ABATIMENTO"), 1}});
        // Taken from the server's clock, and once per test, so the dates built by diaRel agree
        // with each other even if midnight passes.
        hoje = RetornaDataHoraServidor().date();
        ui::CreateForm(F_Recebimento_Titulo);
        F_Recebimento_Titulo->Show();
    }
    void TearDown() override
    {
        if (F_Recebimento_Titulo)
            F_Recebimento_Titulo->Free();
    }

    // Follows the global pointer on each call, so it reaches the new window after NovaJanela; a
    // reference kept from before would dangle.
    TF_Recebimento_Titulo& w() { return *F_Recebimento_Titulo; }
    // The window closed and opened again, as each round of a failure test starts.
    void NovaJanela()
    {
        // Freed first, because CreateForm sets the same pointer again and the old window could no
        // longer be reached.
        w().Free();
        ui::CreateForm(F_Recebimento_Titulo);
        w().Show();
    }

    void Criterio(int c)
    {
        w().ComboBox1->SetItemIndex(c);
        w().ComboBox1Change();
    }
    // Adds titles by key under criterion 0.
    void Lista(std::initializer_list<int> chaves)
    {
        Criterio(0);
        for (int k : chaves) {
            w().Edit1->SetValue(k);
            w().InsereTitulo();
        }
    }
    QList<int> Listados()
    {
        // Reads by row index instead of moving the cursor, so the current title stays put. A
        // closed query and an empty one both give an empty list.
        QList<int> r;
        db::Query& q = *w().Q_Titulo_Aberto;
        if (!q.Active())
            return r;
        const int c = q.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index();
        for (int i = 0; i < q.RecordCount(); ++i)
            r << q.ValueAt(i, c).toInt();
        return r;
    }
    void Tipo(int codigo)
    {
        w().Edit3->SetValue(codigo);
        w().Edit3Exit();
    }
    void Seleciona(int linha)
    {
        // Adds to the selection without clearing it, so two calls select two rows; the query's
        // current row is a separate matter, set by Atual.
        w().DBGrid3->selectionModel()->select(w().DBGrid3->model()->index(linha, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void Atual(int chave)
    {
        ASSERT_TRUE(w().Q_Titulo_Aberto->Locate(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), chave));
    }
    // The session's staged rows, in the order written.
    QString Trabalho(const char* colunas = "SEQUENCIAL_TITULO_RECEBER")
    {
        const db::Result r = db.exec(
            QStringLiteral("SELECT %1 FROM WORK_RECEBIMENTO ORDER BY ROWID").arg(QLatin1String(colunas)));
        // Two rows of two columns come out as "7 1 | 9 -"; the dash keeps a null in its place.
        QStringList linhas;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < r.columnCount(); ++j)
                c << (r.at(i, j).isNull() ? QStringLiteral("-") : r.at(i, j).toString());
            linhas << c.join(u' ');
        }
        return linhas.join(QStringLiteral(" | "));
    }
    QVariant diaRel(int dias) const { return QDateTime(hoje.addDays(dias), QTime(0, 0)); }
    // Makes every road end in a recording window that only notes it was called.
    void Vias(QStringList& chamadas, int tagLinha = 1)
    {
        // The list is held by reference and must outlive the window's use of it; tagLinha is
        // copied because the parameter is gone once Vias returns.
        w().vias.LinhaRecebimento = [&chamadas, tagLinha](TF_Recebimento_Titulo& r) {
            chamadas << QStringLiteral("linha %1").arg(r.Q_Recebimento_Titulo->RecordCount());
            return tagLinha;
        };
        w().vias.Banco = [&chamadas](TF_Recebimento_Titulo& r, const receivables::InicioBanco& b) {
            chamadas << QStringLiteral("banco %1 %2 %3 %4")
                            .arg(r.Q_Recebimento_Titulo->RecordCount())
                            .arg(b.totalTexto, b.documento, b.data.toString(Qt::ISODate));
        };
        w().vias.Cheque = [&chamadas](TF_Recebimento_Titulo& r) {
            chamadas << QStringLiteral("cheque %1 %2")
                            .arg(r.Q_Cheque_Pre->Active())
                            .arg(r.Q_Recebimento_Titulo->RecordCount());
        };
        w().vias.Conversao = [&chamadas](TF_Recebimento_Titulo& r) {
            chamadas << QStringLiteral("conversao %1").arg(r.Q_Recebimento_Titulo->RecordCount());
        };
    }

    QDate hoje;
    // As members, both outlive TearDown and are still there while the window is being freed.
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
