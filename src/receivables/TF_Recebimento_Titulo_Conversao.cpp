/*
 * Replaces the receivable titles staged in the receipt window with newly entered ones and records
 * both sets under one conversion key. The staged list belongs to F_Recebimento_Titulo and is
 * reached through Trabalho(); the new titles sit in Q_Titulo_Destino, which the detail window
 * edits through DS_Titulo_Destino. FormShow opens the unit of work before the first total is read,
 * and the handlers that change a list call AbreUnidade again first and refresh totals and buttons
 * afterwards. B_OKClick compares the two sums, writes the header and item rows, concludes the unit
 * and hands control back to the receipt window.
 */
#include "receivables/TF_Recebimento_Titulo_Conversao.h"

#include "framework/ClausulaIn.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal.h"
#include "platform/Errors.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Format.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "receivables/BaixaRecebimento.h"
#include "receivables/RegrasTituloReceber.h"
#include "receivables/TF_RRelatorioNotaPromissoria.h"
#include "receivables/TF_Recebimento_Titulo.h"
#include "receivables/TF_Recebimento_Titulo_Conversao_Detalhe.h"

#include <tuple>

QPointer<TF_Recebimento_Titulo_Conversao> F_Recebimento_Titulo_Conversao;

namespace {

constexpr int kNotasPromissorias = 0;

// Keys are drawn from a sequence, so the condition on -1 is expected to match no stored title and
// the list opens empty. The joins add the description columns that the grid and the detail window
// show beside the codes.
const char* const kSqlTituloDestino = R"(SELECT /*PRG# 8003*/ T.*, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO,
       SUBSTR(TARVO_FIN.DESCRICAO_REPRESENTANTE(NVL(T.CODIGO_REPRESENTANTE, 0)), 0, 40) RAZAO_SOCIAL_REPRESENTANTE,
       EMP.DESCRICAO DESCRICAO_EMPENHO, EO.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM, I.DESCRICAO DESCRICAO_INDICE,
       C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA
  FROM TARVO_FIN.TITULO_RECEBER T
  LEFT JOIN TARVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO
  LEFT JOIN TARVO_GER.EMPENHO EMP ON EMP.CODIGO_EMPENHO = T.CODIGO_EMPENHO
  LEFT JOIN TARVO_FIS.EMPRESA EO ON EO.CODIGO_EMPRESA = T.CODIGO_EMPRESA
  LEFT JOIN TARVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE
  LEFT JOIN TARVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE
  LEFT JOIN TARVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA
 WHERE T.SEQUENCIAL_TITULO_RECEBER = -1)";

// The columns written back to TITULO_RECEBER. The joined descriptions and CODIGO_ESPECIE are left
// out because they belong to other tables; a new field on the detail window is stored only if its
// column is added here.
const QStringList kColunasTitulo = {
    QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("CODIGO_EMPENHO"),
    QStringLiteral("CODIGO_CLIENTE"),            QStringLiteral("DATA_EMISSAO"),
    QStringLiteral("DATA_VENCIMENTO_ORIGINAL"),  QStringLiteral("DATA_VENCIMENTO"),
    QStringLiteral("VALOR"),                     QStringLiteral("NUMERO_TITULO"),
    QStringLiteral("MULTA"),                     QStringLiteral("MORA_DIARIA"),
    QStringLiteral("DESCONTO"),                  QStringLiteral("DATA_DESCONTO"),
    QStringLiteral("SEQUENCIAL_ESPECIE_TITULO"), QStringLiteral("ORIGEM"),
    QStringLiteral("CODIGO_REPRESENTANTE"),      QStringLiteral("CODIGO_EMPRESA"),
    QStringLiteral("NUMERO_TITULO_BANCO"),       QStringLiteral("ABATIMENTO"),
    QStringLiteral("DESPESAS"),                  QStringLiteral("CODIGO_EMPRESA_ORIGEM"),
    QStringLiteral("CODIGO_INDICE"),             QStringLiteral("CODIGO_BANCO"),
    QStringLiteral("JUROS"),                     QStringLiteral("JUROS_BANCO"),
    QStringLiteral("JUROS_CHEQUE"),              QStringLiteral("JUROS_DINHEIRO"),
    QStringLiteral("OBSERVACAO"),                QStringLiteral("SITUACAO"),
    QStringLiteral("CODIGO_EMPRESA_LOCAL"),      QStringLiteral("ID_ESPECIE_COBRANCA")};

