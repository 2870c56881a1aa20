// The payable-title detail window: what stays editable by mode, approval, origin, invoice and
// whether the list is on screen; the closing question and the minimum term; the saves in both
// modes, one failing halfway; the title re-read without writing; the modality and instalment
// buttons.
#include "TituloPagarFixture.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "payables/TF_GerarParcelasContasPagar.h"
#include "payables/TF_Titulo_Pagar_Detalhe.h"
#include "payables/TF_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/sqlite/Engine.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {

using Acao = std::function<void(TF_Titulo_Pagar_Detalhe&)>;

class TituloPagarDetalhe : public TituloPagarFixture
{
protected:
    // Opens a stored title in the detail as the list's openers do: full edit (1) puts the row in
    // edit, locked mode (0) shows it as it is.
    void Abre(int chave, int modo, bool mostrada, const Acao& acao)
    {
        TF_Titulo_Pagar& lista = mostrada ? Mostrada() : Lista();
        if (mostrada)
            ASSERT_TRUE(lista.Q_TituloPagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave));
        else
            lista.AbreNaChave(chave);
        ASSERT_FALSE(lista.Q_TituloPagar->IsEmpty());
        modal.On<TF_Titulo_Pagar_Detalhe>(acao);
        TF_Titulo_Pagar_Detalhe& detalhe = *F_Titulo_Pagar_Detalhe;
        detalhe.AtivaOuDesativa = modo;
        if (modo == 1)
            detalhe.AlteraRegistro(*lista.Q_TituloPagar);
        else
            detalhe.ConsultaRegistro(*lista.Q_TituloPagar);
        EXPECT_EQ(modal.Pending(), 0);
    }

    QString Gravado(int chave, const char* colunas) const
    {
        return db
            .value(QStringLiteral("SELECT %1 FROM TARVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K")
                       .arg(QLatin1String(colunas)),
                   {{QStringLiteral("K"), chave}})
            .toString();
    }

    // The title's company parameters: the minimum term and whether approved titles may change.

    void Parametros(int diasMinimo, int alteraTitulo = 0)
    {
        db.exec(QStringLiteral("DELETE FROM TARVO_FIN.PARAMETROS"));
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_MINIMO_VENCIMENTO, "
                    "ALTERA_TITULO_PAGAR) VALUES (1, 1, :D, :A)"),
                {{QStringLiteral("D"), diasMinimo}, {QStringLiteral("A"), alteraTitulo}});
    }

    static db::Field* Campo(TF_Titulo_Pagar_Detalhe& d, const char* nome)
    {
        return d.MainTable->FieldByName(QLatin1String(nome));
    }

    static QDateTime Dia(int dias) { return QDateTime(QDate::currentDate().addDays(dias), QTime()); }

    static bool Fechou(TF_Titulo_Pagar_Detalhe& d)
    {
        d.B_Sair->Click();
        return d.ModalLoopStep();
    }
};

} // namespace

