// The page "Acerto" of the detail window: the settlements linked to the invoice by hand. A new
// settlement records the invoice's advance and Funrural deductions; every saved one recomputes the
// ICMS credited at origin of the producer invoices. All of it runs in the settlement dialog's save.
#include "entry_invoices/TF_NotaEntradaDetalhe.h"

#include "entry_invoices/ConsultaParametros.h"
#include "entry_invoices/TF_NotaEntradaAcerto.h"
#include "entry_invoices/TF_NotaEntradaDetalhe_Apoio.h"
#include "framework/JanelaTemporaria.h"
#include "framework/RotinasBanco.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"

#include <QDate>

using namespace nota_entrada_detalhe;

namespace {

// Shared by the query's fields and the grid's total column, so both show two decimals.
const char* const kFormatoValor = "#,###,###,##0.00";

db::Field* CampoAcerto(db::Query& q, const char* nome)
{
    return q.FieldByName(QString::fromLatin1(nome));
}

} // namespace

// Splits the typed list at commas, trims each part and drops blank ones: "12, ,15" gives "12" and
// "15". Duplicates are kept, which does no harm inside an IN list.
QStringList NumerosNotaProdutor(const QString& lista)
{
    QStringList numeros;
    for (const QString& parte : lista.split(QLatin1Char(',')))
        if (const QString n = parte.trimmed(); !n.isEmpty())
            numeros << n;
    return numeros;
}