db::Database& Banco()
{
    return db::Database::Get(QStringLiteral("Data_Base"));
}

bool Vazio(const db::Query* q)
{
    return !q || !q->Active() || q->IsEmpty();
}

// Looked up at each call instead of being kept, since the list belongs to the receipt window. The
// result is null once that window is gone, which Vazio accepts.
db::Query* Trabalho()
{
    return F_Recebimento_Titulo ? F_Recebimento_Titulo->Q_Recebimento_Titulo : nullptr;
}

QString Valor(double valor)
{
    return db::FormatFloat(QStringLiteral(",0.00"), valor);
}

void ColunasDosTitulos(ui::DbGrid* grade, const char* especie, const char* numero, const char* valor)
{
    for (const auto& [coluna, titulo, largura] :
         {std::tuple{"CODIGO_EMPRESA", "Empresa", 70}, std::tuple{"SEQUENCIAL_TITULO_RECEBER", "Chave", 90},
          std::tuple{"CODIGO_ESPECIE", especie, 70}, std::tuple{"NUMERO_TITULO", numero, 150},
          std::tuple{"DATA_VENCIMENTO", "Vencimento", 100}, std::tuple{valor, "Valor", 120}})
        grade->AddColumn(QLatin1String(coluna), QString::fromUtf8(titulo), largura);
}

} // namespace

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(QWidget* owner) : JanelaBaixa(owner, QStringLiteral("BAIXA_CONVERSAO"))
{
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao"));
    SetCaption(QStringLiteral("Detalhes Recebimento"));
    resize(720, 600);
    const auto rotulo = [](QWidget* pai, const char* nome, const QString& texto, int x, int y, int w) {
        auto* l = new ui::Label(pai, QLatin1String(nome), texto);
        l->SetBounds(x, y, w, 15);
        return l;
    };
    const auto botao = [](QWidget* pai, const char* nome, const char* texto, const char* dica, int x, int y) {
        auto* b = new ui::SpeedButton(pai, QLatin1String(nome), QString::fromUtf8(texto), QString::fromUtf8(dica));
        b->SetBounds(x, y, 84, 24);
        return b;
    };

    Label_Cliente = rotulo(this, "Label_Cliente", QString(), 8, 46, 700);
    Label_Cliente->setStyleSheet(QStringLiteral("font-weight: bold"));

    GroupBox_Origem = new ui::GroupBox(this, QStringLiteral("GroupBox_Origem"), QStringLiteral("Origem"));
    GroupBox_Origem->SetBounds(8, 66, 704, 230);
    b_exclui_origem = botao(GroupBox_Origem, "b_exclui_origem", "E&xclui", "Exclui o registro corrente", 612, 18);
    // The upper grid reads the receipt window's own data source, so a title deleted here leaves
    // that window's list too. Without that window the grid is built with a null source.
    DBGrid1 = new ui::DbGrid(GroupBox_Origem, QStringLiteral("DBGrid1"),
                             F_Recebimento_Titulo ? F_Recebimento_Titulo->DS_Recebimento_Titulo : nullptr);
    DBGrid1->SetBounds(8, 46, 688, 150);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetRowSelect(true);
    ColunasDosTitulos(DBGrid1, "Espécie", "Número Titulo", "VALOR_BRUTO");
    Label_Total = rotulo(GroupBox_Origem, "Label_Total", QStringLiteral("Total"), 480, 204, 60);
    Label_Total->setAlignment(Qt::AlignRight);
    lbTotal = rotulo(GroupBox_Origem, "lbTotal", QString(), 546, 204, 150);
    lbTotal->setAlignment(Qt::AlignRight);
    lbTotal->setStyleSheet(QStringLiteral("font-weight: bold"));

    GroupBox_Destino = new ui::GroupBox(this, QStringLiteral("GroupBox_Destino"), QStringLiteral("Destino"));
    GroupBox_Destino->SetBounds(8, 304, 704, 286);
    b_adiciona = botao(GroupBox_Destino, "b_adiciona", "&Adiciona", "Adiciona registros", 348, 18);
    b_modifica = botao(GroupBox_Destino, "b_modifica", "&Modifica", "Modifica o registro corrente", 436, 18);
    b_exclui = botao(GroupBox_Destino, "b_exclui", "&Exclui", "Exclui o registro corrente", 524, 18);
    B_Imprime = botao(GroupBox_Destino, "B_Imprime", "Im&prime", "Imprime os titulos", 612, 18);

    Q_Titulo_Destino = CriaConsulta(this, QStringLiteral("Q_Titulo_Destino"), QString::fromUtf8(kSqlTituloDestino));
    AddComponent(Q_Titulo_Destino, ui::ComponentKind::Query);
    Upd_Titulo_Destino = new db::UpdateSql(this);
    Upd_Titulo_Destino->setObjectName(QStringLiteral("Upd_Titulo_Destino"));
    receivables::EscreveTabela(*Upd_Titulo_Destino, QStringLiteral("TARVO_FIN.TITULO_RECEBER"), kColunasTitulo,
                               QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), {});
    Q_Titulo_Destino->CachedUpdates = true;
    Q_Titulo_Destino->UpdateObject = Upd_Titulo_Destino;
    Q_Titulo_Destino->OnNewRecord = [this](db::Query& q) { Q_Titulo_DestinoNewRecord(q); };
    // The detail window's check runs before a row is posted; when it refuses, it throws and the
    // post is broken off. It also fills the species key that is saved with the title.
    Q_Titulo_Destino->BeforePost = [](db::Query& q) {
        if (F_Recebimento_Titulo_Conversao_Detalhe)
            F_Recebimento_Titulo_Conversao_Detalhe->VerificaTitulo(q);
    };
    Q_Titulo_Destino->AfterOpen = [](db::Query& q) {
        for (const char* c : {"VALOR", "MULTA", "DESCONTO", "ABATIMENTO", "DESPESAS"})
            if (db::Field* f = q.FindField(QLatin1String(c)))
                f->DisplayFormat = QStringLiteral(",0.00");
        if (db::Field* f = q.FindField(QStringLiteral("MORA_DIARIA")))
            f->DisplayFormat = QStringLiteral(",0.0000");
        db::DeclareRanges(q, {{QStringLiteral("VALOR"), db::Above(0), {}, receivables::RecusaValorTitulo()}});
    };
    DS_Titulo_Destino = new db::DataSource(this);
    DS_Titulo_Destino->setObjectName(QStringLiteral("DS_Titulo_Destino"));
    DS_Titulo_Destino->SetDataSet(Q_Titulo_Destino);

    DBGrid2 = new ui::DbGrid(GroupBox_Destino, QStringLiteral("DBGrid2"), DS_Titulo_Destino);
    DBGrid2->SetBounds(8, 46, 688, 206);
    DBGrid2->SetReadOnly(true);
    DBGrid2->SetRowSelect(true);
    ColunasDosTitulos(DBGrid2, "Espécie", "Número Título", "VALOR");
    Label_TotalTitulo = rotulo(GroupBox_Destino, "Label_TotalTitulo", QStringLiteral("Total"), 480, 260, 60);
    Label_TotalTitulo->setAlignment(Qt::AlignRight);
    lbTotalTitulo = rotulo(GroupBox_Destino, "lbTotalTitulo", QString(), 546, 260, 150);
    lbTotalTitulo->setAlignment(Qt::AlignRight);
    lbTotalTitulo->setStyleSheet(QStringLiteral("font-weight: bold"));

    // Sums the whole of WORK_RECEBIMENTO in the database, not the rows in the grid, so an
    // unapplied change to the staged list does not count. SUM without GROUP BY yields one row even
    // from an empty table, so Fields(0) has a row to read.
    Q_Total = CriaConsulta(this, QStringLiteral("Q_Total"),
                           QStringLiteral("SELECT /*PRG# 8003*/ SUM(VALOR_BRUTO) VALOR FROM WORK_RECEBIMENTO"));
    AddComponent(Q_Total, ui::ComponentKind::Query);

    // Each short-cut works only while its button does.
    PopupMenu_Origem = new ui::PopupMenu(this, QStringLiteral("PopupMenu_Origem"));
    ExcluiOrigem1 = new ui::MenuItem(PopupMenu_Origem, QStringLiteral("ExcluiOrigem1"), QStringLiteral("E&xclui"),
                                     QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid1->SetPopupMenu(PopupMenu_Origem);
    PopupMenu_Destino = new ui::PopupMenu(this, QStringLiteral("PopupMenu_Destino"));
    Adiciona2 = new ui::MenuItem(PopupMenu_Destino, QStringLiteral("Adiciona2"), QStringLiteral("&Adiciona"),
                                 QKeySequence(Qt::Key_Insert));
    Modifica2 = new ui::MenuItem(PopupMenu_Destino, QStringLiteral("Modifica2"), QStringLiteral("&Modifica"),
                                 QKeySequence(Qt::Key_Return));
    Exclui2 = new ui::MenuItem(PopupMenu_Destino, QStringLiteral("Exclui2"), QStringLiteral("&Exclui"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete));
    DBGrid2->SetPopupMenu(PopupMenu_Destino);
    EnterNaArea(DBGrid2, Modifica2);

    b_exclui_origem->OnClick = [this] { b_exclui_origemClick(); };
    // EstadoBotoes disables the button but not the menu item, so the item asks for the button's
    // state at the moment it is chosen.
    ExcluiOrigem1->OnClick = [this] {
        if (b_exclui_origem->Enabled())
            b_exclui_origemClick();
    };
    b_adiciona->OnClick = [this] { b_adicionaClick(); };
    b_modifica->OnClick = [this] { b_modificaClick(); };
    b_exclui->OnClick = [this] { b_excluiClick(); };
    B_Imprime->OnClick = [this] { B_ImprimeClick(); };
    // Builds a menu handler from a button and a method. The returned lambda copies its three
    // pointers because it runs after this constructor's locals are gone.
    const auto seHabilitado = [](ui::SpeedButton* b, void (TF_Recebimento_Titulo_Conversao::*acao)(),
                                 TF_Recebimento_Titulo_Conversao* j) {
        return [b, acao, j] {
            if (b->Enabled())
                (j->*acao)();
        };
    };
    Adiciona2->OnClick = seHabilitado(b_adiciona, &TF_Recebimento_Titulo_Conversao::b_adicionaClick, this);
    Modifica2->OnClick = seHabilitado(b_modifica, &TF_Recebimento_Titulo_Conversao::b_modificaClick, this);
    Exclui2->OnClick = seHabilitado(b_exclui, &TF_Recebimento_Titulo_Conversao::b_excluiClick, this);
    // The double click skips the button test; b_modificaClick itself returns when the list is
    // empty.
    DBGrid2->OnDblClick = [this] { b_modificaClick(); };
}

