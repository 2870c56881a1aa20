/*
 * Cancels one manual outgoing note after the user gives a reason and confirms. The OK click opens
 * a single unit of work in which a check at the destination company comes first, then the note is
 * cancelled and marked, then its assets are put back, then its titles are cancelled. Each step
 * reports trouble by throwing, which is what stops the later steps and undoes the earlier ones.
 * The steps share sequencial_nota_saida and empresa, which are only read here and so must be set
 * before OK is clicked.
 */
#include "outgoing_invoices/manual_notes/TF_Nota_Avulsa_Cancela.h"

#include "framework/LinkBanco.h"
#include "framework/RotinasBanco.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

// A QPointer goes back to null by itself when the window is destroyed, so test it before use.
QPointer<TF_Nota_Avulsa_Cancela> F_Nota_Avulsa_Cancela;

namespace {

db::Database& Banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

// The note's transfer and the destination company that receives it.
const char* const kSqlTransferencia =
    R"(SELECT /*PRG #4487*/ T.ID_TRANSFERENCIA, E.DBLINK, N.NOTA_SAIDA, N.DATA_EMISSAO,
       F.CODIGO_FORNECEDOR, E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
  FROM TARVO_MAT.TRANSFERENCIA T
  JOIN TARVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA
  JOIN TARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = T.CODIGO_ALMOXARIFADO_DESTINO
  JOIN TARVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE
  LEFT JOIN TARVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE
 WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA
 ORDER BY T.ID_TRANSFERENCIA)";

// The entry note of the same number in the destination's database; @MASTER names its link.
const char* const kSqlDestino = R"(SELECT /*PRG# 4487*/ Data_Entrada
  FROM TARVO_MAT.nota_entrada@MASTER
 WHERE nota_entrada = :nota_entrada AND codigo_fornecedor = :codigo_fornecedor AND data_emissao = :data_emissao)";

} // namespace

// Builds the reason label and edit on the given window. The label comes back through rotulo, whose
// earlier value is overwritten, and the edit is the return value.
ui::Edit* CriaMotivoCancelamento(QWidget* janela, ui::Label*& rotulo)
{
    rotulo = new ui::Label(janela, QStringLiteral("Label1"), QStringLiteral("Motivo do Cancelamento"));
    rotulo->SetBounds(12, 50, 300, 16);
    auto* motivo = new ui::Edit(janela, QStringLiteral("edtMotivo"));
    motivo->SetBounds(12, 68, 396, 22);
    // Cancela writes this text unchanged into Observacoes_Livros_Fiscais, so the limit here also
    // bounds what reaches that column.
    motivo->SetMaxLength(40);
    rotulo->SetFocusControl(motivo);
    return motivo;
}

TF_Nota_Avulsa_Cancela::TF_Nota_Avulsa_Cancela(QWidget* owner) : TFilter(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Cancela"));
    SetCaption(QStringLiteral("Cancelamento de Nota Fiscal de Saída Avulsa"));
    resize(420, 130);
    edtMotivo = CriaMotivoCancelamento(this, Label1);
    Q_Transferencia =
        CriaConsulta(this, QStringLiteral("Q_Transferencia"), QString::fromUtf8(kSqlTransferencia));
    // The text still carries the @MASTER mark, so this query can be opened only after
    // VerificaNotaEntradaDestino has put a real link in its place.
    Q_Destino = CriaConsulta(this, QStringLiteral("Q_Destino"), QString::fromUtf8(kSqlDestino));
}

void TF_Nota_Avulsa_Cancela::FormShow()
{
    TFilter::FormShow();
    // Keeps the text with its @MASTER mark, because the check overwrites the query's own SQL with
    // a link name.
    sql_Destino = Q_Destino->SQL.Text();
}

