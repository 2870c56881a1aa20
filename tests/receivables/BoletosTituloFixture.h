#pragma once
// The slip tab of a receivable title on the demo database: the list of company 1, its detail on
// one title, stored slips and the bank-withdrawal instruction a test adds, the desktop's open and
// print written down, the dialogs scripted and the modal windows driven.
#include "Conclui.h"
#include "DesktopDeTeste.h"
#include "ModalDriver.h"
#include "RecebiveisFixture.h"
#include "ScriptedDialogs.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "receivables/TF_Titulo_Receber_Novo.h"
#include "receivables/TF_Titulo_Receber_Novo_Detalhe.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

class BoletosTitulo : public Recebiveis
{
protected:
    BoletosTitulo()
    {
        database::LoadDemo(db.session());
        db.exec(QStringLiteral("BEGIN TARVO.PKG_TARVO.SET_EMPRESA(1); END;"));
        ui::CreateForm(F_Titulo_Receber_Novo);
    }

    ~BoletosTitulo() override
    {
        if (F_Titulo_Receber_Novo) {
            db::Query& q = *F_Titulo_Receber_Novo->Q_Titulo_Receber;
            if (q.Active() && q.State() != db::DataSetState::Browse)
                q.Cancel();
            F_Titulo_Receber_Novo->Free();
        }
    }

    // A stored slip of the title, created `dias` days ago.
    void GuardaBoleto(int titulo, const QString& nome, const QByteArray& pdf, int dias = 0)
    {
        db.exec(
            QStringLiteral(
                "INSERT INTO TARVO_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                "SEQUENCIAL_TITULO_RECEBER, "
                "NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO) VALUES "
                "(TARVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :T, :N, :B, USER, SYSDATE - :D, 'M', 100)"),
            {{QStringLiteral("T"), titulo},
             {QStringLiteral("N"), nome},
             {QStringLiteral("B"), pdf},
             {QStringLiteral("D"), dias}});
    }

    // The bank was asked to withdraw the title (the company's withdrawal instruction, 9).
    void Retirada(int titulo)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO TARVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, "
                    "CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, COMPLEMENTO) "
                    "VALUES (TARVO_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, 9, :T, TRUNC(SYSDATE), 1, '.')"),
                {{QStringLiteral("T"), titulo}});
    }

    // Company 1 mails slips from process 1's sender, with a template of the slip's variables; the
    // customer of the collection titles has a finance address.
    void EmailBoleto()
    {
        db.exec(
            QStringLiteral("INSERT INTO TARVO.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, "
                           "REMETENTE_DEFAULT) VALUES (1, 'Financeiro', 'cobranca@valeverde.example.com')"));
        db.exec(
            QStringLiteral("INSERT INTO TARVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, "
                           "MENSAGEM) VALUES (5, 1, 'Boleto do título', :M)"),
            {{QStringLiteral("M"),
              QStringLiteral(
                  "<EMPRESA_CNPJ>|<EMPRESA_RAZAO_SOCIAL>|<EMPRESA_UF>|<LISTA_ANEXO>|<CLIENTE_CNPJ>|"
                  "<CLIENTE_RAZAO_SOCIAL>|<CLIENTE_TOTAL_ATRASADOS>|<RAZAO_SOCIAL_REPRESENTANTE>|"
                  "<TITULO_NUMERO_NOTA>|<TITULO_DATA_VENCIMENTO>")}});
        db.exec(QStringLiteral("UPDATE TARVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 5 "
                               "WHERE CODIGO_EMPRESA = 1"));
        db.exec(QStringLiteral(
            "INSERT INTO TARVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
            "VALUES (TARVO_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 3001, 'FI', "
            "'financeiro@bompreco.example.com')"));
    }

    // Every title of the list, only these ticked in the "Gerar" column; the keys in list order.
    QList<int> Marca(const QList<int>& chaves)
    {
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.Parametros(0, 0, QStringLiteral("S"));
        db::Query& q = *lista.Q_Titulo_Receber;
        q.Open();
        ui::DbGrid& grade = *lista.view_TituloReceber;
        for (int chave : chaves) {
            EXPECT_TRUE(q.Locate(QStringLiteral("CHAVE"), chave)) << chave;
            const QModelIndex celula =
                grade.model()->index(q.CurrentRow(), grade.ColumnByField(QStringLiteral("check"))->Index());
            EXPECT_TRUE(grade.model()->setData(celula, Qt::Checked, Qt::CheckStateRole));
        }
        QList<int> ordem;
        for (q.First(); !q.Eof(); q.Next())
            if (chaves.contains(q.FieldByName(QStringLiteral("CHAVE"))->AsInteger()))
                ordem << q.FieldByName(QStringLiteral("CHAVE"))->AsInteger();
        q.First();
        return ordem;
    }

    int Conta(const QString& sql, const QVariantMap& binds = {}) { return db.value(sql, binds).toInt(); }
    int Boletos(int titulo)
    {
        return Conta(
            QStringLiteral(
                "SELECT COUNT(*) FROM TARVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
            {{QStringLiteral("T"), titulo}});
    }
    QStringList Inconsistencias(int titulo)
    {
        QStringList textos;
        const db::Result r =
            db.exec(QStringLiteral("SELECT MENSAGEM FROM TARVO_FIN.TITULO_RECEB_INCONSISTENCIA "
                                   "WHERE SEQUENCIAL_TITULO_RECEBER = :T ORDER BY 1"),
                    {{QStringLiteral("T"), titulo}});
        for (int i = 0; i < r.rowCount(); ++i)
            textos << r.at(i, 0).toString();
        return textos;
    }

    static bool Clica(ui::SpeedButton& botao)
    {
        return Conclui([&botao] { botao.Click(); });
    }

    // What the desktop was asked once `n` requests of the verb came (or ten seconds went by).
    QStringList Pedidos(const QString& verbo, int n)
    {
        QDeadlineTimer prazo(10000);
        QStringList pedidos;
        do {
            pedidos = desktop.Espera(verbo).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (pedidos.filter(QRegularExpression(QStringLiteral("^") + verbo + QStringLiteral(" ")))
                    .size() >= n)
                break;
            QThread::msleep(50);
        } while (!prazo.hasExpired());
        return pedidos;
    }

    DesktopDeTeste desktop; // after the database: its temporary folder is the test's own
    ScriptedDialogs dialogs;
    ModalDriver modal;
};