// Builds the condition and fills binds with one entry per number. For "12" and "15" with prefix
// NFP it returns "coluna IN (:NFP0, :NFP1)" and sets NFP0 to 12 and NFP1 to 15. The caller has to
// bind every entry of the map before opening the query.
QString FiltroNumerosNotaProdutor(const QString& coluna, const QStringList& numeros, const QString& prefixo,
                                  QVariantMap& binds)
{
    // An empty list returns an empty text, which the caller takes as "no filter"; an IN with
    // nothing between its parentheses would not be valid SQL.
    if (numeros.isEmpty())
        return {};
    QStringList nomes;
    for (int i = 0; i < numeros.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        nomes << QLatin1Char(':') + nome;
        bool ok = false;
        const double numero = numeros[i].toDouble(&ok);
        // A part that reads as a number is bound as one, so "0012" is compared as 12; anything
        // else, such as "12A", is bound as the text it is.
        binds[nome] = ok ? QVariant(numero) : QVariant(numeros[i]);
    }
    return coluna + QStringLiteral(" IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Sets up the page once: statements, event handlers, grid columns and buttons. It opens no query;
// that happens in SpeedButton31Click and in the handlers.
void TF_NotaEntradaDetalhe::MontaAcerto()
{
    // Joins bring in owner, property and invoice number for display only. The condition on
    // SITUACAO_ACERTO matches the 'C' that Q_AcertoAfterInsert writes, so a settlement created
    // here is found again when the query reopens.
    Q_Acerto->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ A.ID_ACERTO, A.ID_ORDEM_COMPRA_GADO, E.CODIGO_ENTIDADE,
       E.NOME PROPRIETARIO, A.DATA, A.USUARIO, A.ID_PROPRIEDADE_RURAL, P.INSCRICAO_ESTADUAL INSCRICAO_PRODUTOR,
       P.DESCRICAO, A.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, A.VALOR_BRUTO, A.ICMS_ORIGEM, A.ALIQUOTA_FUNRURAL,
       A.VALOR_FUNRURAL, A.VALOR_ADIANTAMENTO, A.VALOR_DESPESAS, A.VALOR_LIQUIDO, A.VALOR_LIQUIDO "Valor Total",
       A.ENCERRADO, A.SITUACAO_ACERTO, A.CANCELADO, SUBSTR(A.NOTA_FISCAL_PRODUTOR, 1, 250) NOTA_FISCAL_PRODUTOR,
       A.CIDADE_ICMS, A.DATA_ICMS, A.ESPECIE_ICMS
  FROM TARVO_PEC.ACERTO A
  LEFT JOIN TARVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO
  LEFT JOIN TARVO_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = A.ID_PROPRIEDADE_RURAL
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
  LEFT JOIN TARVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = A.SEQUENCIAL_NOTA_ENTRADA
 WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
   AND A.SITUACAO_ACERTO = 'C'
 ORDER BY A.ID_ACERTO)");
    // The select joins several tables, so the statements that store a row are given explicitly and
    // touch ACERTO alone.
    Upd_Acerto = new db::UpdateSql(this);
    Upd_Acerto->setObjectName(QStringLiteral("Upd_Acerto"));
    Upd_Acerto->InsertSQL = QStringLiteral(R"(INSERT INTO TARVO_PEC.ACERTO
  (ID_ACERTO, ID_ORDEM_COMPRA_GADO, DATA, USUARIO, ID_PROPRIEDADE_RURAL, SEQUENCIAL_NOTA_ENTRADA, VALOR_BRUTO,
   ICMS_ORIGEM, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, VALOR_ADIANTAMENTO, VALOR_LIQUIDO, VALOR_DESPESAS,
   SITUACAO_ACERTO, NOTA_FISCAL_PRODUTOR, CIDADE_ICMS, DATA_ICMS, ESPECIE_ICMS)
VALUES
  (:ID_ACERTO, :ID_ORDEM_COMPRA_GADO, :DATA, :USUARIO, :ID_PROPRIEDADE_RURAL, :SEQUENCIAL_NOTA_ENTRADA, :VALOR_BRUTO,
   :ICMS_ORIGEM, :ALIQUOTA_FUNRURAL, :VALOR_FUNRURAL, :VALOR_ADIANTAMENTO, :VALOR_LIQUIDO, :VALOR_DESPESAS,
   :SITUACAO_ACERTO, :NOTA_FISCAL_PRODUTOR, :CIDADE_ICMS, :DATA_ICMS, :ESPECIE_ICMS))");
    // Purchase order, invoice and situation are not in this list: they are written by the insert
    // and an alteration leaves them as they were. A new column has to be added to the select, the
    // insert and this statement.
    Upd_Acerto->ModifySQL = QStringLiteral(R"(UPDATE TARVO_PEC.ACERTO
   SET DATA = :DATA, USUARIO = :USUARIO, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, VALOR_BRUTO = :VALOR_BRUTO,
       ICMS_ORIGEM = :ICMS_ORIGEM, ALIQUOTA_FUNRURAL = :ALIQUOTA_FUNRURAL, VALOR_FUNRURAL = :VALOR_FUNRURAL,
       VALOR_ADIANTAMENTO = :VALOR_ADIANTAMENTO, VALOR_LIQUIDO = :VALOR_LIQUIDO, VALOR_DESPESAS = :VALOR_DESPESAS,
       NOTA_FISCAL_PRODUTOR = :NOTA_FISCAL_PRODUTOR, CIDADE_ICMS = :CIDADE_ICMS, DATA_ICMS = :DATA_ICMS,
       ESPECIE_ICMS = :ESPECIE_ICMS
 WHERE ID_ACERTO = :OLD_ID_ACERTO)");
    Upd_Acerto->DeleteSQL = QStringLiteral("DELETE FROM TARVO_PEC.ACERTO WHERE ID_ACERTO = :OLD_ID_ACERTO");
    Q_Acerto->UpdateObject = Upd_Acerto;
    // Formats are set again after each opening, and a column the result lacks is skipped rather
    // than failing.
    Q_Acerto->AfterOpen = [](db::Query& q) {
        for (const char* c : {"ALIQUOTA_FUNRURAL", "ICMS_ORIGEM", "VALOR_BRUTO", "VALOR_FUNRURAL",
                              "VALOR_ADIANTAMENTO", "VALOR_LIQUIDO", "Valor Total"})
            if (db::Field* f = q.FindField(QString::fromLatin1(c)))
                f->DisplayFormat = QString::fromLatin1(kFormatoValor);
    };
    Q_Acerto->AfterInsert = [this](db::Query&) { Q_AcertoAfterInsert(); };
    Q_Acerto->AfterPost = [this](db::Query&) { Q_AcertoAfterPost(); };
    // Before, not after, the delete: the handler needs the row's keys, and the deduction rows
    // refer to the settlement.
    Q_Acerto->BeforeDelete = [this](db::Query&) { Q_AcertoBeforeDelete(); };

    // Advances already recorded for the purchase order, each with its own cost head;
    // Q_AcertoAfterPost copies them to the invoice.
    Q_Adiantamento->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ CODIGO_EMPENHO, VALOR
  FROM TARVO_PEC.ADIANTAMENTO_COMPRA_GADO
 WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
 ORDER BY ID_ADIANTAMENTO_COMPRA_GADO)");
    // The state is reached through the property's postal code and its city. With left joins a
    // property lacking either still returns a row, with a null state.
    Q_UF_PropriedadeRural->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ TRIM(C.UF) UF
  FROM TARVO_PEC.PROPRIEDADE_RURAL P
  LEFT JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE
  LEFT JOIN TARVO_FIN.CEP CE ON CE.CEP = P.CEP
  LEFT JOIN TARVO_FIN.CIDADE C ON C.ID_CIDADE = CE.ID_CIDADE
 WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)");
    // A row not yet read back has no owner code: the property's owner is meant.
    Q_Pecuarista->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ NVL(E.REGIME_ESPECIAL, 0) REGIME_ESPECIAL
  FROM TARVO_VEN.ENTIDADE E
 WHERE E.CODIGO_ENTIDADE = NVL(:CODIGO_ENTIDADE,
         (SELECT D.CODIGO_ENTIDADE
            FROM TARVO_PEC.PROPRIEDADE_RURAL P
            JOIN TARVO_VEN.ENTIDADE D ON D.ID_ENTIDADE = P.ID_ENTIDADE
           WHERE P.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)))");
    // The cattle species on the invoice; IcmsRecOrigem runs the producer invoice query once for
    // each row.
    Q_Item->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ ID_ESPECIE_GADO
  FROM TARVO_PEC.ITEM_ESPECIE_NOTA
 WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA
 ORDER BY ID_ITEM_ESPECIE_NOTA)");
    // ICMS per producer invoice truncated to the cent; the list's discount rounded per invoice.
    Q_NotaFiscalProdutorEspecie->SQL = QStringLiteral(R"(SELECT /*PRG# 3337*/ NVL(SUM(G.ICMS), 0) VALOR_ICMS,
       NVL(SUM(CASE WHEN NVL(G.DESCONTO_ICMS, 0) = 0 THEN G.ICMS
                    ELSE ROUND(G.ICMS - G.ICMS * G.DESCONTO_ICMS / 100, 2) END), 0) VALOR_COM_DESCONTO
  FROM (SELECT N.NUMERO_NOTA_FISCAL_PRODUTOR, N.DATA_EMISSAO, N.ID_PROPRIEDADE_RURAL, I.ID_ESPECIE_GADO,
               N.ALIQUOTA_ICMS, PG.DESCONTO_ICMS,
               TRUNC(SUM(I.VALOR * N.ALIQUOTA_ICMS / 100), 2) ICMS
          FROM TARVO_PEC.NOTA_FISCAL_PRODUTOR N
          JOIN TARVO_PEC.ITEM_NOTA_FISCAL_PRODUTOR I ON I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR
          JOIN TARVO_PEC.PAUTA_COMPRA_GADO PG ON PG.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO AND TRIM(PG.UF) = :UF
         WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO
           AND N.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL
           AND I.ID_ESPECIE_GADO = :ID_ESPECIE_GADO
           /*FILTRO*/
         GROUP BY N.NUMERO_NOTA_FISCAL_PRODUTOR, N.DATA_EMISSAO, N.ID_PROPRIEDADE_RURAL, I.ID_ESPECIE_GADO,
                  N.ALIQUOTA_ICMS, PG.DESCONTO_ICMS) G)");

    DBGridAcerto->SetBounds(4, 34, 900, 396);
    DBGridAcerto->AddColumn(QStringLiteral("DATA"), QStringLiteral("Data"), 90);
    DBGridAcerto->AddColumn(QStringLiteral("PROPRIETARIO"), QStringLiteral("Pecuarista"), 300);
    DBGridAcerto->AddColumn(QStringLiteral("INSCRICAO_PRODUTOR"), QStringLiteral("Inscrição Produtor"), 140);
    DBGridAcerto->AddColumn(QStringLiteral("VALOR_LIQUIDO"), QStringLiteral("Valor Total"), 120)->DisplayFormat =
        QString::fromLatin1(kFormatoValor);
    DBGridAcerto->AddColumn(QStringLiteral("NOTA_ENTRADA"), QStringLiteral("Nota Entrada"), 100);
    // One row per button. All three share one handler and differ only in the action passed to it.
    const struct
    {
        ui::SpeedButton** botao;
        const char* nome;
        const char* texto;
        AcaoItem acao;
    } botoes[] = {
        {&SpeedButton31, "SpeedButton31", "Inclui Item na Oferta", AcaoItem::Adiciona},
        {&SpeedButton26, "SpeedButton26", "Altera Item da Oferta", AcaoItem::Modifica},
        {&SpeedButton30, "SpeedButton30", "Exclui Item da Oferta", AcaoItem::Exclui},
    };
    // Each button is 150 wide with a gap of 4, so they start at 4, 158 and 312.
    int x = 4;
    for (const auto& b : botoes) {
        auto* botao = new ui::SpeedButton(TabSheet6, QString::fromLatin1(b.nome), QString::fromUtf8(b.texto),
                                          QString::fromUtf8(b.texto));
        botao->setToolButtonStyle(Qt::ToolButtonTextOnly);
        botao->SetBounds(x, 4, 150, 24);
        x += 154;
        // Copied so the handler holds its own value; the table is a local that is gone when the
        // button is clicked.
        const AcaoItem acao = b.acao;
        botao->OnClick = [this, acao] { SpeedButton31Click(acao); };
        *b.botao = botao;
    }
    DBGridAcerto->OnDblClick = [this] { SpeedButton31Click(AcaoItem::Modifica); };
}

