/*
 * Builds a read-only window that lists the payable titles belonging to one entry invoice. The
 * constructor only wires query, data source and grid together and runs no SQL; FormShow binds the
 * invoice key and opens the query. The opener must therefore set the key before the form is shown,
 * since it is read there and a later change has no effect until the next show.
 */
#include "payables/TF_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DbGrid.h"

// Turns null by itself once the form is destroyed, so test it before use.
QPointer<TF_Titulo_Pagar_Vencimentos_Notas_Entrada> F_Titulo_Pagar_Vencimentos_Notas_Entrada;

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* owner)
    : ui::Form(owner)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    SetCaption(QStringLiteral("Vencimentos da Nota de Entrada"));
    resize(860, 320);
    Q_VencimentosNotaEntrada = new db::Query(this);
    Q_VencimentosNotaEntrada->setObjectName(QStringLiteral("Q_VencimentosNotaEntrada"));
    // The first branch takes titles that carry the invoice key themselves and have no row in
    // VENCIMENTOS_NOTA; the second takes titles reached through that table. A title with a row
    // there for another invoice is thus left out of the first branch even if its own column names
    // this invoice. UNION also merges equal rows, so a title linked twice to the invoice shows
    // once. ORDER BY counts select positions (6 issue date, 7 due date, 2 title key), so adding a
    // column before them shifts the sort. An origin code not in the DECODE list yields null.
    Q_VencimentosNotaEntrada->SQL = QStringLiteral(R"(SELECT /* PRG #7927 */
       DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',
              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento') ORIGEM,
       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,
       T.VALOR, TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,
       TARVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_LIQUIDADO
  FROM TARVO_FIN.TITULO_PAGAR T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)
UNION
SELECT DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',
              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento'),
       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO, T.NUMERO_TITULO, T.DATA_EMISSAO, T.DATA_VENCIMENTO,
       T.VALOR, TARVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR),
       TARVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR)
  FROM TARVO_MAT.VENCIMENTOS_NOTA V
  JOIN TARVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
 WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY 6, 7, 2)");
    // Formats are set once the query is open because the fields are looked up by name in its
    // result; these names must match the aliases of the first SELECT, which name the columns of
    // the whole UNION.
    Q_VencimentosNotaEntrada->AfterOpen = [](db::Query& q) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            q.FieldByName(QLatin1String(campo))->DisplayFormat = QStringLiteral(",0.00");
    };
    DS_VencimentosNotaEntrada = new db::DataSource(this);
    DS_VencimentosNotaEntrada->setObjectName(QStringLiteral("DS_VencimentosNotaEntrada"));
    DS_VencimentosNotaEntrada->SetDataSet(Q_VencimentosNotaEntrada);
    DBGrid1 = new ui::DbGrid(this, QStringLiteral("DBGrid1"), DS_VencimentosNotaEntrada);
    DBGrid1->SetBounds(8, 8, 844, 304);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    // Each campo must be a column name of the query. The widths add up to 820 of the grid's 844,
    // so a wider column soon forces horizontal scrolling.
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
        bool valor;
    } colunas[] = {
        {"ORIGEM", "Origem", 120, false},
        {"SEQUENCIAL_TITULO_PAGAR", "Chave", 70, false},
        {"CODIGO_ESPECIE", "Espécie", 60, false},
        {"NUMERO_TITULO", "Número Título", 110, false},
        {"DATA_EMISSAO", "Emissão", 80, false},
        {"DATA_VENCIMENTO", "Vencimento", 80, false},
        {"VALOR", "Valor", 100, true},
        {"VALOR_ABERTO", "Aberto", 100, true},
        {"VALOR_LIQUIDADO", "Liquidado", 100, true},
    };
    for (const auto& c : colunas) {
        // Titles hold accented letters and are decoded as UTF-8; the column names are plain ASCII.
        ui::Column* coluna =
            DBGrid1->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.titulo), c.largura);
        if (c.valor)
            coluna->DisplayFormat = QStringLiteral(",0.00");
    }
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow()
{
    // Closing first makes a repeated show of the same form run the query again with the current
    // key.
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value =
        pb_Sequencial_Nota_Entrada;
    Q_VencimentosNotaEntrada->Open();
}