TEST_F(TituloPagarDetalhe, WhatMayChangeFollowsModeApprovalOriginAndTheListOnScreen)
{
    db.exec(QStringLiteral("UPDATE TARVO.CONFIG_TARVO SET APROVACAO_PAGAMENTO = 1"));
    const struct
    {
        const char* caso;
        int modo;
        const char* aprovacao;
        const char* origem;
        bool mostrada;
        int alteraTitulo; // ALTERA_TITULO_PAGAR of the session's company
        int direito;      // the user's ALTERAR_DISTRIBUICAO
        bool valor, numero, fornecedor, moeda, local, origens, distribuicao, parcelas;
    } casos[] = {
        {"pending, driven by another window", 1, "N", "D", false, 0, 0, true, true, true, true, true, true,
         true, true},
        {"pending, from the list on screen", 1, "N", "D", true, 0, 0, false, false, false, false, true, false,
         true, true},
        {"approved in full edit: number and money stay open", 1, "A", "D", false, 1, 0, false, true, false,
         true, true, false, true, true},
        {"a seen forecast stays open", 1, "V", "P", false, 1, 0, true, true, true, true, true, true, true,
         true},
        {"locked, company forbids, distribution right", 0, "A", "D", false, 0, 1, false, false, false, false,
         false, false, true, true},
        {"locked, company allows, no distribution right", 0, "V", "D", false, 1, 0, true, true, true, false,
         false, false, false, true},
        {"advance", 1, "N", "A", false, 0, 0, true, true, false, true, true, false, true, false},
        {"entry invoice", 1, "N", "M", false, 0, 0, true, true, false, true, true, true, true, true},
        {"payroll", 1, "N", "L", false, 0, 0, false, false, false, false, false, false, true, true},
    };
    int chave = 100;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Parametros(0, c.alteraTitulo);
        db.exec(QStringLiteral("DELETE FROM TARVO_RH.FUNCIONARIO"));
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, ALTERAR_DISTRIBUICAO) "
                    "VALUES (1, 'TARVO_APP', :D)"),
                {{QStringLiteral("D"), c.direito}});
        Titulo(++chave, QString::fromLatin1(c.origem),
               {{QStringLiteral("SITUACAO_APROVACAO"), QString::fromLatin1(c.aprovacao)}});
        Abre(chave, c.modo, c.mostrada, [&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(d.DBEdit7->Enabled(), c.valor);
            EXPECT_EQ(d.DBEdit1->Enabled(), c.numero);
            EXPECT_EQ(d.DBEdit2->Enabled(), c.fornecedor);
            EXPECT_EQ(d.b_Fornecedor->Enabled(), c.fornecedor) << "the search follows its edit";
            EXPECT_EQ(d.DBEditMoeda->Enabled(), c.moeda);
            EXPECT_EQ(d.DBEdit13->Enabled(), c.local);
            EXPECT_EQ(d.RG_Origem->Enabled(), c.origens);
            EXPECT_EQ(d.b_adiciona->Enabled(), c.distribuicao);
            EXPECT_EQ(d.b_parcela->Enabled(), c.parcelas);
            // A locked edit shows it.
            EXPECT_EQ(d.DBEdit7->palette().color(QPalette::Base) == QColor(Qt::white), c.valor);
            d.B_Sair->Click();
        });
        F_Titulo_Pagar->Free();
    }
}

TEST_F(TituloPagarDetalhe, AClosedInvoiceLeavesOnlyTheTwoModifyButtonsATaxTitleItsNotesAndOccurrences)
{
    Titulo(60, QStringLiteral("M"));
    Titulo(61, QStringLiteral("M"), {{QStringLiteral("SEQUENCIAL_TRIBUTACAO_ENTRADA"), 9}});
    for (const int chave : {60, 61}) {
        SCOPED_TRACE(chave);
        const bool fechada = chave == 60;
        Lista();
        F_Titulo_Pagar_Detalhe->v_nota_entrada_fechado = fechada ? 1 : 0;
        Abre(chave, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_TRUE(d.DBEdit7->ReadOnly());
            EXPECT_TRUE(d.DBDateEdit3->ReadOnly());
            EXPECT_FALSE(d.RG_Origem->Enabled());
            EXPECT_TRUE(d.b_modifica->Enabled());
            EXPECT_TRUE(d.SpeedButton2->Enabled());
            for (ui::SpeedButton* b : {d.b_adiciona, d.b_exclui, d.b_parcela, d.SpeedButton1})
                EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
            EXPECT_EQ(d.SpeedButton3->Enabled(), !fechada);
            EXPECT_EQ(d.b_add_ocorrencia->Enabled(), !fechada);
            EXPECT_EQ(d.DBMemo1->isEnabled() && !d.DBMemo1->ReadOnly(), !fechada);
            EXPECT_EQ(d.DBEditDesconto->Enabled(), !fechada);
            EXPECT_EQ(d.B_Grava->Enabled(), !fechada);
            d.B_Sair->Click();
        });
        F_Titulo_Pagar->Free();
    }
}

