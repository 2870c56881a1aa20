// The agronomic prescriptions of the invoiced notes: issuing them for the selected notes and
// their fixed-width printout.
#include "outgoing_invoices/invoiced_notes/TF_Nota_Faturada.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/RotinasTexto.h"
#include "framework/TF_PesquisaGlobal.h"
#include "outgoing_invoices/invoiced_notes/TF_Receituarios.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/print/TextPrinter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QRegularExpression>

namespace {

const print::TextStyles kComprimido = print::TextStyle::Comp17;

// The agronomists that may sign: those with an ART not closed.
const char* const kAgronomos =
    R"(SELECT /*PRG#4492*/ distinct A.nome "Nome", A.Id_Agronomo "Código", A.cpf "CPF" 
  FROM TARVO_AGR.AGRONOMO A
  JOIN TARVO_AGR.AGRONOMO_ART ART ON ART.ID_AGRONOMO = A.ID_AGRONOMO
 WHERE ART.ENCERRADO = 0
   AND UPPER(A.NOME) LIKE :WordSearch
 ORDER BY 1)";

QString Texto(db::Query& q, const char* campo)
{
    return q.FieldByName(QString::fromLatin1(campo))->AsString;
}

// The codes of the note's sold products whose order items of the box product name no culture.
QStringList ProdutosSemCultura(const QVariant& nota)
{
    // The placeholder takes JuncaoProdutoReceita, which brings in PP, the box product of the same
    // material. The order items are matched on PP and not on the sold product P, because the
    // culture is looked up on the box product's order item. DISTINCT keeps a product sold in
    // several items of the note from being named twice. A sold product with no box product falls
    // out through the inner joins and is not reported.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4492*/ DISTINCT P.CODIGO_PRODUTO
  FROM TARVO_VEN.ITEM_SAIDA_PRODUTO I
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO%1
  JOIN TARVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO
                               AND IP.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :nota
   AND IP.ID_CULTURA IS NULL
 ORDER BY P.CODIGO_PRODUTO)")
                                       .arg(JuncaoProdutoReceita()),
                                   {{QStringLiteral("nota"), nota}});
    QStringList codigos;
    for (; !q->Eof(); q->Next())
        codigos << Texto(*q, "CODIGO_PRODUTO");
    return codigos;
}

int ReceitasDaNota(const QVariant& nota)
{
    // Prescriptions hang on the note's items, so the count reaches the note through
    // ITEM_SAIDA_PRODUTO. COUNT(*) without grouping returns one row even when nothing matches, so
    // the field can be read without testing Eof.
    auto q = ConsultaComParametros(QStringLiteral(R"(SELECT /*PRG#4492*/ COUNT(*) QUANTIDADE
  FROM TARVO_AGR.EMISSAO_RECEITUARIO ER
  JOIN TARVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_ITEM_SAIDA_PRODUTO = ER.ID_ITEM_SAIDA_PRODUTO
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :nota)"),
                                   {{QStringLiteral("nota"), nota}});
    return q->FieldByName(QStringLiteral("QUANTIDADE"))->AsInteger;
}

// Writes a handling or recommendation text from a line on, compressed and without accents: at
// most maximo of its lines, one of 126 characters or more as its characters 1-125 and 126-250.
void ImprimeTexto(print::TextPrinter& rd, int linha, const QString& texto, int maximo)
{
    // The two-character break comes first in the pattern so that it counts as one break, not two.
    // Text ending in a break, and empty text as well, leaves an empty last piece; dropping it
    // makes an empty text print nothing.
    QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (const QString& l : linhas.mid(0, maximo)) {
        const QString limpa = TiraAcentos(l);
        // Measured after the accents are removed, so the cut falls on the characters that are
        // really printed. A line of 125 characters takes one row; one of 130 takes two, with 125
        // characters and then 5.
        if (limpa.size() >= 126) {
            rd.ImpF(linha, 5, limpa.left(125), kComprimido);
            // The second half needs its own row; the increment after the branches then moves on to
            // the next source line, so a long line advances two rows in all.
            ++linha;
            rd.ImpF(linha, 5, limpa.mid(125, 125), kComprimido);
        } else {
            rd.ImpF(linha, 5, limpa, kComprimido);
        }
        ++linha;
    }
}