// Any answer other than Yes returns before the unit of work starts, so the database is left
// untouched.
void TF_Nota_Avulsa_Cancela::B_OKClick()
{
    TFilter::B_OKClick();
    if (ui::MessageDlg(QStringLiteral("Confirma o cancelamento da Nota de Saida!"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    // One unit of work: a failure at any step leaves the note, its assets and titles as they were.
    UnidadeDeTrabalho(Banco(), [this] { Cancela(); });
}

// A link name cannot be a bind parameter and has to be joined into the SQL text, so only a name
// that LinkBancoConhecido recognises goes on. An empty result throws, with the name as stored and
// the company in the message.
QString TF_Nota_Avulsa_Cancela::LinkValido(const QString& dblink, const QString& empresa)
{
    const QString link = LinkBancoConhecido(dblink);
    if (link.isEmpty())
        throw platform::Exception(
            QStringLiteral(
                "Não é possível cancelar a Nota de Saída: o link de banco de dados \"%1\" da empresa %2 "
                "não é um link conhecido deste banco.")
                .arg(dblink, empresa));
    return link;
}

// Must run inside a unit of work, since it makes several separate writes. The destination check
// stays first because it only reads and may refuse the whole operation.
void TF_Nota_Avulsa_Cancela::Cancela()
{
    VerificaNotaEntradaDestino();
    const QVariantMap nota{{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), sequencial_nota_saida}};
    ExecutaComParametros(
        QStringLiteral(
            "BEGIN TARVO_MAT.PKG_NOTA_SAIDA.CANCELA_NOTA_SAIDA_AVULSA(:SEQUENCIAL_NOTA_SAIDA); END;"),
        nota);
    // Stores the typed reason and the state letter C on the same row the package call has just
    // handled.
    ExecutaComParametros(
        QStringLiteral("UPDATE /*PRG #4487*/ TARVO_MAT.NOTA_SAIDA SET Observacoes_Livros_Fiscais = "
                       ":MOTIVO, Situacao = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"),
        {{QStringLiteral("MOTIVO"), edtMotivo->Text()},
         {QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), sequencial_nota_saida}});
    DevolveBens();
    CancelaTitulos();
}

// Refuses the cancellation when the destination company already holds an entry note with the same
// number, supplier and issue date. A note without a transfer, or whose destination has no DBLINK,
// passes without this check.
void TF_Nota_Avulsa_Cancela::VerificaNotaEntradaDestino()
{
    // Closed first so that Open runs the query again for the current note.
    Q_Transferencia->Close();
    Q_Transferencia->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA"))->Value = sequencial_nota_saida;
    Q_Transferencia->Open();
    if (Q_Transferencia->IsEmpty() || Q_Transferencia->FieldByName(QStringLiteral("DBLINK"))->IsNull())
        return;
    const QString empresaDestino = QStringLiteral("%1 - %2").arg(
        Q_Transferencia->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->AsString(),
        Q_Transferencia->FieldByName(QStringLiteral("RAZAO_SOCIAL"))->AsString());
    const QString link =
        LinkValido(Q_Transferencia->FieldByName(QStringLiteral("DBLINK"))->AsString(), empresaDestino);
    Q_Destino->Close();
    // Starts again from the marked text on every call: after one substitution there is no @MASTER
    // left to replace, and a second note would be looked up through the first one's link. With a
    // link named FILIAL2, nota_entrada@MASTER becomes nota_entrada@FILIAL2.
    Q_Destino->SQL = sql_Destino.isEmpty() ? QString::fromUtf8(kSqlDestino) : sql_Destino;
    SubstituiNoSQL(*Q_Destino, QStringLiteral("@MASTER"), QStringLiteral("@") + link);
    Q_Destino->ParamByName(QStringLiteral("nota_entrada"))->Value =
        Q_Transferencia->FieldByName(QStringLiteral("NOTA_SAIDA"))->Value();
    Q_Destino->ParamByName(QStringLiteral("codigo_fornecedor"))->Value =
        Q_Transferencia->FieldByName(QStringLiteral("CODIGO_FORNECEDOR"))->Value();
    Q_Destino->ParamByName(QStringLiteral("data_emissao"))->Value =
        Q_Transferencia->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value();
    Q_Destino->Open();
    // The answer is kept before closing, so the query is closed whether or not the exception
    // follows.
    const bool existe = !Q_Destino->IsEmpty();
    Q_Destino->Close();
    if (existe)
        throw platform::Exception(
            QStringLiteral("Não é possível cancelar a Nota de Saída porque já existe uma Nota de "
                           "Entrada de mesmo número ligada à ela! "));
}

// Acts only when the note's category has CONTROLE_PATRIMONIAL equal to 1; a null counts as 0, and
// a note without a category returns no row and is left alone.
void TF_Nota_Avulsa_Cancela::DevolveBens()
{
    const QVariantMap nota{{QStringLiteral("NOTA"), sequencial_nota_saida}};
    auto categoria = ConsultaComParametros(QStringLiteral(R"(SELECT NVL(C.CONTROLE_PATRIMONIAL, 0)
  FROM TARVO_MAT.NOTA_SAIDA N
  JOIN TARVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO
 WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA)"),
                                           nota);
    if (categoria->IsEmpty() || categoria->Fields(0)->AsString() != QLatin1String("1"))
        return;
    // Each asset goes back to where it was before the note moved it.
    auto itens = ConsultaComParametros(
        QStringLiteral(R"(SELECT ID_BEM, OBJETO_CUSTO_BEM_ANTERIOR, ID_LOCAL_BEM_ANTERIOR,
       RESPONSAVEL_BEM_ANTERIOR, SITUACAO_ANTERIOR, OBSERVACAO_LOCAL_BEM_ANTERIOR
  FROM TARVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA AND ID_BEM IS NOT NULL
 ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO)"),
        nota);
    // Fields are read by position, so the order of the SELECT list and these indexes must change
    // together. Items without an asset were already left out by the query.
    for (; !itens->Eof(); itens->Next())
        ExecutaComParametros(
            QStringLiteral(
                "BEGIN TARVO_MAT.PKG_ITEM_NOTA_SERVICO.ATUALIZA_BEM(:NOTA, :BEM, NULL, '', :OBJETO, "
                ":LOCAL, :RESPONSAVEL, NULL, '', :SITUACAO, :OBSERVACAO); END;"),
            {{QStringLiteral("NOTA"), sequencial_nota_saida},
             {QStringLiteral("BEM"), itens->Fields(0)->Value()},
             {QStringLiteral("OBJETO"), itens->Fields(1)->Value()},
             {QStringLiteral("LOCAL"), itens->Fields(2)->Value()},
             {QStringLiteral("RESPONSAVEL"), itens->Fields(3)->Value()},
             {QStringLiteral("SITUACAO"), itens->Fields(4)->Value()},
             {QStringLiteral("OBSERVACAO"), itens->Fields(5)->Value()}});
}

// The GROUP BY keeps a title from being cancelled once per instruction: a title with three
// instructions joins to three rows but comes out as one. The join to PARAMETROS also means that a
// company without a row there yields no titles.
void TF_Nota_Avulsa_Cancela::CancelaTitulos()
{
    // Only titles with a bank instruction: the bank must be told of the cancellation.
    auto titulos = ConsultaComParametros(
        QStringLiteral(R"(SELECT R.SEQUENCIAL_TITULO_RECEBER,
       P.CODIGO_BAIXA_CANCELAMENTO_NOTA, P.CODIGO_INSTRUCAO_CANCELAMENTO
  FROM TARVO_FIN.RELACIONAMENTO_TITULO_RECEBER R
  JOIN TARVO_FIN.INSTRUCAO_TITULO I ON I.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER
  JOIN TARVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = :EMPRESA
 WHERE R.SEQUENCIAL_NOTA_SAIDA = :NOTA
 GROUP BY R.SEQUENCIAL_TITULO_RECEBER, P.CODIGO_BAIXA_CANCELAMENTO_NOTA, P.CODIGO_INSTRUCAO_CANCELAMENTO
 ORDER BY R.SEQUENCIAL_TITULO_RECEBER)"),
        {{QStringLiteral("EMPRESA"), empresa}, {QStringLiteral("NOTA"), sequencial_nota_saida}});
    for (; !titulos->Eof(); titulos->Next()) {
        const QVariant titulo = titulos->Fields(0)->Value();
        // Asked for each title just before its cancellation. A SELECT from DUAL returns exactly
        // one row, so the field is read without an end test.
        const QVariant aberto =
            ConsultaComParametros(
                QStringLiteral("SELECT TARVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T) FROM DUAL"),
                {{QStringLiteral("T"), titulo}})
                ->Fields(0)
                ->Value();
        // The open value goes in both as the updated value and as the amount written off: if
        // VALOR_ABERTO returns 700, both parameters are 700.
        ExecutaComParametros(QStringLiteral("BEGIN TARVO_NFE.PKG_NOTA_FISCAL.GERA_CANCELAMENTO_TITULO("
                                            ":sequencial_titulo_receber, :codigo_empresa, :valor_atualizado, "
                                            ":valor_baixa); END;"),
                             {{QStringLiteral("sequencial_titulo_receber"), titulo},
                              {QStringLiteral("codigo_empresa"), empresa},
                              {QStringLiteral("valor_atualizado"), aberto},
                              {QStringLiteral("valor_baixa"), aberto}});
    }
}
