/*
 * Lets the user attach referenced documents to an outgoing note, either by checking rows found by
 * a search or by typing the access key of a third party's document. The caller sets the note and
 * the client before showing the window; FormShow turns the client into the starting filter. The
 * radio buttons choose the document type, which drives the visible panel, the category table and
 * the search. Confirming inserts one link row per document in a single unit and closes the window
 * only when that succeeds.
 */
#include "outgoing_invoices/items/TF_Nota_Avulsa_Detalhe_Documentos_Referenciados.h"

#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"

#include <QDate>

QPointer<TF_Nota_Avulsa_Detalhe_Documentos_Referenciados> F_Nota_Avulsa_Detalhe_Documentos_Referenciados;

namespace {

// Finds the entity's documents of one type within the dates, leaving out those the note already
// references. Category 0 turns that filter off. TRUNC drops the time, so a document issued at
// 18:00 on the final day still counts. The last condition keeps a note from referencing itself:
// with NOTA 500, the row whose SEQUENCIAL_NOTA is 500 is dropped, while a null one becomes 0 and
// stays. Type 0 is exempt from that test. The left join keeps documents that have no model.
const char* const kSqlDocumentos = R"(SELECT /*PRG#4331*/ 0 SELECIONAR, NF.ID_NOTA_FISCAL, M.CODIGO MODELO, NF.ESPECIE,
       NF.SERIE, NF.NUMERO_NOTA, NF.CATEGORIA, NF.DATA_EMISSAO, NF.CHAVE_ACESSO
  FROM TARVO_NFE.NOTA_FISCAL NF
  JOIN TARVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST
  LEFT JOIN TARVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD
 WHERE E.CODIGO_ENTIDADE = :ENTIDADE
   AND (:CATEGORIA = 0 OR NF.CATEGORIA = :CATEGORIA)
   AND NF.TIPO_DOCUMENTO = :TIPO
   AND TRUNC(NF.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL
   AND NOT EXISTS (SELECT 1 FROM TARVO_MAT.NOTA_SAIDA_DOCUMENTOS D
                    WHERE D.SEQUENCIAL_NOTA_SAIDA = :NOTA AND D.ID_NOTA_FISCAL_REFERENCIADA = NF.ID_NOTA_FISCAL)
   AND (NF.TIPO_DOCUMENTO = 0 OR NVL(NF.SEQUENCIAL_NOTA, 0) <> :NOTA)
 ORDER BY NF.DATA_EMISSAO)";

// A link identifies its document in one of two ways: by ID_NOTA_FISCAL_REFERENCIADA for a row
// checked in the grid, or by CHAVE_ACESSO alone for a typed key.
const char* const kSqlInsere = R"(INSERT INTO TARVO_MAT.NOTA_SAIDA_DOCUMENTOS
  (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL_REFERENCIADA, CHAVE_ACESSO)
VALUES (:ID, :NOTA, :DOCUMENTO, :CHAVE))";

} // namespace

TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::TF_Nota_Avulsa_Detalhe_Documentos_Referenciados(QWidget* owner)
    : TF_Consult_Form(owner)
{
    setObjectName(QStringLiteral("F_Nota_Avulsa_Detalhe_Documentos_Referenciados"));
    SetCaption(QStringLiteral("Detalhes da Nota Fiscal de Saída Manual - Documentos Referenciados"));
    resize(900, 520);
    blocaliza = new ui::SpeedButton(ToolBar1, QStringLiteral("blocaliza"), QStringLiteral("&Localizar"));
    bConfirmar = new ui::SpeedButton(ToolBar1, QStringLiteral("bConfirmar"), QStringLiteral("&Confirmar"));
    bCancelar = new ui::SpeedButton(ToolBar1, QStringLiteral("bCancelar"), QStringLiteral("C&ancelar"));
    // The inherited exit button gives way to bCancelar, which closes without inserting anything.
    B_Sair->SetVisible(false);

    auto* corpo = new ui::Panel(this, QStringLiteral("Panel1"));
    corpo->SetBevelOuter(ui::Panel::Bevel::bvNone);
    corpo->SetAlign(ui::Align::alClient);
    auto* tipos = new ui::Panel(corpo, QStringLiteral("pnlTipo"));
    tipos->SetBounds(8, 8, 884, 30);
    RBNotaEntrada = new BotaoRadio(tipos, QStringLiteral("RBNotaEntrada"), QStringLiteral("Entrada"));
    RBNotaEntrada->SetBounds(8, 4, 90, 22);
    RBNotaSaida = new BotaoRadio(tipos, QStringLiteral("RBNotaSaida"), QStringLiteral("Saída"));
    RBNotaSaida->SetBounds(104, 4, 90, 22);
    rdbTerceiro = new BotaoRadio(tipos, QStringLiteral("rdbTerceiro"), QStringLiteral("Terceiro"));
    rdbTerceiro->SetBounds(200, 4, 90, 22);
    RBNotaSaida->SetChecked(true);

    pnlFiltros = new ui::Panel(corpo, QStringLiteral("pnlFiltros"));
    pnlFiltros->SetBounds(8, 42, 884, 56);
    const auto rotulo = [](QWidget* pai, const char* texto, int x, int y, int w) {
        auto* l = new ui::Label(pai, QString(), QString::fromUtf8(texto));
        l->SetBounds(x, y, w, 16);
        return l;
    };
    // A code typed or searched, with its description beside it.
    const auto codigo = [&](const char* titulo, const char* nome, int x, int w, ui::Edit*& edit, ui::SpeedButton*& botao,
                            ui::Label*& descricao, const char* texto) {
        // The object names are built from one stem: Entidade gives EdtEntidade, BEntidade and
        // LblEntidade.
        rotulo(pnlFiltros, titulo, x, 6, 80);
        edit = new ui::Edit(pnlFiltros, QStringLiteral("Edt") + QLatin1String(nome));
        edit->SetBounds(x, 24, w, 24);
        botao = new ui::SpeedButton(pnlFiltros, QStringLiteral("B") + QLatin1String(nome), QStringLiteral("..."));
        botao->SetBounds(x + w + 2, 24, 24, 24);
        descricao = rotulo(pnlFiltros, texto, x + w + 30, 28, 210);
        descricao->setObjectName(QStringLiteral("Lbl") + QLatin1String(nome));
    };
    codigo("Categoria", "Categoria", 8, 70, EdtCategora, BCategoria, LblCategoria, "<Todas>");
    // The stem would name this box EdtCategoria, so it is renamed to match the member.
    EdtCategora->setObjectName(QStringLiteral("EdtCategora"));
    codigo("Entidade", "Entidade", 320, 80, EdtEntidade, BEntidade, LblEntidade, "");
    rotulo(pnlFiltros, "Emissão", 660, 6, 80);
    EdtDataEmissaoInicial = new ui::DateEdit(pnlFiltros, QStringLiteral("EdtDataEmissaoInicial"));
    EdtDataEmissaoInicial->SetBounds(660, 24, 96, 24);
    rotulo(pnlFiltros, "a", 762, 28, 10);
    EdtDataEmissaoFinal = new ui::DateEdit(pnlFiltros, QStringLiteral("EdtDataEmissaoFinal"));
    EdtDataEmissaoFinal->SetBounds(778, 24, 96, 24);

    pnlChave = new ui::Panel(corpo, QStringLiteral("pnlChave"));
    // Takes the same place as pnlFiltros; MostraPainelChave keeps just one of the two visible.
    pnlChave->SetBounds(8, 42, 884, 56);
    rotulo(pnlChave, "Chave Acesso", 8, 6, 120);
    edtChaveAcesso = new ui::Edit(pnlChave, QStringLiteral("edtChaveAcesso"));
    edtChaveAcesso->SetBounds(8, 24, 420, 24);

    Q_Documentos = CriaConsulta(this, QStringLiteral("Q_Documentos"), QString::fromUtf8(kSqlDocumentos));
    Q_Documentos->CachedUpdates = true; // only the check column changes, never written back
    DS_Documentos = new db::DataSource(this);
    DS_Documentos->SetDataSet(Q_Documentos);
    gridDocumentos = new ui::DbGrid(corpo, QStringLiteral("gridDocumentos"), DS_Documentos);
    gridDocumentos->SetBounds(8, 104, 884, 360);
    ui::Column* marca = gridDocumentos->AddColumn(QStringLiteral("SELECIONAR"), QString(), 28);
    marca->CheckBox = true;
    marca->SetTitle(QStringLiteral(" "));
    const struct
    {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"ESPECIE", "Espécie", 60},    {"SERIE", "Série", 50},     {"NUMERO_NOTA", "Documento", 90},
                   {"CATEGORIA", "Categoria", 80}, {"DATA_EMISSAO", "Emissão", 90}, {"CHAVE_ACESSO", "Chave de Acesso", 400}};
    // SELECIONAR stays the only column the user can change.
    for (const auto& c : colunas)
        gridDocumentos->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura)->ReadOnly = true;
    // The mark is kept at once, so a row checked and left is not lost on the next click.
    gridDocumentos->OnCellClick = [this](ui::Column&) {
        if (Q_Documentos->State() != db::DataSetState::Browse)
            Q_Documentos->Post();
    };

    // Qt emits clicked for a user's action and not for setChecked, so these handlers run on a
    // choice made in the window.
    QObject::connect(RBNotaEntrada, &QRadioButton::clicked, this, [this] { RBNotaEntradaClick(); });
    QObject::connect(RBNotaSaida, &QRadioButton::clicked, this, [this] { RBNotaSaidaClick(); });
    QObject::connect(rdbTerceiro, &QRadioButton::clicked, this, [this] { rdbTerceiroClick(); });
    BCategoria->OnClick = [this] { BCategoriaClick(); };
    BEntidade->OnClick = [this] { BEntidadeClick(); };
    EdtCategora->OnExit = [this] { EdtCategoraExit(); };
    EdtEntidade->OnExit = [this] { EdtEntidadeExit(); };
    blocaliza->OnClick = [this] { blocalizaClick(); };
    bConfirmar->OnClick = [this] { bConfirmarClick(); };
    bCancelar->OnClick = [this] { Close(); };
    EdtCategora->SetText(QStringLiteral("0"));
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::FormShow()
{
    TF_Consult_Form::FormShow();
    // The dates come from the server's clock, not the workstation's. Both ends are included in the
    // search, so the starting range covers 31 days: shown on 31 March, it runs from 1 March.
    const QDate hoje = RetornaDataHoraServidor().date();
    EdtDataEmissaoInicial->SetDate(hoje.addDays(-30));
    EdtDataEmissaoFinal->SetDate(hoje);
    EdtEntidade->SetText(vCodigoCliente.isNull() ? QString() : vCodigoCliente.toString());
    // The text was set by code, so the exit handler is called directly to look up the client's
    // name.
    EdtEntidadeExit();
    MostraPainelChave(false);
}