void ImprimePagina(print::TextPrinter& rd, db::Query& q)
{
    const auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    rd.Imp(5, 49, CompletaEsquerda(QString::number(campo("NUMERO_RECEITA")->AsInteger), 8));
    // Read as a floating value and cast to 64 bits, because a number such as 3000000000 would not
    // fit a 32-bit integer.
    rd.Imp(5, 70, CompletaEsquerda(QString::number(static_cast<qint64>(campo("NUMERO_ART")->AsFloat)), 12));
    rd.Imp(8, 5, Texto(q, "RAZAO_SOCIAL_CLIENTE"));
    rd.Imp(10, 60, Texto(q, "NOTA_SAIDA"));
    rd.Imp(11, 5, Texto(q, "NOME_PROPRIEDADE"));
    rd.Imp(14, 5, Texto(q, "DESCRICAO_CULTURA"));
    rd.Imp(14, 30, Texto(q, "DIAGNOSTICO"));
    rd.ImpF(18, 5, Texto(q, "NOME_COMERCIAL"), kComprimido);
    // No area without a dose or a box quantity: the place stays blank rather than a zero area.
    if (!campo("AREA")->IsNull())
        rd.ImpF(18, 30,
                CompletaEsquerda(db::FormatFloat(QStringLiteral(",0.00####"), campo("AREA")->AsFloat), 12),
                kComprimido);
    rd.ImpF(18, 40, Texto(q, "DESCRICAO_UNIDADE_AREA"), kComprimido);
    rd.Imp(18, 50, Texto(q, "DOSAGEM_APLICACAO"));
    rd.Imp(18, 78, CompletaEsquerda(Texto(q, "NUMERO_APLICACAO"), 3));
    rd.ImpF(21, 5, Texto(q, "FORMULACAO"), kComprimido);
    rd.Imp(21, 30, Texto(q, "MODALIDADE_APLICACAO"));
    // SqlReceituarios leaves this empty when the box quantity needed for the conversion is
    // missing, or is zero where it is the divisor. The place then stays blank, as the area does.
    if (!campo("TOTAL_ADQUIRIR")->IsNull())
        rd.Imp(21, 71, db::FormatFloat(QStringLiteral(",0.0000"), campo("TOTAL_ADQUIRIR")->AsFloat));
    rd.Imp(21, 90, Texto(q, "MEDIDA_ADQUIRIR"));
    rd.ImpF(24, 5, Texto(q, "CONCENTRACAO"), kComprimido);
    rd.Imp(24, 30, Texto(q, "EPOCA_APLICACAO"));
    rd.Imp(24, 71, Texto(q, "INTERVALO_SEGURANCA"));
    // With lines short enough for one row each, the 11 lines of MANEJO fill rows 26 to 36 and the
    // 13 of RECOMENDACAO fill rows 37 to 49, clear of the agronomist's name on row 52. Changing a
    // start row or a limit means checking the block below it.
    ImprimeTexto(rd, 26, Texto(q, "MANEJO"), 11);
    ImprimeTexto(rd, 37, Texto(q, "RECOMENDACAO"), 13);
    rd.Imp(52, 26, Texto(q, "NOME_AGRONOMO"));
    rd.Imp(54, 12, Texto(q, "ENDERECO_AGRONOMO"));
    rd.Imp(56, 7, Texto(q, "DATA_EMISSAO"));
    rd.Imp(56, 32, Texto(q, "CPF_AGRONOMO"));
    rd.Imp(56, 60, Texto(q, "CREA_AGRONOMO"));
    rd.Imp(56, 82, Texto(q, "VISTO_AGRONOMO"));
}

} // namespace

void TF_Nota_Faturada::CriaReceituario()
{
    // The printout reads the prescription ids stored in CLAUSULA_IN under key 0, while the list
    // window reads note ids under key 1. The two keys must stay apart, since the list is still in
    // use when a printing fills key 0.
    Q_Receituario = CriaConsulta(
        this, QStringLiteral("Q_Receituario"),
        SqlReceituarios({}, QStringLiteral("ER.ID_EMISSAO_RECEITUARIO IN "
                                           "(SELECT NUMERO FROM TARVO.CLAUSULA_IN WHERE CHAVE = 0)")));
    RDReceituario = new print::TextPrinter(this);
    RDReceituario->setObjectName(QStringLiteral("RDReceituario"));
    b_receituario->OnClick = [this] { b_receituarioClick(); };
}

