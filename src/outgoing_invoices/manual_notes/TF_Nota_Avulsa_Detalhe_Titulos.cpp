// The "Títulos" tab of a manual note: the receivable titles added and changed through the
// receivables window, deleted with their links, and their sum checked against the note.
#include "framework/RotinasBanco.h"
#include "framework/RotinasControles.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa.h"
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Detalhe.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/Dialogs.h"
#include "receivables/TF_Titulo_Receber_Novo.h"

void TF_Nota_Avulsa_Detalhe::RecusaTituloBaixado(const QString& titulo, const QDateTime& baixa)
{
    ui::MessageDlg(QStringLiteral("O título a receber %1 foi baixado em %2 e não pode ser excluído nem alterado.")
                       .arg(titulo, baixa.date().toString(QStringLiteral("dd/MM/yyyy"))),
                   ui::mtError, {ui::mbOK});
    throw platform::Abort();
}

void TF_Nota_Avulsa_Detalhe::AbreTitulos(bool novo)
{
    if (EmEdicao(*MainTable)) {
        Grava();
        Altera();
    }
    if (vObrigatorioTituloReceber == 2) {
        ui::MessageDlg(QStringLiteral("Atenção! Para esta Categoria de Saída está configurado que não é permitido "
                                      "lançamento de Título a Receber! Verifique!"),
                       ui::mtWarning, {ui::mbOK});
        return;
    }
    const QVariant nota = Nota();
    const QVariant empresa = F_Nota_Avulsa ? QVariant(F_Nota_Avulsa->EmpresaSelecionada())
                                           : MainTable->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value();
    const QVariant chave =
        novo ? QVariant(-1) : Q_Titulo_Receber->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    ui::CreateForm(F_Titulo_Receber_Novo, this);
    {
        struct Libera
        {
            ~Libera()
            {
                if (F_Titulo_Receber_Novo)
                    F_Titulo_Receber_Novo->Free();
            }
        } libera;
        TF_Titulo_Receber_Novo& lista = *F_Titulo_Receber_Novo;
        lista.avulsa = true;
        lista.vSeqNotaSaida = nota.toDouble();
        lista.Parametros(empresa, chave, novo ? QStringLiteral("N") : QStringLiteral("S"));
        lista.Q_Titulo_Receber->Open();
        db::Query& notaQ = *MainTable;
        // The list's own defaults first, then what the note gives its titles.
        lista.Q_Titulo_Receber->AfterInsert = [&lista, &notaQ, empresa, nota](db::Query& t) {
            lista.Q_Titulo_ReceberAfterInsert(t);
            const auto campo = [&t](const char* nome) { return t.FieldByName(QString::fromLatin1(nome)); };
            campo("CODIGO_EMPRESA")->Value = empresa;
            campo("CODIGO_CLIENTE")->Value = notaQ.FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
            campo("ORIGEM")->AsString = QStringLiteral("F");
            campo("SEQUENCIAL_NOTA_SAIDA")->Value = nota;
            campo("CODIGO_ESPECIE")->AsString = QStringLiteral("DUP");
            campo("CODIGO_INDICE")->Value = notaQ.FieldByName(QStringLiteral("CODIGO_INDICE"))->Value();
        };
        if (novo)
            lista.B_Novo->Click();
        else
            lista.B_Altera->Click();
    }
    AbreNaNota(*Q_Titulo_Receber, nota);
    Total_Titulo();
}

void TF_Nota_Avulsa_Detalhe::B_Adiciona_TituloClick()
{
    AbreTitulos(true);
}

void TF_Nota_Avulsa_Detalhe::B_Modifica_TituloClick()
{
    if (!B_Modifica_Titulo->Enabled() || !Q_Titulo_Receber->Active() || Q_Titulo_Receber->IsEmpty())
        return;
    AbreTitulos(false);
}

void TF_Nota_Avulsa_Detalhe::B_Exclui_TituloClick()
{
    db::Query& t = *Q_Titulo_Receber;
    if (!t.Active() || t.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    const QVariant titulo = t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value();
    // Read from the database: the list may be older than a write-off made elsewhere.
    auto baixa = ConsultaComParametros(
        QStringLiteral("SELECT NVL(NUMERO_TITULO, TO_CHAR(SEQUENCIAL_TITULO_RECEBER)), DATA_BAIXA "
                       "FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"),
        {{QStringLiteral("TITULO"), titulo}});
    if (!baixa->IsEmpty() && !baixa->Fields(1)->IsNull())
        RecusaTituloBaixado(baixa->Fields(0)->AsString(), baixa->Fields(1)->AsDateTime());
    // One block: the links and the title go together, committed here unless a caller's unit of
    // work is open.
    UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&titulo] {
        ExecutaComParametros(QStringLiteral(R"(BEGIN /*PRG# 4488*/
  DELETE FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO;
  DELETE FROM TARVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO;
END;)"),
                             {{QStringLiteral("TITULO"), titulo}});
    });
    AbreNaNota(t, Nota());
    Total_Titulo();
}

void TF_Nota_Avulsa_Detalhe::Q_Titulo_ReceberAfterOpen()
{
    const bool titulos = !Q_Titulo_Receber->IsEmpty();
    const bool aberta = B_Adiciona_Titulo->Enabled();
    B_Modifica_Titulo->SetEnabled(aberta && titulos);
    B_Exclui_Titulo->SetEnabled(aberta && titulos);
    // A note with titles keeps its client.
    const bool livre = !titulos && Valor("SITUACAO") != QLatin1String("I");
    AjustaControleEdicaoBool(edtCliente, livre);
    b_cliente->SetEnabled(livre);
}

void TF_Nota_Avulsa_Detalhe::Total_Titulo()
{
    if (vObrigatorioTituloReceber == 2)
        return;
    AbreNaNota(*Q_Titulo_Receber, Nota());
    const QVariant soma =
        ConsultaComParametros(QStringLiteral(R"(SELECT SUM(T.VALOR) FROM TARVO_FIN.TITULO_RECEBER T
  JOIN TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA)"),
                              {{QStringLiteral("NOTA"), Nota()}})
            ->Fields(0)
            ->Value();
    const QString formato = QStringLiteral("##,###,###,##0.00");
    const QString duplicatas = db::FormatFloat(formato, soma.isNull() ? 0.0 : soma.toDouble());
    const QString total =
        db::FormatFloat(formato, MainTable->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat());
    if (duplicatas != total)
        ui::MessageDlg(QStringLiteral("AVISO: O valor total das duplicatas ( ") + duplicatas +
                           QStringLiteral(" ) não confere com o total da nota ( ") + total + QStringLiteral(" ) !"),
                       ui::mtInformation, {ui::mbOK});
}