TEST_F(TituloPagarDetalhe, ShowingWarnsOfAChequeRequestAndLocksACurrencyAlreadyPaidIn)
{
    Titulo(70, QStringLiteral("D"), {{QStringLiteral("PEDIDO_CHEQUE"), 1}});
    Titulo(71, QStringLiteral("D"));
    db.exec(QStringLiteral(
        "INSERT INTO TARVO_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA, "
        "VALOR_BRUTO, VALOR_LIQUIDO) VALUES (1, 71, TRUNC(SYSDATE), 100, 100)"));
    Abre(70, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(dialogs.LastText(),
                  QStringLiteral("ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"));
        EXPECT_EQ(dialogs.Records().last().type, ui::mtInformation);
        EXPECT_TRUE(d.DBEditMoeda->Enabled());
        d.B_Sair->Click();
    });
    dialogs.Clear();
    Abre(71, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(dialogs.Count(), 0);
        EXPECT_FALSE(d.DBEditMoeda->Enabled());
        EXPECT_FALSE(d.b_Moeda->Enabled());
        EXPECT_TRUE(d.DBEditMulta->Enabled()) << "only the currency is tied to the payments";
        d.B_Sair->Click();
    });
}

TEST_F(TituloPagarDetalhe, ANewTitleWithoutOriginTakesEntryInvoicesAndOpensItsIdentity)
{
    db::Query& t = Lista().InsereTitulo();
    t.FieldByName(QStringLiteral("ORIGEM"))->Clear();
    modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
        EXPECT_EQ(Campo(d, "ORIGEM")->AsString(), QStringLiteral("M"));
        EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
        EXPECT_TRUE(d.TabSheet6->TabVisible()) << "an entry-invoice title shows its invoices";
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{
                 d.DBEdit15, d.DBEdit1, d.DBDateEdit2, d.DBDateEdit3, d.DBEditMoeda, d.DBEdit7})
            EXPECT_TRUE(c->Enabled()) << c->Name().toStdString();
        // An entry invoice's company and supplier are the invoice's.
        EXPECT_FALSE(d.DBEdit20->Enabled());
        EXPECT_FALSE(d.DBEdit2->Enabled());
        dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        d.B_Sair->Click();
    });
    F_Titulo_Pagar_Detalhe->AtivaOuDesativa = 1;
    F_Titulo_Pagar_Detalhe->ShowModal();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(Titulos(), 0);
}