TF_Recebimento_Titulo_Conversao::~TF_Recebimento_Titulo_Conversao() = default;

// The detail window is created here, after the constructor, because its own constructor takes
// DS_Titulo_Destino from the owner it is given and binds its fields to it.
void TF_Recebimento_Titulo_Conversao::FormCreate()
{
    TFilter::FormCreate();
    // The detail lives as long as this window and saves inside its unit of work.
    ui::CreateForm(F_Recebimento_Titulo_Conversao_Detalhe, this);
    F_Recebimento_Titulo_Conversao_Detalhe->UnidadeDoChamador = true;
}

void TF_Recebimento_Titulo_Conversao::FormDestroy()
{
    JanelaBaixa::FormDestroy();
    if (F_Recebimento_Titulo_Conversao_Detalhe)
        F_Recebimento_Titulo_Conversao_Detalhe->Free();
}

QList<db::Query*> TF_Recebimento_Titulo_Conversao::ListasDaUnidade() const
{
    return {Trabalho(), Q_Titulo_Destino};
}

// The unit is opened before the totals are read, so later saves and deletions fall inside it. The
// client in the heading is that of the current staged title; with no staged title the caption
// stays as it was.
void TF_Recebimento_Titulo_Conversao::FormShow()
{
    TFilter::FormShow();
    IniciaUnidade();
    AbreUnidade();
    db::Query* w = Trabalho();
    if (!Vazio(w)) {
        const QVariant cliente = w->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
        Label_Cliente->SetCaption(QStringLiteral("Cliente: ") + cliente.toString() + QStringLiteral(" - ") +
                                  BuscaCampo(QStringLiteral("TARVO_FIN.CLIENTE"), QStringLiteral("razao_social"),
                                             QStringLiteral("codigo_cliente"), QString(), cliente)
                                      .toString());
    }
    ReabreTotal();
    MostraTotalTitulo();
}