// Runs one settlement action from start to end: header, list, dialog, list again. The database
// work of the action itself is done by Q_Acerto's handlers while the dialog saves or deletes.
void TF_NotaEntradaDetalhe::SpeedButton31Click(AcaoItem acao)
{
    // Comes before any settlement work, because Q_AcertoAfterInsert copies the header's
    // SEQUENCIAL_NOTA_ENTRADA into the new row.
    GravaCabecalho();
    if (!Q_Acerto->Active())
        ReabreConsultaDaNota(Q_Acerto);
    // Altering and deleting need a current row; adding does not.
    const bool temLinha = !Q_Acerto->IsEmpty();
    // The enabled state of the add button governs all three actions, the double click on the grid
    // included. Disabling SpeedButton31 therefore makes the whole page read-only.
    if (SpeedButton31->Enabled() && (acao == AcaoItem::Adiciona || temLinha)) {
        UsaELibera(F_NotaEntradaAcerto, this, [this, acao](TF_NotaEntradaAcerto& d) {
            d.Vincula(*this);
            switch (acao) {
            case AcaoItem::Adiciona:
                // Must be set before the dialog opens: Q_AcertoAfterPost reads it during the
                // dialog's save to decide whether to record deductions. A delete never reaches
                // that handler, so its case leaves the flag alone.
                novo_acerto = true;
                d.NovoRegistro(*Q_Acerto);
                break;
            case AcaoItem::Modifica:
                novo_acerto = false;
                d.AlteraRegistro(*Q_Acerto);
                break;
            case AcaoItem::Exclui:
                d.ExcluiRegistro(*Q_Acerto);
                break;
            }
        });
    }
    // Reopened whatever the outcome, so the grid shows the joined columns as the database has them
    // and not what the dialog left in the row.
    ReabreConsultaDaNota(Q_Acerto);
}