TEST_F(TituloPagarDetalhe, ClosingAsksToSaveCancelKeepsTheWindowNoDropsTheChangesYesSaves)
{
    const struct
    {
        int resposta;
        const char* valor; // stored afterwards
        bool naoGravou;
    } casos[] = {{ui::mrNo, "500", true}, {ui::mrYes, "750", false}};
    int chave = 40;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        Titulo(++chave, QStringLiteral("D"));
        Abre(chave, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
            Campo(d, "VALOR")->Value = 750;
            dialogs.Answer(ui::mrCancel, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            EXPECT_FALSE(Fechou(d));
            EXPECT_EQ(dialogs.Records().last().buttons, ui::mbYesNoCancel);
            EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
            EXPECT_EQ(Campo(d, "VALOR")->AsFloat(), 750);
            dialogs.Answer(c.resposta, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        EXPECT_EQ(Gravado(chave, "VALOR"), QString::fromLatin1(c.valor));
        EXPECT_EQ(F_Titulo_Pagar_Detalhe->nao_gravou, c.naoGravou);
        EXPECT_EQ(F_Titulo_Pagar->Q_TituloPagar->State(), db::DataSetState::Browse);
        F_Titulo_Pagar->Free();
    }
}

TEST_F(TituloPagarDetalhe, InReturnModeTheTitleIsWrittenOnceInsideTheWizardsTransactionAndLeftToItsCommit)
{
    // Five days where ten are asked: only a title the closing wrote is checked.
    Parametros(10);
    for (const bool pelaPergunta : {false, true}) {
        SCOPED_TRACE(pelaPergunta ? "the closing question" : "Grava");
        db.database().StartTransaction();
        dialogs.Clear();
        modal.On<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            EXPECT_EQ(Campo(d, "CODIGO_FORNECEDOR")->AsInteger(), 501);
            EXPECT_EQ(Campo(d, "RAZAO_SOCIAL_FORNECEDOR")->AsString(),
                      QStringLiteral("Transportes Pantanal Ltda"));
            EXPECT_EQ(Campo(d, "VALOR")->AsFloat(), 310.25);
            EXPECT_FALSE(d.B_Novo->Enabled());
            EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
            Campo(d, "NUMERO_TITULO")->Value = QStringLiteral("DEV-1");
            Campo(d, "DATA_VENCIMENTO")->AsDateTime = Dia(5);
            if (!pelaPergunta) {
                d.B_Grava->Click();
                return;
            }
            dialogs.Answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            EXPECT_FALSE(Fechou(d));
            EXPECT_EQ(dialogs.Records().at(dialogs.Count() - 2).buttons, ui::mbYesNo);
            EXPECT_EQ(dialogs.LastText(),
                      QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!"));
            // Mended and closed again: the title already written is not written twice.
            d.MainTable->Edit();
            Campo(d, "DATA_VENCIMENTO")->AsDateTime = Dia(12);
            dialogs.Answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        const QVariant chave = Lista().NovoTituloDevolucao(1, 501, 310.25);
        EXPECT_EQ(modal.Pending(), 0);
        EXPECT_TRUE(db.database().InTransaction()) << "the wizard ends its own transaction";
        ASSERT_NE(chave, QVariant(0));
        EXPECT_EQ(
            Gravado(chave.toInt(), "NUMERO_TITULO || '|' || (TRUNC(DATA_VENCIMENTO) - TRUNC(DATA_EMISSAO))"),
            pelaPergunta ? QStringLiteral("DEV-1|12") : QStringLiteral("DEV-1|5"));
        EXPECT_EQ(Titulos(), 1);
        db.database().Rollback();
        EXPECT_EQ(Titulos(), 0);
        F_Titulo_Pagar->Free();
    }
}

TEST_F(TituloPagarDetalhe, TooShortATermStopsTheClosingOnlyWhileChangesRemainAndNotForAConversionsTitle)
{
    const QString texto = QStringLiteral("O prazo de vencimento deve ser maior que 10 dias!");
    db.exec(QStringLiteral("INSERT INTO TARVO_FIN.PARAMETROS_EMPENHO (ID_PARAMETRO, CODIGO_EMPENHO, "
                           "DIAS_MINIMO_VENCIMENTO) VALUES (1, 77, 10)"));
    const struct
    {
        const char* caso;
        int diasEmpresa;
        int prazo;      // days from issue to due date (the fixture issues 10 days ago)
        bool devolucao; // closed in return mode, the title applied and left pending
        bool custo;     // a cost row of head 77, which asks 10 days
        bool conversao; // the title came out of a conversion
        bool recusa;
    } casos[] = {
        {"five days of ten", 10, 5, true, false, false, true},
        {"forty days of ten", 10, 40, true, false, false, false},
        {"the cost head asks ten", 0, 5, true, true, false, true},
        {"a conversion's title", 10, 5, true, false, true, false},
        {"saved by Grava: nothing pending", 10, 5, false, false, false, false},
    };
    int chave = 80;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Parametros(c.diasEmpresa);
        Titulo(++chave, QStringLiteral("D"));
        if (c.custo)
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPENHO, "
                        "VALOR) VALUES (:K, 77, 500)"),
                    {{QStringLiteral("K"), chave}});
        if (c.conversao)
            db.exec(QStringLiteral(
                        "INSERT INTO TARVO_FIN.ITEM_CONVERSAO_PAGAR (SEQUENCIAL_CONVERSAO, "
                        "SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO, VALOR) VALUES (1, 9, :K, 500)"),
                    {{QStringLiteral("K"), chave}});
        dialogs.Clear();
        if (c.devolucao) {
            Devolucao();
            db.database().StartTransaction();
        }
        Abre(chave, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
            // The wizard's title is issued on the server's day.
            Campo(d, "DATA_VENCIMENTO")->AsDateTime = Dia(c.prazo - (c.devolucao ? 0 : 10));
            d.PageControl1->SetActivePage(d.TabSheet4);
            if (!c.devolucao) {
                d.B_Grava->Click();
                return;
            }
            dialogs.Answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            if (!c.recusa) {
                d.B_Sair->Click();
                return;
            }
            EXPECT_FALSE(Fechou(d));
            EXPECT_EQ(dialogs.LastText(), texto);
            EXPECT_EQ(d.PageControl1->ActivePage(), d.TabSheet1);
            EXPECT_EQ(d.ActiveControl(), d.DBDateEdit2);
            // Mended, the title is written once more and the window closes.
            d.MainTable->Edit();
            Campo(d, "DATA_VENCIMENTO")->AsDateTime = Dia(30);
            dialogs.Answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            d.B_Sair->Click();
        });
        EXPECT_EQ(dialogs.Texts().contains(texto), c.recusa);
        if (c.devolucao) {
            EXPECT_EQ(Gravado(chave, "TO_CHAR(TRUNC(DATA_VENCIMENTO) - TRUNC(DATA_EMISSAO))"),
                      QString::number(c.recusa ? 30 : c.prazo));
            db.database().Rollback();
        }
        F_Titulo_Pagar->Free();
    }
}