// Close and Open run the sum again, as an open query would keep its old result. Changes to the
// staged rows must therefore be applied before this is called.
void TF_Recebimento_Titulo_Conversao::ReabreTotal()
{
    Q_Total->Close();
    Q_Total->Open();
    lbTotal->SetCaption(Valor(Q_Total->Fields(0)->AsFloat()));
}

// Adds up the rows held by the query instead of asking the database, then sets the buttons, which
// depend on the same rows.
void TF_Recebimento_Titulo_Conversao::MostraTotalTitulo()
{
    lbTotalTitulo->SetCaption(Valor(receivables::SomaColuna(*Q_Titulo_Destino, "VALOR")));
    EstadoBotoes();
}

void TF_Recebimento_Titulo_Conversao::EstadoBotoes()
{
    const bool temTitulo = !Vazio(Q_Titulo_Destino);
    b_modifica->SetEnabled(temTitulo);
    b_exclui->SetEnabled(temTitulo);
    B_Imprime->SetEnabled(temTitulo);
    b_exclui_origem->SetEnabled(!Vazio(Trabalho()));
}

// Fills a new title from the current staged one, or with nulls when there is none. The
// descriptions of most copied codes are looked up afterwards by the detail window's FormShow.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoNewRecord(db::Query& q)
{
    db::Query* w = Trabalho();
    const auto poe = [&q](const char* campo, const QVariant& valor) {
        q.FieldByName(QLatin1String(campo))->Value = valor;
    };
    const auto daLinha = [w](const char* campo) {
        return Vazio(w) ? QVariant() : w->FieldByName(QLatin1String(campo))->Value();
    };
    // The key is drawn as soon as the row is created. A title then given up leaves a gap in the
    // numbers, as sequence values are not handed back.
    const double chave = ProximoSequencial(QStringLiteral("tarvo_fin.sq_titulo_receber"));
    poe("SEQUENCIAL_TITULO_RECEBER", chave);
    // The key arrives as a double and is made an integer before it becomes text: 1234567 gives
    // "1234567", whereas QString::number on the double would give "1.23457e+06".
    poe("NUMERO_TITULO", QString::number(qint64(chave)));
    for (const char* c : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_ORIGEM"})
        poe(c, daLinha("CODIGO_EMPRESA"));
    poe("ORIGEM", QStringLiteral("D"));
    poe("CODIGO_INDICE", daLinha("CODIGO_INDICE"));
    poe("DATA_EMISSAO", daLinha("DATA"));
    for (const char* c : {"CODIGO_CLIENTE", "CODIGO_EMPENHO", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
        poe(c, daLinha(c));
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS"})
        poe(c, 0);
    poe("NUMERO_TITULO_BANCO", QStringLiteral("."));
    auto especie = ConsultaComParametros(
        QStringLiteral("SELECT /*PRG# 8003*/ descricao FROM tarvo_fin.especie_titulo WHERE codigo_especie = 'NPR'"));
    // The species is proposed only if the table has code NPR; otherwise it stays blank for the
    // user to choose. The code itself is not saved: VerificaTitulo turns it into
    // SEQUENCIAL_ESPECIE_TITULO before the post.
    if (!especie->IsEmpty()) {
        poe("CODIGO_ESPECIE", QStringLiteral("NPR"));
        poe("DESCRICAO_ESPECIE_TITULO", especie->Fields(0)->Value());
    }
    // Proposes what the new titles still leave uncovered. With 1,000.00 staged and new titles of
    // 400.00 and 350.00 it is 250.00; with 1,100.00 already created the difference is -100.00 and
    // 0 is proposed.
    poe("VALOR", valor_novo_titulo > 0 ? valor_novo_titulo : 0.0);
}

void TF_Recebimento_Titulo_Conversao::b_adicionaClick()
{
    if (!b_adiciona->Enabled())
        return;
    AbreUnidade();
    // 1
    ReabreTotal();
    // Must be set before NovoRegistro, because Q_Titulo_DestinoNewRecord reads it when the row is
    // created.
    valor_novo_titulo = Q_Total->Fields(0)->AsFloat() - receivables::SomaColuna(*Q_Titulo_Destino, "VALOR");
    // 2
    try {
        F_Recebimento_Titulo_Conversao_Detalhe->NovoRegistro(*Q_Titulo_Destino);
    } catch (...) {
        // Labels and buttons are brought in line with the list even when the detail window fails,
        // and the exception then goes on to the caller.
        MostraTotalTitulo();
        throw;
    }
    // 3
    MostraTotalTitulo();
}

void TF_Recebimento_Titulo_Conversao::b_modificaClick()
{
    if (Vazio(Q_Titulo_Destino))
        return;
    AbreUnidade();
    try {
        F_Recebimento_Titulo_Conversao_Detalhe->AlteraRegistro(*Q_Titulo_Destino);
    } catch (...) {
        MostraTotalTitulo();
        throw;
    }
    MostraTotalTitulo();
}

void TF_Recebimento_Titulo_Conversao::b_excluiClick()
{
    if (Vazio(Q_Titulo_Destino))
        return;
    AbreUnidade();
    F_Recebimento_Titulo_Conversao_Detalhe->ExcluiRegistro(*Q_Titulo_Destino);
    MostraTotalTitulo();
}

// Takes the current title out of the staged list and so lowers the sum the new titles must reach.
// New titles already created stay as they are; if they now exceed that sum, B_OKClick refuses the
// conversion.
void TF_Recebimento_Titulo_Conversao::b_exclui_origemClick()
{
    db::Query* w = Trabalho();
    if (Vazio(w))
        throw platform::Abort();
    if (ui::MessageDlg(QStringLiteral("Deseja excluir registro?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    AbreUnidade();
    // Inside the conversion's unit: Cancel brings the title back.
    PassoDaUnidade(Banco(), QStringLiteral("EXCLUI_ORIGEM"), [w] {
        try {
            // The deletion is made in the cached list and then sent by ApplyUpdates. If either
            // call fails, CancelUpdates undoes it in the list, so that grid and table agree again.
            w->Delete();
            w->ApplyUpdates();
        } catch (...) {
            w->CancelUpdates();
            throw;
        }
    });
    // The cached deletion is settled only after the step has gone through. The total reopened next
    // then reads a table without the title.
    w->CommitUpdates();
    ReabreTotal();
    EstadoBotoes();
}

void TF_Recebimento_Titulo_Conversao::B_ImprimeClick()
{
    if (Vazio(Q_Titulo_Destino))
        return;
    // Read inside the unit of work: a note printed before OK finds its title.
    LimpaClausulaIn(kNotasPromissorias);
    // One key goes in, that of the current row, so each click prints one title. The slot was
    // cleared just before, or keys left from an earlier printing would come along.
    InsereClausulaIn(kNotasPromissorias, Q_Titulo_Destino->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Value());
    VisualizaNotasPromissorias();
}

void TF_Recebimento_Titulo_Conversao::B_OKClick()
{
    db::Query* w = Trabalho();
    db::Query& d = *Q_Titulo_Destino;
    // 1
    if (Vazio(&d) && Vazio(w)) {
        // Reached only when both lists are empty. When just one of them has rows, the comparison
        // of the sums below deals with it.
        ui::MessageDlg(QStringLiteral("Dados inválidos ! Processo Cancelado."), ui::mtError, {ui::mbOK});
        throw platform::Abort();
    }
    // 2: the sums as the user reads them, to the cent.
    ReabreTotal();
    const QString formato = QStringLiteral(",##0.00");
    // Comparing formatted text leaves out the noise of binary fractions: 0.1 + 0.2 is not equal to
    // 0.3 as a double, yet both read "0.30". A difference of one cent still shows, as between
    // 100.00 and 100.01.
    if (db::FormatFloat(formato, Q_Total->Fields(0)->AsFloat()) !=
        db::FormatFloat(formato, receivables::SomaColuna(d, "VALOR"))) {
        ui::MessageDlg(QStringLiteral("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\n"
                                      "Processamento Cancelado."),
                       ui::mtWarning, {ui::mbOK});
        throw platform::Abort();
    }
    // 3
    AbreUnidade();
    db::Database& banco = Banco();
    // 4-6: a failure takes back only these rows; the window stays with its titles for another try.
    PassoDaUnidade(banco, QStringLiteral("CONVERSAO_TITULO"), [&] {
        // One key ties the header to its item rows. It is drawn ahead of the INSERT because the
        // items below need it too.
        const double conversao = ProximoSequencial(QStringLiteral("tarvo_fin.sq_conversao_titulo_receber"));
        db::Query cabecalho;
        cabecalho.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, DATA, CODIGO_CLIENTE)
VALUES (:SEQUENCIAL_CONVERSAO, :DATA, :CODIGO_CLIENTE))");
        cabecalho.ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value = conversao;
        cabecalho.ParamByName(QStringLiteral("DATA"))->Value =
            Vazio(w) ? QVariant() : QVariant(w->FieldByName(QStringLiteral("DATA"))->AsDateTime());
        cabecalho.ParamByName(QStringLiteral("CODIGO_CLIENTE"))->Value =
            Vazio(w) ? QVariant() : w->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value();
        cabecalho.ExecSQL();
        // Writes one item row per title of a list, filling just the column named, so staged and
        // new titles become separate rows of the same conversion. An empty list adds none.
        const auto itens = [conversao](db::Query* q, const char* coluna) {
            if (Vazio(q))
                return;
            q->CommitUpdates();
            db::Query item;
            // A column name cannot be bound as a parameter, so it enters the text through %1; both
            // calls below pass fixed names. The values stay parameters, and the same statement is
            // run again for each title.
            item.SQL = QStringLiteral(R"(INSERT INTO TARVO_FIN.ITEM_CONVERSAO_RECEBER
  (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, %1)
VALUES (TARVO_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :SEQUENCIAL_CONVERSAO, :TITULO))")
                           .arg(QLatin1String(coluna));
            const int chave = q->FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))->Index();
            for (int linha = 0; linha < q->RecordCount(); ++linha) {
                item.ParamByName(QStringLiteral("SEQUENCIAL_CONVERSAO"))->Value = conversao;
                item.ParamByName(QStringLiteral("TITULO"))->Value = q->ValueAt(linha, chave);
                item.ExecSQL();
            }
        };
        // 5
        itens(w, "SEQUENCIAL_TITULO_ORIGEM");
        // 6
        itens(&d, "SEQUENCIAL_TITULO_DESTINO");
    });
    // 7
    ConcluiUnidade();
    // The unit is concluded before the receipt window goes on, so b_executaClick finds the
    // conversion finished. A failure in the step above throws past this line, and the write-off is
    // then not started.
    if (F_Recebimento_Titulo)
        F_Recebimento_Titulo->b_executaClick();
}