// Switches between the two ways of pointing at a document: the key box alone, or the filters with
// their grid.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::MostraPainelChave(bool flag)
{
    pnlChave->SetVisible(flag);
    pnlFiltros->SetVisible(!flag);
    gridDocumentos->SetVisible(!flag);
}

// Returns to all categories. Entry and order categories come from different tables, so a code
// chosen for one type must not carry over to another.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::LimpaCategoria()
{
    EdtCategora->SetText(QStringLiteral("0"));
    EdtCategoraExit();
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::RBNotaEntradaClick()
{
    MostraPainelChave(false);
    // Has to come before the search, which reads the category box. By the time clicked arrives the
    // radio has already changed, so the search sees the new type.
    LimpaCategoria();
    blocalizaClick();
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::RBNotaSaidaClick()
{
    // The entry handler holds nothing specific to entries, because the type is read from the
    // radios when the search runs.
    RBNotaEntradaClick();
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::rdbTerceiroClick()
{
    // No search here: the key is typed by hand, and bConfirmarClick runs the one this type needs.
    MostraPainelChave(true);
}

// The value compared with NF.TIPO_DOCUMENTO: 0 for Entrada, 1 for Saída and 2 for Terceiro.
int TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::tipoDocumento() const
{
    return RBNotaEntrada->Checked() ? 0 : RBNotaSaida->Checked() ? 1 : 2;
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::BCategoriaClick()
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    // The list must come from the same table EdtCategoraExit reads, or the chosen code would show
    // another category's description.
    const QString sql = RBNotaEntrada->Checked()
                            ? QStringLiteral(R"(SELECT SEQUENCIAL_CATEGORIA_ENTRADA "Código", DESCRICAO "Descrição"
  FROM TARVO_MAT.CATEGORIA_NOTA_ENTRADA)")
                            : QStringLiteral(R"(SELECT SEQUENCIAL_CATEGORIA_PEDIDO "Código", DESCRICAO "Descrição"
  FROM TARVO_VEN.CATEGORIA_PEDIDO)");
    const QVariant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 4, pgWordSearch, QString());
    // Null means nothing was chosen, and the previous code and description stay.
    if (codigo.isNull())
        return;
    EdtCategora->SetText(codigo.toString());
    EdtCategoraExit();
}

void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::EdtCategoraExit()
{
    const QString codigo = EdtCategora->Text().trimmed();
    // Blank and 0 both mean all categories; the box is normalised to 0, the value the search
    // treats as no filter.
    if (codigo.isEmpty() || codigo == QLatin1String("0")) {
        LblCategoria->SetCaption(QStringLiteral("<Todas>"));
        EdtCategora->SetText(QStringLiteral("0"));
        return;
    }
    LblCategoria->SetCaption(
        (RBNotaEntrada->Checked()
             ? BuscaCampo(QStringLiteral("TARVO_MAT.CATEGORIA_NOTA_ENTRADA"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), QString(), codigo)
             : BuscaCampo(QStringLiteral("TARVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QString(), codigo))
            .toString());
}

// Offers only entities registered as a supplier or a client, and leaves the current one in place
// when nothing is chosen.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::BEntidadeClick()
{
    if (!F_PesquisaGlobal5)
        ui::CreateForm(F_PesquisaGlobal5);
    const QVariant codigo = F_PesquisaGlobal5->Open(QStringLiteral(R"(SELECT E.CODIGO_ENTIDADE "Código", E.NOME "Razão Social"
  FROM TARVO_VEN.ENTIDADE E
 WHERE EXISTS (SELECT 1 FROM TARVO_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE = E.ID_ENTIDADE)
    OR EXISTS (SELECT 1 FROM TARVO_FIN.CLIENTE C WHERE C.ID_ENTIDADE = E.ID_ENTIDADE))"),
                                                    1, 2, 4, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    EdtEntidade->SetText(codigo.toString());
    EdtEntidadeExit();
}

// Refreshes the name beside the code, and clears it for a blank code without going to the
// database.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::EdtEntidadeExit()
{
    const QString codigo = EdtEntidade->Text().trimmed();
    LblEntidade->SetCaption(codigo.isEmpty() ? QString()
                                             : BuscaCampo(QStringLiteral("TARVO_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                                          QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo)
                                                   .toString());
}

// Runs the search with the current filters. Each run discards the marks made so far, since they
// live only in the open result and SELECIONAR comes back as 0.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::blocalizaClick()
{
    Q_Documentos->Close();
    const auto p = [this](const char* nome) { return Q_Documentos->ParamByName(QString::fromLatin1(nome)); };
    p("ENTIDADE")->Value = EdtEntidade->Text().trimmed().toLongLong();
    // toLongLong yields 0 for blank or non-numeric text, which for the category means all of them.
    p("CATEGORIA")->Value = EdtCategora->Text().trimmed().toLongLong();
    p("TIPO")->Value = tipoDocumento();
    // An empty date is sent as null, and BETWEEN with a null end is not true for any row, so both
    // dates are needed to find documents.
    p("DATA_INICIAL")->Value = EdtDataEmissaoInicial->IsEmpty() ? QVariant() : QVariant(EdtDataEmissaoInicial->Date());
    p("DATA_FINAL")->Value = EdtDataEmissaoFinal->IsEmpty() ? QVariant() : QVariant(EdtDataEmissaoFinal->Date());
    p("NOTA")->Value = vSeqeuncialNotaSaida;
    Q_Documentos->Open();
}

// Writes the links for the checked rows or for the typed key. A refusal or an error leaves the
// window open with its contents, so the user can correct them and confirm again.
void TF_Nota_Avulsa_Detalhe_Documentos_Referenciados::bConfirmarClick()
{
    const bool terceiro = rdbTerceiro->Checked();
    // Reloading brings each row back unchecked. Marks made earlier under another type, now in a
    // hidden grid, are therefore not inserted along with the key.
    if (terceiro)
        blocalizaClick();
    // Each link takes its own number from the sequence. One of the two arguments comes empty,
    // depending on how the document was identified.
    const auto insere = [this](const QVariant& documento, const QVariant& chave) {
        ExecutaComParametros(QString::fromUtf8(kSqlInsere),
                             {{QStringLiteral("ID"), ProximoSequencial(QStringLiteral("TARVO_MAT.SQ_NOTA_SAIDA_DOCUMENTO"))},
                              {QStringLiteral("NOTA"), vSeqeuncialNotaSaida},
                              {QStringLiteral("DOCUMENTO"), documento},
                              {QStringLiteral("CHAVE"), chave}});
    };
    // Shows the reason and then throws, which leaves the unit at once and makes it undo its rows.
    const auto recusa = [](const QString& aviso) {
        ui::MessageDlg(aviso, ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    };
    try {
        // All the references or none: a refusal or a failure takes back the rows already written.
        PassoDaUnidade(db::Database::Get(QStringLiteral("Data_Base")), QStringLiteral("DOCUMENTOS_REFERENCIADOS"), [&] {
            int inseridos = 0;
            if (Q_Documentos->State() != db::DataSetState::Browse)
                Q_Documentos->Post();
            if (Q_Documentos->Active())
                for (Q_Documentos->First(); !Q_Documentos->Eof(); Q_Documentos->Next())
                    if (Q_Documentos->FieldByName(QStringLiteral("SELECIONAR"))->AsInteger() == 1) {
                        // The id is enough to identify a document found by the search, so the key
                        // goes in empty.
                        insere(Q_Documentos->FieldByName(QStringLiteral("ID_NOTA_FISCAL"))->Value(), QString());
                        ++inseridos;
                    }
            if (terceiro) {
                const QString chave = edtChaveAcesso->Text();
                if (chave.trimmed().isEmpty())
                    recusa(QStringLiteral("Informe uma chave de acesso para Confirmar a Inserção de Documentos Referenciados"));
                // The length is taken from the text as typed, spaces included: a 44-character key
                // followed by one space counts 45 and is refused.
                if (chave.length() != 44)
                    recusa(QStringLiteral("Chave de Acesso deve possuir 44 dígitos"));
                insere(QVariant(), chave);
                ++inseridos;
            }
            // Concerns the grid types alone, since a third-party key has by now either been
            // counted or refused.
            if (inseridos == 0)
                recusa(QStringLiteral(
                    "Selecione ao menos um documento para Confirmar a Inserção de Documentos Referenciados"));
        });
    } catch (const platform::Abort&) {
        // The warning has already been shown by recusa, so this ends quietly instead of reaching
        // the error message below.
        return;
    } catch (const std::exception& e) {
        // The platform's own exceptions carry their text as a QString; others offer only what(),
        // read as UTF-8.
        const auto* erro = dynamic_cast<const platform::Exception*>(&e);
        ui::MessageDlg(QStringLiteral("Problemas ao Inserir Documentos Referenciados") + QLatin1Char('\r') +
                           (erro ? erro->message() : QString::fromUtf8(e.what())),
                       ui::mtError, {ui::mbOK});
        return;
    }
    Close();
}