TEST_F(TituloPagarDetalhe,
       GravaRefusesAMissingNumberOrSpeciesAndAFailedWriteLeavesTheStoredTitleAndTheRowInEdit)
{
    const struct
    {
        const char* campo;
        const char* mensagem;
    } recusas[] = {
        {"NUMERO_TITULO", "Numero do Titulo Precisa Ser Preenchido !"},
        {"CODIGO_ESPECIE", "Espécie de Título não permitida para o usuário! Por favor, verifique!"},
    };
    Titulo(90, QStringLiteral("D"));
    Abre(90, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        for (const auto& r : recusas) {
            SCOPED_TRACE(r.campo);
            const QVariant antes = Campo(d, r.campo)->Value();
            Campo(d, r.campo)->Clear();
            EXPECT_THROW(d.B_Grava->Click(), platform::Abort);
            EXPECT_EQ(dialogs.LastText(), QString::fromUtf8(r.mensagem));
            EXPECT_EQ(dialogs.Records().last().type, ui::mtError);
            Campo(d, r.campo)->Value = antes;
        }
        // The write fails after the checks passed and the row was posted.
        ASSERT_EQ(sqlite3_exec(db.session().engine()->handle(),
                               "CREATE TRIGGER falha BEFORE UPDATE ON \"TARVO_FIN.TITULO_PAGAR\" "
                               "BEGIN SELECT RAISE(ABORT, 'falha de escrita'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Campo(d, "VALOR")->Value = 777;
        Campo(d, "OBSERVACAO")->Value = QStringLiteral("Conferido");
        EXPECT_THROW(d.B_Grava->Click(), platform::DatabaseError);
        EXPECT_FALSE(db.database().InTransaction());
        EXPECT_EQ(Gravado(90, "VALOR || '|' || NVL(OBSERVACAO, '-')"), QStringLiteral("500|-"));
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(Campo(d, "VALOR")->AsFloat(), 777);
        EXPECT_EQ(Campo(d, "OBSERVACAO")->AsString(), QStringLiteral("Conferido"));
        ASSERT_EQ(
            sqlite3_exec(db.session().engine()->handle(), "DROP TRIGGER falha", nullptr, nullptr, nullptr),
            SQLITE_OK);
        d.B_Grava->Click();
    });
    EXPECT_EQ(Gravado(90, "VALOR || '|' || NVL(OBSERVACAO, '-')"), QStringLiteral("777|Conferido"));
}

TEST_F(TituloPagarDetalhe, ReReadingTheTitleShowsTheStoredValuesAndWritesAndCommitsNothing)
{
    Titulo(95, QStringLiteral("D"));
    Abre(95, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        // An occurrence changed the stored title meanwhile, inside a caller's unit of work.
        db.database().StartTransaction();
        db.exec(QStringLiteral(
            "UPDATE TARVO_FIN.TITULO_PAGAR SET VALOR = 650, DATA_VENCIMENTO = TRUNC(SYSDATE) + 45, "
            "ABATIMENTO = 25 WHERE SEQUENCIAL_TITULO_PAGAR = 95"));
        const int clausulas = db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).toInt();
        d.RecarregaTitulo();
        EXPECT_EQ(Campo(d, "VALOR")->AsFloat(), 650);
        EXPECT_EQ(Campo(d, "ABATIMENTO")->AsFloat(), 25);
        EXPECT_EQ(Campo(d, "DATA_VENCIMENTO")->AsDateTime(), Dia(45));
        EXPECT_EQ(Campo(d, "VALOR")->OldValue().toDouble(), 650);
        EXPECT_FALSE(RegistroAlterado(d.MainTable));
        EXPECT_FALSE(d.MainTable->UpdatesPending());
        EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM TARVO.CLAUSULA_IN")).toInt(), clausulas);
        EXPECT_TRUE(db.database().InTransaction()) << "the caller's unit of work is still its own";
        for (ui::ControlBase* c : std::initializer_list<ui::ControlBase*>{d.RG_Origem, d.DBEdit20, d.DBEdit15,
                                                                          d.DBEdit7, d.DBEdit2})
            EXPECT_FALSE(c->Enabled()) << c->Name().toStdString();
        db.database().Rollback();
        d.B_Sair->Click(); // nothing to ask
    });
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(Gravado(95, "VALOR"), QStringLiteral("500"));
}