// Fills the new row from the header before the user types. The key is taken from the sequence
// already here, so that the deduction rows can name the settlement as soon as it is saved.
void TF_NotaEntradaDetalhe::Q_AcertoAfterInsert()
{
    db::Query& q = *Q_Acerto;
    CampoAcerto(q, "ID_ACERTO")->Value = ProximoSequencial(QStringLiteral("TARVO_PEC.SQ_ACERTO"));
    // An invalid QTime with a valid date gives midnight, so the column holds the day alone.
    CampoAcerto(q, "DATA")->Value = QDateTime(QDate::currentDate(), QTime());
    CampoAcerto(q, "USUARIO")->Value = RetornaUsuario();
    CampoAcerto(q, "SEQUENCIAL_NOTA_ENTRADA")->Value = Campo("SEQUENCIAL_NOTA_ENTRADA")->Value();
    CampoAcerto(q, "SITUACAO_ACERTO")->Value = QStringLiteral("C");
    CampoAcerto(q, "VALOR_DESPESAS")->Value = 0;
    CampoAcerto(q, "ALIQUOTA_FUNRURAL")->Value = 0;
    CampoAcerto(q, "ID_PROPRIEDADE_RURAL")->Value = Campo("ID_PROPRIEDADE_RURAL")->Value();
    // For display in the dialog only; the insert statement does not store DESCRICAO.
    CampoAcerto(q, "DESCRICAO")->Value = Campo("Propriedade Rural")->Value();
}

