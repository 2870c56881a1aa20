/*
 * Lists the outgoing invoices with origin 'M' for one company, beside a query of the companies for
 * which PERMISSAO_EMPRESA returns 1. The invoice query is the window's main table, and the boleto
 * handler takes the current row's key from it and hands it to the slip detail window, which is
 * opened for that one note.
 */
#include "outgoing_invoices/TF_Nota_Avulsa.h"

#include "bank_slips/TF_Nota_Faturada_Detalhe_Impressao.h"
#include "framework/JanelaTemporaria.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

QPointer<TF_Nota_Avulsa> F_Nota_Avulsa;

TF_Nota_Avulsa::TF_Nota_Avulsa(QWidget* owner) : TF_EntryGrid2(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa"));
    SetCaption(QStringLiteral("Nota Fiscal de Saída Manual"));
    Q_Nota_Saida = new db::Query(this);
    Q_Nota_Saida->setObjectName(QStringLiteral("Q_Nota_Saida"));
    AddComponent(Q_Nota_Saida, ui::ComponentKind::Query);
    Q_Nota_Saida->SQL = QStringLiteral(R"(SELECT N.*
  FROM TARVO_MAT.NOTA_SAIDA N
 WHERE N.ORIGEM = 'M' AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA
 ORDER BY N.SEQUENCIAL_NOTA_SAIDA)");
    DS_Nota_Saida = new db::DataSource(this);
    DS_Nota_Saida->SetDataSet(Q_Nota_Saida);
    Q_Empresa = new db::Query(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    AddComponent(Q_Empresa, ui::ComponentKind::Query);
    Q_Empresa->SQL = QStringLiteral(R"(SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM TARVO_FIS.EMPRESA E
 WHERE TARVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1
 ORDER BY E.CODIGO_EMPRESA)");
    DS_Empresa = new db::DataSource(this);
    DS_Empresa->SetDataSet(Q_Empresa);
    MainTable = Q_Nota_Saida;
}

void TF_Nota_Avulsa::b_imprime_boletoClick()
{
    const double nota = Q_Nota_Saida->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->AsFloat;
    UsaELibera(F_Nota_Faturada_Detalhe_Impressao, this, [&](TF_Nota_Faturada_Detalhe_Impressao& janela) {
        janela.Empresa = Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsFloat;
        janela.Q_Nota->Close();
        // The text copied from Q_Nota_Avulsa brings the sequencial_nota_saida parameter with it,
        // so the SQL is replaced before the parameter is set and the query opened.
        janela.Q_Nota->SQL = janela.Q_Nota_Avulsa->SQL.Text();
        janela.Q_Nota->ParamByName(QStringLiteral("sequencial_nota_saida"))->Value = nota;
        janela.Q_Nota->Open();
        // No shipping list is involved, so 0 goes where the invoiced notes pass their romaneio and
        // the note key goes last.
        janela.AbreIndice(0, QStringLiteral("A"), nota);
        janela.ShowModal();
    });
}