TEST_F(TituloPagarDetalhe, ModalityButtonsSaveTheTitleFirstAndInReturnModeWorkOnTheCachedRows)
{
    Titulo(97, QStringLiteral("D"));
    // The paying bank of the new row.
    db.exec(QStringLiteral("UPDATE TARVO_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 1, LEIAUTE_PAGFOR = 'CNAB 240' "
                           "WHERE CODIGO_BANCO = 237"));
    db.exec(
        QStringLiteral("INSERT INTO TARVO_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, "
                       "SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, VALOR) VALUES (9001, 97, '01', 200)"));
    auto modalidades = [this] {
        return db
            .value(QStringLiteral("SELECT COUNT(*) || '/' || NVL(SUM(VALOR), 0) FROM "
                                  "TARVO_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = 97"))
            .toString();
    };
    Abre(97, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        Campo(d, "OBSERVACAO")->Value = QStringLiteral("Pago em duas partes");
        modal.On<TF_Titulo_Pagar_Detalhe_Modalidade>([](TF_Titulo_Pagar_Detalhe_Modalidade& m) {
            EXPECT_EQ(m.MainTable->State(), db::DataSetState::Insert);
            EXPECT_EQ(m.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"))->AsInteger(), 97);
            m.MainTable->FieldByName(QStringLiteral("VALOR"))->Value = 300;
            m.MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE"))->Value = 237;
            m.B_Grava->Click();
        });
        d.SpeedButton1->Click();
        EXPECT_EQ(Gravado(97, "OBSERVACAO"), QStringLiteral("Pago em duas partes"))
            << "the title is saved first";
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(modalidades(), QStringLiteral("2/500"));
        EXPECT_EQ(d.Q_Total_Modalidade->Fields(0)->AsFloat(), 500);
        ASSERT_TRUE(d.Q_Titulo_Modalidade->Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), 9001));
        dialogs.Answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        d.SpeedButton3->Click();
        EXPECT_EQ(modalidades(), QStringLiteral("1/300"));
        d.B_Sair->Click();
    });

    // The wizard's rows stay in the cache until it saves.
    Devolucao();
    db.database().StartTransaction();
    Abre(97, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        modal.On<TF_Titulo_Pagar_Detalhe_Modalidade>([this](TF_Titulo_Pagar_Detalhe_Modalidade& m) {
            EXPECT_EQ(m.MainTable->State(), db::DataSetState::Insert);
            dialogs.Answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            m.B_Sair->Click();
        });
        d.SpeedButton1->Click();
        EXPECT_TRUE(db.database().InTransaction());
        d.SpeedButton3->Click(); // no question: the row leaves the cache
        EXPECT_TRUE(d.Q_Titulo_Modalidade->IsEmpty());
        EXPECT_EQ(modalidades(), QStringLiteral("1/300"));
        d.B_Sair->Click();
    });
    db.database().Rollback();
}