// Runs after each post, new or altered. It stores the settlement, records the deductions if it is
// new, and ends by writing the recomputed ICMS to the invoice.
void TF_NotaEntradaDetalhe::Q_AcertoAfterPost()
{
    db::Query& q = *Q_Acerto;
    // The settlement row first: the advance rows name it.
    q.ApplyUpdates();
    const QVariant nota = CampoAcerto(q, "SEQUENCIAL_NOTA_ENTRADA")->Value();
    const QVariant acerto = CampoAcerto(q, "ID_ACERTO")->Value();
    // Only a new settlement writes deduction rows; repeating this on an alteration would insert
    // them a second time.
    if (novo_acerto) {
        auto parametros = ConsultaAberta(QStringLiteral(R"(SELECT /*PRG# 3337*/ EMPENHO_ADIANTAMENTO, EMPENHO_FUNRURAL
  FROM TARVO_PEC.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)"),
                                         {{QStringLiteral("CODIGO_EMPRESA"), Campo("CODIGO_EMPRESA")->Value()}});
        // A company without a parameter row yields a null cost head, not an error at this point.
        auto parametro = [&parametros](const char* coluna) {
            return parametros->IsEmpty() ? QVariant() : parametros->FieldByName(QString::fromLatin1(coluna))->Value();
        };
        // Rows of this page carry the settlement, so deleting it removes only its own deductions.
        auto insere = [&](const QVariant& empenho, const QVariant& valor) {
            ExecutaComando(QStringLiteral(R"(INSERT /*PRG# 3337*/ INTO TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA
  (ID_ADIANTAMENTO_NOTA_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, ID_ACERTO, CODIGO_EMPENHO, VALOR)
VALUES (TARVO_PEC.SQ_ADIANTAMENTO_NOTA_ENTRADA.NEXTVAL, :N, :ACERTO, :EMPENHO, :VALOR))"),
                    {{QStringLiteral("N"), nota},
                     {QStringLiteral("ACERTO"), acerto},
                     {QStringLiteral("EMPENHO"), empenho},
                     {QStringLiteral("VALOR"), valor}});
        };
        // Closed first so that the opening below runs with this settlement's purchase order.
        Q_Adiantamento->Close();
        Q_Adiantamento->ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value =
            CampoAcerto(q, "ID_ORDEM_COMPRA_GADO")->Value();
        Q_Adiantamento->Open();
        // With advances on the purchase order, one row is inserted for each, with that advance's
        // head and value; the settlement's own value then only decides whether to insert. Without
        // them, a single row takes the settlement's value and the default head. For a settlement
        // of 500, advances of 300 and 200 give two rows, and no advances give one row of 500.
        if (CampoAcerto(q, "VALOR_ADIANTAMENTO")->AsFloat() > 0) {
            if (Q_Adiantamento->IsEmpty())
                insere(parametro("EMPENHO_ADIANTAMENTO"), CampoAcerto(q, "VALOR_ADIANTAMENTO")->Value());
            for (Q_Adiantamento->First(); !Q_Adiantamento->Eof(); Q_Adiantamento->Next())
                insere(Q_Adiantamento->FieldByName(QStringLiteral("CODIGO_EMPENHO"))->Value(),
                       Q_Adiantamento->FieldByName(QStringLiteral("VALOR"))->Value());
        }
        Q_Adiantamento->Close();
        // Funrural is one row under its own head, and a value of zero records nothing.
        if (CampoAcerto(q, "VALOR_FUNRURAL")->AsFloat() > 0)
            insere(parametro("EMPENHO_FUNRURAL"), CampoAcerto(q, "VALOR_FUNRURAL")->Value());
    }
    // Outside the condition above on purpose: an alteration may change the producer invoice list
    // or the property, and both enter the ICMS.
    ExecutaComando(QStringLiteral("UPDATE /*PRG# 3337*/ TARVO_MAT.NOTA_ENTRADA SET ICMS_REC_ORIGEM = :ICMS "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
            {{QStringLiteral("ICMS"), IcmsRecOrigem()}, {QStringLiteral("N"), nota}});
}

// Adds up, over the species of the invoice, the ICMS of the settlement's producer invoices.
// Depends on Q_Acerto standing on the settlement concerned and changes nothing in the database.
double TF_NotaEntradaDetalhe::IcmsRecOrigem()
{
    db::Query& q = *Q_Acerto;
    Q_UF_PropriedadeRural->Close();
    // The state comes from the header's property, while the producer invoices further down are
    // selected by the settlement's property. It chooses which price list row, and so which
    // discount, applies.
    Q_UF_PropriedadeRural->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value =
        Campo("ID_PROPRIEDADE_RURAL")->Value();
    Q_UF_PropriedadeRural->Open();
    const QString uf = Q_UF_PropriedadeRural->IsEmpty() ? QString() : Q_UF_PropriedadeRural->Fields(0)->AsString();
    Q_UF_PropriedadeRural->Close();

    Q_Pecuarista->Close();
    // Null for a settlement just inserted, since Q_AcertoAfterInsert does not fill it; the
    // statement then looks up the owner through the property bound next.
    Q_Pecuarista->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->Value = CampoAcerto(q, "CODIGO_ENTIDADE")->Value();
    Q_Pecuarista->ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value =
        CampoAcerto(q, "ID_PROPRIEDADE_RURAL")->Value();
    Q_Pecuarista->Open();
    // An owner under the special regime is credited the full ICMS, any other the value after the
    // list's discount.
    const bool regimeEspecial = !Q_Pecuarista->IsEmpty() && Q_Pecuarista->Fields(0)->AsFloat() != 0;
    Q_Pecuarista->Close();

    // The numbers of the list are bound, never pasted into the statement.
    QVariantMap numeros;
    const QString filtro = FiltroNumerosNotaProdutor(
        QStringLiteral("N.NUMERO_NOTA_FISCAL_PRODUTOR"),
        NumerosNotaProdutor(CampoAcerto(q, "NOTA_FISCAL_PRODUTOR")->AsString()), QStringLiteral("NFP"), numeros);
    // The marker in this text has to match the one replaced below letter by letter; otherwise the
    // replacement finds nothing and the list of numbers is ignored without an error.
    const QString sqlBase = Q_NotaFiscalProdutorEspecie->SQL.Text();
    // A query of its own, so the filter of one settlement never stays in the shared statement.
    db::Query notas;
    notas.SQL = filtro.isEmpty() ? sqlBase
                                 : QString(sqlBase).replace(QStringLiteral("/*FILTRO*/"),
                                                            QStringLiteral("AND ") + filtro);
    double total = 0;
    Q_Item->Close();
    Q_Item->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))->Value = CampoAcerto(q, "SEQUENCIAL_NOTA_ENTRADA")->Value();
    Q_Item->Open();
    for (Q_Item->First(); !Q_Item->Eof(); Q_Item->Next()) {
        // Closed and bound anew for each species, as only the species changes from one turn to the
        // next.
        notas.Close();
        notas.ParamByName(QStringLiteral("UF"))->Value = uf;
        notas.ParamByName(QStringLiteral("ID_ORDEM_COMPRA_GADO"))->Value = CampoAcerto(q, "ID_ORDEM_COMPRA_GADO")->Value();
        notas.ParamByName(QStringLiteral("ID_PROPRIEDADE_RURAL"))->Value = CampoAcerto(q, "ID_PROPRIEDADE_RURAL")->Value();
        notas.ParamByName(QStringLiteral("ID_ESPECIE_GADO"))->Value = Q_Item->Fields(0)->Value();
        for (auto it = numeros.begin(); it != numeros.end(); ++it)
            notas.ParamByName(it.key())->Value = it.value();
        // Example of one producer invoice: an item of 1000.55 at 12% gives 120.066, truncated to
        // 120.06. With a list discount of 10% that becomes 108.054, rounded to 108.05. The special
        // regime adds 120.06 to the total, the ordinary case 108.05.
        notas.Open();
        if (!notas.IsEmpty())
            total += notas.FieldByName(regimeEspecial ? QStringLiteral("VALOR_ICMS")
                                                      : QStringLiteral("VALOR_COM_DESCONTO"))
                         ->AsFloat();
    }
    Q_Item->Close();
    return total;
}

// Removes the deductions this settlement recorded. Both keys are in the condition, so the
// deductions of other settlements on the same invoice remain.
void TF_NotaEntradaDetalhe::Q_AcertoBeforeDelete()
{
    db::Query& q = *Q_Acerto;
    ExecutaComando(QStringLiteral("DELETE /*PRG# 3337*/ FROM TARVO_PEC.ADIANTAMENTO_NOTA_ENTRADA "
                           "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ID_ACERTO = :ACERTO"),
            {{QStringLiteral("N"), CampoAcerto(q, "SEQUENCIAL_NOTA_ENTRADA")->Value()},
             {QStringLiteral("ACERTO"), CampoAcerto(q, "ID_ACERTO")->Value()}});
}