void TF_Nota_Faturada::b_receituarioClick()
{
    // The window is kept between clicks and created again only when the pointer has become null.
    if (!F_Receituarios)
        m_receituarios = ui::CreateForm(F_Receituarios, this);
    TF_Receituarios& lista = *F_Receituarios;
    // Closed before key 1 is emptied and refilled, so that the Open at the end runs the query
    // again over the notes gathered by this click.
    lista.Q_ReceituarioB->Close();
    LimpaClausulaIn(1);
    db::Query& q = *Q_Nota_Fiscal;
    if (NotasSelecionadas().isEmpty())
        return;
    const QStringList semCultura =
        ProdutosSemCultura(q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value);
    // This only informs; the issuing below goes on for the selected notes.
    if (!semCultura.isEmpty())
        ui::MessageDlg(
            QStringLiteral("As receitas para os produtos ") + semCultura.join(QStringLiteral(", ")) +
                QStringLiteral(" não foram geradas porque não possuem culturas no cadastro de pedidos !"),
            ui::mtInformation, {ui::mbOK});

    // Chosen once per issuing; a cancelled search is asked again at the next note that needs it.
    QVariant agronomo;
    // The walk places the query on each selected row before calling the step, so the fields read
    // inside belong to that note. A return in here skips one note, not the rest of the selection.
    PercorreSelecao(*DBGrid1, q, [&] {
        const QVariant nota = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value;
        const int receitas = ReceitasDaNota(nota);
        const QString situacao = Texto(q, "DESCRICAO_SITUACAO");
        // Such a note is left out of key 1, so its prescriptions are not listed even if it has
        // some.
        if (situacao == QLatin1String("Cancelada") || situacao == QLatin1String("Denegada"))
            return;
        // A note that already has prescriptions is only listed; calling the package again would
        // issue for it a second time.
        if (receitas > 0) {
            InsereClausulaIn(1, nota.toDouble());
            return;
        }
        if (agronomo.isNull())
            agronomo = AbrePesquisaGlobal(QString::fromUtf8(kAgronomos), 2, true);
        // Without an agronomist the note is neither issued nor added to the list.
        if (agronomo.isNull())
            return;
        InsereClausulaIn(1, nota.toDouble());
        // Each note is issued in a unit of work of its own, not in one around the whole selection.
        UnidadeDeTrabalho(db::Database::Get(QStringLiteral("Data_Base")), [&] {
            ExecutaComParametros(
                QStringLiteral("Begin tarvo_agr.pkg_emissao_receituario.imprime_receituario(:id_agronomo, "
                               ":sequencial_nota_saida); End; "),
                {{QStringLiteral("id_agronomo"), agronomo}, {QStringLiteral("sequencial_nota_saida"), nota}});
        });
    });
    // Opened only after the walk, when key 1 is complete and the new prescriptions exist. If no
    // note qualified, the IN list is empty and the window shows no rows.
    lista.Q_ReceituarioB->Open();
    lista.ShowModal();
}

void TF_Nota_Faturada::Imprime_Receituario()
{
    // Reopened for each printing, because the ids under key 0 change from one printing to the
    // next.
    Q_Receituario->Close();
    Q_Receituario->Open();
    print::TextPrinter& rd = *RDReceituario;
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 166;
    rd.FonteTamanhoPadrao = print::Pitch::S12cpp;
    rd.Abrir();
    try {
        for (Q_Receituario->First(); !Q_Receituario->Eof(); Q_Receituario->Next()) {
            // The break goes before each prescription but the first, so three prescriptions give
            // two breaks and no blank page at either end.
            if (Q_Receituario->RecNo() > 1)
                rd.Novapagina();
            ImprimePagina(rd, *Q_Receituario);
        }
        Q_Receituario->Close();
        // A cancelled set-up leaves the document unprinted.
        rd.Setup();
        rd.Fechar();
    } catch (...) {
        // The document is aborted before the error goes on to the caller. The query may still be
        // open at this point; the Close at the start of the next printing deals with that.
        rd.Abortar();
        throw;
    }
}