TEST_F(TituloPagarDetalhe, InstalmentsNeedAValueThenLeaveTheListOnTheLastOneAndTheClosingSearchesAgain)
{
    Titulo(98, QStringLiteral("D"));
    Titulo(99, QStringLiteral("D")); // the instalment the dialog makes
    Abre(98, 1, true, [&](TF_Titulo_Pagar_Detalhe& d) {
        d.DBEdit7->setText(QString());
        EXPECT_THROW(d.b_parcela->Click(), platform::Abort);
        EXPECT_EQ(dialogs.LastText(), QStringLiteral("Valor deve ser digitado !"));
        d.DBEdit7->setText(QStringLiteral("500,00"));
        modal.On<TF_GerarParcelasContasPagar>([&](TF_GerarParcelasContasPagar& p) {
            EXPECT_EQ(p.Edit1->Text(), QStringLiteral("1"));
            EXPECT_EQ(p.Label7->text(), QStringLiteral("500,00"));
            EXPECT_EQ(p.DezoveRadioGroup1->ItemIndex(), 2);
            p.v_new_sequencial = 99;
            p.B_Sair->Click();
        });
        d.b_parcela->Click();
        EXPECT_EQ(Campo(d, "SEQUENCIAL_TITULO_PAGAR")->AsInteger(), 99);
        EXPECT_EQ(d.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(d.gerou_parcela, 1);
        // A search left typed in the list goes with the closing.
        F_Titulo_Pagar->Word_Search->SetText(QStringLiteral("T-98"));
        F_Titulo_Pagar->CheckBox2->SetChecked(true);
        d.B_Sair->Click();
    });
    TF_Titulo_Pagar& lista = *F_Titulo_Pagar;
    EXPECT_TRUE(lista.Word_Search->Text().isEmpty());
    EXPECT_TRUE(lista.CheckBox1->Checked());
    EXPECT_FALSE(lista.CheckBox2->Checked());
    EXPECT_EQ(lista.Q_TituloPagar->ParamByName(QStringLiteral("chave"))->Value().toInt(), 0);
    EXPECT_EQ(lista.Q_TituloPagar->RecordCount(), 2) << "every open title again";
}

TEST_F(TituloPagarDetalhe, PagesAdaptToTheCurrencyAndThePayeeAndF3RunsTheSearchBesideAnEdit)
{
    Titulo(30, QStringLiteral("D"),
           {{QStringLiteral("CODIGO_INDICE"), 2}, {QStringLiteral("CODIGO_FAVORECIDO"), 505}});
    Titulo(31, QStringLiteral("D"));
    for (const int chave : {30, 31}) {
        SCOPED_TRACE(chave);
        Abre(chave, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
            d.PageControl1->setCurrentWidget(d.TabSheet3);
            EXPECT_EQ(d.pMoedaEstrangeira->isVisibleTo(&d), chave == 30);
            if (chave == 30) {
                EXPECT_EQ(d.pMoedaEstrangeira->Caption(), QStringLiteral("US$"));
            }
            d.PageControl1->setCurrentWidget(d.tbFavorecido);
            EXPECT_EQ(d.LabelCgcFavorecido->text(), QStringLiteral("CPF"));
            d.B_Sair->Click();
        });
    }
    Abre(31, 1, false, [&](TF_Titulo_Pagar_Detalhe& d) {
        bool pesquisou = false;
        modal.On<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& p) {
            pesquisou = true;
            p.B_Cancela->Click();
        });
        d.DBEdit2->SetFocus();
        QTest::keyClick(d.DBEdit2, Qt::Key_F3);
        EXPECT_TRUE(pesquisou);
        d.B_Sair->Click();
    });
}
