/*
 * Lists the attachments reachable from one entry invoice and opens the one whose file name is
 * clicked. Mostra is the way in: it creates the form, binds the invoice to the query built in the
 * constructor, opens that query, and then either warns or runs the form modally before releasing
 * it. A click in the NOME_ARQUIVO column leads to AbreArquivo, which reads the query's current row
 * and hands its id to the opener that suits its kind. AbreArquivo takes no row argument, so it
 * relies on the grid having moved the shared query to the clicked row.
 */
#include "payables/TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "payables/CopiasAnexos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

QPointer<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada> F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada;

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* owner)
    : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    SetCaption(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    resize(720, 360);
    // Titles linked by due dates, and settlement payment lines, are not also counted as titles
    // naming the invoice; UNION keeps a title with two due dates of the invoice once.
    Q_NotaEntradaAnexos = new db::Query(this);
    Q_NotaEntradaAnexos->setObjectName(QStringLiteral("Q_NotaEntradaAnexos"));
    // The first SELECT names the columns for the whole UNION, which is why ORIGEM and ID_ANEXO can
    // be read for title rows too. ORDER BY works by position: TIPO first, where 'N' sorts before
    // 'T' and puts the invoice's own files on top, then ID_ANEXO.
    Q_NotaEntradaAnexos->SQL =
        QStringLiteral(R"(SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO,
       A.DESCRICAO, A.NOME_ARQUIVO
  FROM TARVO_MAT.NOTA_ENTRADA_ANEXOS A
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION
SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.ID_TITULO_PAGAR_ANEXOS, TA.DESCRICAO, TA.NOME_ARQUIVO
  FROM TARVO_FIN.TITULO_PAGAR T
  JOIN TARVO_FIN.TITULO_PAGAR_ANEXOS TA ON TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)
   AND NOT EXISTS (SELECT 1 FROM TARVO_PEC.ACERTO_FORMA_PAGAMENTO F
                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION
SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.ID_TITULO_PAGAR_ANEXOS, TA.DESCRICAO, TA.NOME_ARQUIVO
  FROM TARVO_MAT.VENCIMENTOS_NOTA V
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR
  JOIN TARVO_FIN.TITULO_PAGAR_ANEXOS TA ON TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
UNION
SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, TA.ID_TITULO_PAGAR_ANEXOS, TA.DESCRICAO, TA.NOME_ARQUIVO
  FROM TARVO_PEC.ACERTO_NOTA_FISCAL AN
  JOIN TARVO_PEC.ACERTO A ON A.ID_ACERTO = AN.ID_ACERTO
  JOIN TARVO_PEC.ACERTO_FORMA_PAGAMENTO F ON F.ID_ACERTO = A.ID_ACERTO
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR
  JOIN TARVO_FIN.TITULO_PAGAR_ANEXOS TA ON TA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR
 WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY 1, 3)");
    DS_NotaEntradaAnexos = new db::DataSource(this);
    DS_NotaEntradaAnexos->setObjectName(QStringLiteral("DS_NotaEntradaAnexos"));
    DS_NotaEntradaAnexos->SetDataSet(Q_NotaEntradaAnexos);
    cxGridAnexos = new ui::DbGrid(this, QStringLiteral("cxGridAnexos"), DS_NotaEntradaAnexos);
    cxGridAnexos->SetBounds(8, 8, 704, 344);
    cxGridAnexos->SetReadOnly(true);
    cxGridAnexos->SetRowSelect(true);
    cxGridAnexos->AddColumn(QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 160);
    cxGridAnexos->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300);
    cxGridAnexos->AddColumn(QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo"), 220);
    cxGridAnexos->OnDrawCell = [](const ui::GridRow&, const ui::Column& coluna, ui::CellStyle& estilo) {
        if (coluna.FieldName == QLatin1String("NOME_ARQUIVO"))
            estilo.Foreground = Qt::blue;
    };
    // The field tested here must stay the one painted blue above, since the colour is what marks
    // the cell as clickable.
    cxGridAnexos->OnCellClick = [this](ui::Column& coluna) {
        if (coluna.FieldName == QLatin1String("NOME_ARQUIVO"))
            AbreArquivo();
    };
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreArquivo()
{
    // Without a current row there is no TIPO or ID_ANEXO to read.
    if (!Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty())
        return;
    // The id alone does not identify a file: invoice and title attachments live in two tables, so
    // N with id 5 and T with id 5 are different files. TIPO has to be read along with it.
    const QVariant id = Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ID_ANEXO"))->Value();
    if (Q_NotaEntradaAnexos->FieldByName(QStringLiteral("TIPO"))->AsString() == QLatin1String("N"))
        AbreAnexoNotaEntrada(id);
    else
        AbreAnexoTitulo(id);
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::Mostra(const QVariant& sequencialNotaEntrada)
{
    ui::CreateForm(F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada);
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada* visor = F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada;
    auto libera = [visor] { visor->Free(); };
    try {
        db::Query& q = *visor->Q_NotaEntradaAnexos;
        q.Close();
        // One assignment covers every branch of the UNION, because they all use the same parameter
        // name. It is made while the query is closed, before Open runs the SQL.
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = sequencialNotaEntrada;
        q.Open();
        if (q.IsEmpty())
            ui::MessageDlg(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."),
                           ui::mtWarning, {ui::mbOK});
        else
            visor->ShowModal();
    } catch (...) {
        // Open and ShowModal may throw, so the form is released here too before the exception goes
        // on to the caller.
        libera();
        throw;
    }
    libera();
}
